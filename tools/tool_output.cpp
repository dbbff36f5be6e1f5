/*
 * Buffers a tool's standard output and shows a progress line on stderr. Output is a streambuf
 * whose stream, overflow and xsputn all append to one buffer. Due() decides when that buffer is
 * big or old enough to flush, and after a failed write every later byte is dropped. ToolSink
 * passes each job on to the next sink and counts it. It reports unreadable jobs on stderr and,
 * after each job, flushes when due and refreshes the progress line. The progress line is cleared
 * before anything else is written to stderr or flushed.
 */
#include "tools/tool_output.h"

#include <cerrno>

#include "batch/ascii_text.h"
#include "batch/name_list.h"
#include "platform/folder_check.h"
#include "platform/paths.h"
#include "tools/tool_system.h"

namespace sorvane::tools {

// Output is its own stream's buffer. The reserve leaves room past kFlushAt, so writes until the
// next flush seldom reallocate.
Output::Output(std::FILE* out) : out_(out), stream_(this) { buf_.reserve(kFlushAt + 4096); }

Output::~Output() { Flush(); }

void Output::SetAsciiOnly() {
  ascii_ = true;
  batch::SetAsciiOnly(stream_, true);
}

namespace {

// The escape that stands for `c` in the grid, null for a byte put as it is.
const char* GridEscapeOf(char c) {
  switch (c) {
    case '\\': return "\\\\";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    default: return nullptr;
  }
}

}  // namespace

void Output::PutEscaped(std::string_view s) {
  // ASCII-only output uses the batch escaping instead of the grid's escapes.
  if (ascii_) return batch::AppendAsciiText(s, buf_);
  // The bytes between two escapes go in one append.
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char* escape = GridEscapeOf(s[i]);
    if (escape == nullptr) continue;
    // For "a\tb" this appends "a" and then "\\t", and the final append adds "b".
    buf_.append(s.substr(start, i - start)).append(escape);
    start = i + 1;
  }
  buf_.append(s.substr(start));
}

bool Output::Due(Clock::time_point now) {
  if (buf_.empty()) {
    // While the buffer is empty the age restarts, so kLatency counts from about when the first
    // unflushed bytes came.
    since_ = now;
    return false;
  }
  return buf_.size() >= kFlushAt || now - since_ >= kLatency;
}

void Output::Flush() {
  since_ = Clock::now();
  // Once a write has failed, buffered bytes are discarded and nothing more is written.
  if (buf_.empty() || failed_) {
    buf_.clear();
    return;
  }
  const bool ok = WriteStream(out_, buf_);
  buf_.clear();
  if (ok) return;
  failed_ = true;
  // errno is read right after the failed write, for PipeClosed().
  error_ = errno;
}

bool Output::Finish() {
  Flush();
  return !failed_;
}

bool Output::PipeClosed() const { return failed_ && IsPipeClosedError(error_); }

Output::int_type Output::overflow(int_type c) {
  if (c != traits_type::eof()) buf_.push_back(static_cast<char>(c));
  // The character is always accepted, so the stream never sees a failure.
  return traits_type::not_eof(c);
}

std::streamsize Output::xsputn(const char* s, std::streamsize n) {
  buf_.append(s, static_cast<std::size_t>(n));
  return n;
}

Progress::Progress(const char* program)
    : program_(program), enabled_(IsTerminal(stderr)), start_(Clock::now()) {}

Progress::~Progress() { Clear(); }

void Progress::Update(std::int64_t jobs, Clock::time_point now) {
  // No line in the first second of the run, and afterwards at most one per kEvery.
  if (!enabled_ || now - start_ < std::chrono::seconds(1) || now - shown_ < kEvery) return;
  shown_ = now;
  char line[96];
  const int n = std::snprintf(line, sizeof line, "\r%s: %lld jobs read", program_,
                              static_cast<long long>(jobs));
  // The length is kept for Clear(), so the spaces it writes cover the whole line.
  width_ = n > 0 ? n : width_;
  std::fputs(line, stderr);
  std::fflush(stderr);
}

void Progress::Clear() {
  if (width_ == 0) return;
  // Overwrites the line with width_ spaces and returns to its start.
  std::fprintf(stderr, "\r%*s\r", width_, "");
  std::fflush(stderr);
  width_ = 0;
}

void ToolSink::Job(const queue::QueueJobInfo& job, std::string_view fileName) {
  if (!job.ReadError.empty()) ReportUnread(job, fileName);
  next_.Job(job, fileName);
  ++jobs_;
  Pulse();
}

// A failed write also stops the scan, since its output could not be written anyway.
bool ToolSink::StopRequested() { return signals_.Signal() != 0 || out_.Failed(); }

void ToolSink::Pulse() {
  const Clock::time_point now = Clock::now();
  if (out_.Due(now)) {
    progress_.Clear();  // the lines must not start behind it on a terminal
    out_.Flush();
  }
  progress_.Update(jobs_, now);
}

void ToolSink::ReportUnread(const queue::QueueJobInfo& job, std::string_view fileName) {
  ++unread_;
  progress_.Clear();
  std::fprintf(stderr, "%s: cannot read %s: %s\n", program_,
               ShownFileName(batch::EscapedName(fileName)).c_str(), job.ReadError.c_str());
}

void ReportUnlistedFolder(const char* program, const std::string& folder) {
  const std::string native = platform::NativePath(folder);
  std::string reason = platform::FolderProblem(native);
  // Used when FolderProblem finds nothing wrong with the folder.
  if (reason.empty()) reason = "it could not be listed";
  std::fprintf(stderr, "%s: cannot list the queue folder %s: %s\n", program,
               ShownFileName(native).c_str(), reason.c_str());
}

}  // namespace sorvane::tools
