#include "queue/messages_q.h"

#include <memory>
#include <utility>

#include "platform/ascii.h"
#include "platform/system_error.h"
#include "mailtext/internet_time.h"

namespace sorvane::queue {
namespace {

using platform::AsciiUpper;
using platform::LineReader;
using platform::OpenedFile;
using platform::ReadCheck;

// GetHeaderValue without a copy.
std::string_view ValueAfter(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return {};
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (line[i] != prefix[i] && AsciiUpper(line[i]) != AsciiUpper(prefix[i])) return {};
  }
  return line.substr(prefix.size());
}

// Stores the value after `prefix` when the line has one; an empty value
// counts as no match.
void TakeText(std::string_view line, std::string_view prefix, std::string& field) {
  const std::string_view value = ValueAfter(line, prefix);
  if (!value.empty()) field.assign(value);
}

// Offers one header line to the prefixes "From: ", "To: ", "Subject: ",
// "Return-Path: " and "Date: ". They all start with different letters, so
// at most one can take a line and the first letter picks it. Values are
// assigned, not moved in, so a record reused for a whole scan keeps its
// strings' room.
void TakeHeaderLine(std::string_view line, QueueJobInfo& job) {
  if (line.empty()) return;
  switch (AsciiUpper(line[0])) {
    case 'F': return TakeText(line, "From: ", job.From);
    case 'T': return TakeText(line, "To: ", job.To);
    case 'S': return TakeText(line, "Subject: ", job.Subject);
    case 'R': return TakeText(line, "Return-Path: ", job.ReturnPath);
    case 'D': {
      const std::string_view value = ValueAfter(line, "Date: ");
      if (!value.empty()) job.Date = mailtext::InternetTimeToDate(value);
      return;
    }
    default: return;
  }
}

// ControlPathOf into `out`.
void AssignControlPath(std::string_view dataPath, std::string& out) {
  const std::size_t keep = dataPath.size() < 4 ? 0 : dataPath.size() - 4;
  out.assign(dataPath.substr(0, keep)).append(".qcf");
}

// The four headers kept whole, with the field and the bit of each.
struct TextHeader {
  std::string_view prefix;
  std::string UnfoldedHeaders::*whole;
  HeaderBit bit;
};
constexpr TextHeader kTextHeaders[] = {
    {"From: ", &UnfoldedHeaders::From, kFromBit},
    {"To: ", &UnfoldedHeaders::To, kToBit},
    {"Subject: ", &UnfoldedHeaders::Subject, kSubjectBit},
    {"Return-Path: ", &UnfoldedHeaders::ReturnPath, kReturnPathBit},
};
constexpr std::size_t kLongestPrefix = 13;  // "Return-Path: "

// Room for a header's prefix and its whole value, and one byte more, so
// that a value past kMaxHeaderBytes shows as one.
constexpr std::size_t kHeaderRoom = kMaxHeaderBytes + kLongestPrefix + 1;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True when `line` starts with `prefix`, or is the start of it (ASCII case
// ignored): "To:" may become "To: " with the line after it.
bool MayStart(std::string_view line, std::string_view prefix) {
  const std::size_t n = line.size() < prefix.size() ? line.size() : prefix.size();
  for (std::size_t i = 0; i < n; ++i)
    if (line[i] != prefix[i] && AsciiUpper(line[i]) != AsciiUpper(prefix[i])) return false;
  return true;
}

// The text header whose unfolded line may start with `line`; null for none.
const TextHeader* TextHeaderStartedBy(std::string_view line) {
  for (const TextHeader& h : kTextHeaders)
    if (MayStart(line, h.prefix)) return &h;
  return nullptr;
}

void AppendBounded(std::string& header, std::string_view text) {
  const std::size_t room = kHeaderRoom - header.size();
  header.append(text.substr(0, room));
}

// Settles the whole value of one text header, `header` its unfolded text
// (its first line alone when `grown` is false: then the first-line field
// holds the whole value, and the unfolded one is dropped). Empty values
// are ignored, as for the fields.
void FinishHeader(const TextHeader& h, std::string_view header, bool grown, QueueJobInfo& job) {
  const std::string_view value = ValueAfter(header, h.prefix);
  if (value.empty()) return;
  std::string& whole = job.Unfolded.*h.whole;
  job.HeadersCut &= static_cast<std::uint8_t>(~h.bit);
  if (!grown) {
    whole.clear();
    return;
  }
  if (value.size() > kMaxHeaderBytes) job.HeadersCut |= h.bit;
  whole.assign(value.substr(0, kMaxHeaderBytes));
}

// Reads the header block of the data file in one pass: each line is offered
// to the first-line fields as it comes, and a text header's lines are
// gathered in `scratch.header` until the next header shows it has ended.
// False when the file could not be read to the end of the block.
bool ReadHeaders(LineReader& reader, QueueJobInfo& job, JobScratch& scratch) {
  std::string& line = scratch.line;
  std::string& header = scratch.header;
  const TextHeader* open = nullptr;  // the text header being gathered
  bool grown = false;                // it has more than its first line shows
  for (;;) {
    const LineReader::Status status = reader.ReadLongLine(line, kHeaderRoom);
    if (status == LineReader::Status::kError) {
      // What was read before the failure is kept, as for the fields.
      if (open) FinishHeader(*open, header, grown, job);
      return false;
    }
    const bool blockEnds = status == LineReader::Status::kEnd || line.empty();
    if (!blockEnds && IsBlank(line[0])) {
      if (open) AppendBounded(header, line);
      grown = true;
      continue;
    }
    if (open) FinishHeader(*open, header, grown, job);
    if (blockEnds) return true;
    TakeHeaderLine(std::string_view(line).substr(0, LineReader::kMaxLineBytes), job);
    open = TextHeaderStartedBy(line);
    if (!open) continue;
    // The line is kept by swapping rooms, not copied.
    std::swap(line, header);
    grown = header.size() > LineReader::kMaxLineBytes;
  }
}

// ReadError for the system's error code `code` (0: none given).
void SetReadError(QueueJobInfo& job, int code) {
  if (code == 0) {
    job.ReadError = kReadErrorWithoutCode;
    return;
  }
  job.ReadError = platform::SystemErrorText(code);
}

// The number at 1-based position 20 of control line 1, up to the first
// blank: an optional sign and decimal digits in the 16-bit range, else 0.
std::int16_t ReNumberOf(std::string_view line) {
  constexpr std::size_t kStart = 19;
  if (line.size() <= kStart) return 0;
  const std::size_t blank = line.find(' ', kStart);
  if (blank == std::string_view::npos) return 0;
  std::string_view text = line.substr(kStart, blank - kStart);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  std::int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > 32768) return 0;
  }
  if (negative) value = -value;
  if (value > 32767) return 0;
  return static_cast<std::int16_t>(value);
}

// Re from line 1, then the first "DI: " line that names a file. Any failure
// simply ends the read.
void ReadControlFile(QueueJobInfo& job, platform::FileServices& fs, JobScratch& scratch) {
  // A control file that is a folder or no plain file fails on reading,
  // which ends the read like any other failure.
  AssignControlPath(job.Path, scratch.controlPath);
  const std::unique_ptr<LineReader> reader =
      fs.OpenForReading(scratch.controlPath, ReadCheck::kLinesOnly, &scratch.files).reader;
  if (!reader) return;
  std::string& line = scratch.line;
  if (reader->ReadLine(line) != LineReader::Status::kLine) return;
  job.Re = ReNumberOf(line);
  while (reader->ReadLine(line) == LineReader::Status::kLine) {
    const std::optional<std::string_view> name = QifNameOfLine(line);
    if (!name) continue;
    job.QifName.assign(*name);
    return;
  }
}

}  // namespace

std::string GetHeaderValue(std::string_view line, std::string_view prefix) {
  return std::string(ValueAfter(line, prefix));
}

std::optional<std::string_view> QifNameOfLine(std::string_view line) {
  constexpr std::string_view kKey = "DI: ";
  constexpr std::string_view kPlaceholder = "--------.---";
  constexpr std::size_t kNameLength = 12;
  if (line.substr(0, kKey.size()) != kKey) return std::nullopt;
  const std::string_view name = line.substr(kKey.size(), kNameLength);
  if (name == kPlaceholder) return std::nullopt;
  return name;
}

std::string ControlPathOf(std::string_view dataPath) {
  std::string path;
  AssignControlPath(dataPath, path);
  return path;
}

void ResetAllButPath(QueueJobInfo& job) {
  // A field added to QueueJobInfo is reset here too.
  job.Size = 0;
  job.ReturnPath.clear();
  job.Date = mailtext::DateTime{};
  job.From.clear();
  job.To.clear();
  job.Subject.clear();
  job.QifName.clear();
  job.Re = 0;
  job.LastWrite = 0;
  job.LastWriteKnown = false;
  job.ReadError.clear();
  job.Unfolded.From.clear();
  job.Unfolded.To.clear();
  job.Unfolded.Subject.clear();
  job.Unfolded.ReturnPath.clear();
  job.HeadersCut = 0;
}

ReadResult ReadOpenedQueueJob(QueueJobInfo& job, OpenedFile& data, platform::FileServices& fs,
                              JobScratch& scratch) {
  job.Size = data.size;
  job.LastWriteKnown = data.lastWriteKnown;
  job.LastWrite = data.lastWriteKnown ? data.lastWrite : 0;
  {
    // Closed at the end of this block, so at most one file is open at a time.
    const std::unique_ptr<LineReader> reader = std::move(data.reader);
    if (!reader) {
      SetReadError(job, data.error);
      return ReadResult::kDataFileUnreadable;
    }
    if (!ReadHeaders(*reader, job, scratch)) {
      SetReadError(job, reader->Error());
      return ReadResult::kDataFileUnreadable;
    }
  }
  ReadControlFile(job, fs, scratch);
  return ReadResult::kOk;
}

ReadResult ReadQueueJob(QueueJobInfo& job, platform::FileServices& fs, JobScratch& scratch) {
  ResetAllButPath(job);
  if (job.Path.empty()) return ReadResult::kOk;
  OpenedFile data = fs.OpenForReading(job.Path, ReadCheck::kSizeAndKind, &scratch.files);
  if (data.state == OpenedFile::State::kAbsent) return ReadResult::kOk;
  return ReadOpenedQueueJob(job, data, fs, scratch);
}

ReadResult ReadQueueJob(QueueJobInfo& job, platform::FileServices& fs) {
  JobScratch scratch;
  return ReadQueueJob(job, fs, scratch);
}

ReadResult ReadQueueJob(QueueJobInfo& job) {
  return ReadQueueJob(job, platform::RealFileServices());
}

}  // namespace sorvane::queue
