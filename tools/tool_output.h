// What sorvane-list and sorvane-queue share around a scan: standard output
// through one buffer that reaches the reader soon after each job, a reader
// that closes the pipe ending the run quietly, the progress line on a
// terminal, and the sink that ties these to a scan. The system parts are in
// tool_system.h.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/folder_check.h"
#include "platform/paths.h"
#include "batch/name_list.h"
#include "scan/queue_scan.h"
#include "stop_signals.h"
#include "tool_system.h"

namespace sorvane::tools {

using Clock = std::chrono::steady_clock;

// The exit status of a run whose reader closed the pipe: a program ended
// by SIGPIPE's.
inline constexpr int kPipeClosedStatus = 128 + 13;

// Standard output through one buffer: written in big pieces while jobs come
// fast, and at the latest kLatency after a line was put when they come
// slowly, so a pipe's reader starts at once. Usable as a std::ostream.
class Output : public std::streambuf {
 public:
  explicit Output(std::FILE* out) : out_(out), stream_(this) { buf_.reserve(kFlushAt + 4096); }
  ~Output() override { Flush(); }

  std::ostream& Stream() { return stream_; }

  void Put(char c) { buf_.push_back(c); }
  void Put(std::string_view s) { buf_.append(s); }
  // The cell's bytes, with "\", TAB, LF and CR written as escapes so that a
  // row stays one line.
  void PutEscaped(std::string_view s) {
    for (char c : s) {
      switch (c) {
        case '\\': buf_.append("\\\\"); break;
        case '\t': buf_.append("\\t"); break;
        case '\n': buf_.append("\\n"); break;
        case '\r': buf_.append("\\r"); break;
        default: buf_.push_back(c);
      }
    }
  }
  void EndLine() { buf_.push_back('\n'); }

  // After each job or wait: true when what is buffered should be written
  // now, being large or having waited kLatency.
  bool Due(Clock::time_point now) {
    if (buf_.empty()) {
      since_ = now;
      return false;
    }
    return buf_.size() >= kFlushAt || now - since_ >= kLatency;
  }

  void Flush() {
    since_ = Clock::now();
    if (buf_.empty() || failed_) {
      buf_.clear();
      return;
    }
    errno = 0;
    const bool ok = std::fwrite(buf_.data(), 1, buf_.size(), out_) == buf_.size() &&
                    std::fflush(out_) == 0;
    buf_.clear();
    if (ok) return;
    failed_ = true;
    error_ = errno;
  }

  // Flushes; true when everything reached the stream.
  bool Finish() {
    Flush();
    return !failed_;
  }
  bool Failed() const { return failed_; }
  // The reader closed the pipe.
  bool PipeClosed() const { return failed_ && IsPipeClosedError(error_); }
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) buf_.push_back(static_cast<char>(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    buf_.append(s, static_cast<std::size_t>(n));
    return n;
  }

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;
  static constexpr Clock::duration kLatency = std::chrono::milliseconds(100);
  std::FILE* out_;
  std::ostream stream_;
  std::string buf_;
  Clock::time_point since_ = Clock::now();
  bool failed_ = false;
  int error_ = 0;
};

// "<program>: N jobs read" on stderr, rewritten in place, once a run has
// taken a second, and only when stderr is a terminal; Clear takes it away.
class Progress {
 public:
  explicit Progress(const char* program)
      : program_(program), enabled_(IsTerminal(stderr)), start_(Clock::now()) {}
  ~Progress() { Clear(); }

  void Update(std::int64_t jobs, Clock::time_point now) {
    if (!enabled_ || now - start_ < std::chrono::seconds(1) || now - shown_ < kEvery) return;
    shown_ = now;
    char line[96];
    const int n = std::snprintf(line, sizeof line, "\r%s: %lld jobs read", program_,
                                static_cast<long long>(jobs));
    width_ = n > 0 ? n : width_;
    std::fputs(line, stderr);
    std::fflush(stderr);
  }
  void Clear() {
    if (width_ == 0) return;
    std::fprintf(stderr, "\r%*s\r", width_, "");
    std::fflush(stderr);
    width_ = 0;
  }

 private:
  static constexpr Clock::duration kEvery = std::chrono::milliseconds(200);
  const char* program_;
  bool enabled_;
  Clock::time_point start_;
  Clock::time_point shown_{};
  int width_ = 0;
};

// The sink a tool gives the scan: every entry goes on to `next`; a data
// file that could not be read is named on stderr with the reason (the
// listing is incomplete); after each job the output is flushed when due
// and the progress shown; the scan stops on SIGINT, SIGTERM or a write that
// failed (a closed pipe).
class ToolSink : public sorvane::scan::ScanSink {
 public:
  ToolSink(sorvane::scan::ScanSink& next, Output& out, Progress& progress, const StopSignals& signals,
           const char* program)
      : next_(next), out_(out), progress_(progress), signals_(signals), program_(program) {}

  void Job(const queue::QueueJobInfo& job, std::string_view fileName) override {
    if (!job.ReadError.empty()) ReportUnread(job, fileName);
    next_.Job(job, fileName);
    ++jobs_;
    Pulse();
  }
  // Data files that could not be read.
  std::int64_t Unread() const { return unread_; }
  void EmptyDataFile(std::string_view fileName) override { next_.EmptyDataFile(fileName); }
  void WhileWaiting() override { Pulse(); }
  bool StopRequested() override { return signals_.Signal() != 0 || out_.Failed(); }

 private:
  void Pulse() {
    const Clock::time_point now = Clock::now();
    if (out_.Due(now)) {
      progress_.Clear();  // the lines must not start behind it on a terminal
      out_.Flush();
    }
    progress_.Update(jobs_, now);
  }

  void ReportUnread(const queue::QueueJobInfo& job, std::string_view fileName) {
    ++unread_;
    progress_.Clear();
    std::fprintf(stderr, "%s: cannot read %s: %s\n", program_,
                 batch::EscapedName(fileName).c_str(), job.ReadError.c_str());
  }

  sorvane::scan::ScanSink& next_;
  Output& out_;
  Progress& progress_;
  const StopSignals& signals_;
  const char* program_;
  std::int64_t jobs_ = 0;
  std::int64_t unread_ = 0;
};

// Says on stderr that `folder` (Windows form) could not be listed, with its
// native path and the reason.
inline void ReportUnlistedFolder(const char* program, const std::string& folder) {
  const std::string native = platform::NativePath(folder);
  std::string reason = platform::FolderProblem(native);
  if (reason.empty()) reason = "it could not be listed";
  std::fprintf(stderr, "%s: cannot list the queue folder %s: %s\n", program, native.c_str(),
               reason.c_str());
}

}  // namespace sorvane::tools
