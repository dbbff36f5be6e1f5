// The queue job reader over a data file and a control file served from
// memory, checked against the header and control-file rules of
// queue/messages_q.h.
//
// Input: one knob byte, then the data file, then after the first "\0\0"
// the control file; without "\0\0" there is no control file.
//   knob bits 0-1  the most bytes one read of a file gives: all it is asked
//                  for, 1, 7 or 509 (reads cut short at awkward places)
//   knob bit 2     the data file fails to read at its end instead of ending
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/line_reader.h"
#include "mailtext/internet_time.h"
#include "queue/messages_q.h"

namespace {

using sorvane::platform::ByteSource;
using sorvane::platform::OpenedFile;
using sorvane::platform::PathFacts;
using sorvane::platform::ReadCheck;
using sorvane::platform::ReadScratch;
using sorvane::queue::QueueJobInfo;
using sorvane::queue::ReadResult;

constexpr char kDataPath[] = "Q:\\MERCURY\\QUEUE\\MO0A1B2C.QDF";
constexpr char kControlPath[] = "Q:\\MERCURY\\QUEUE\\MO0A1B2C.qcf";
constexpr std::int64_t kLastWrite = 1052742800;
constexpr std::size_t kLineCap = sorvane::platform::LineReader::kMaxLineBytes;

// Bytes of one file, given at most `chunk` at a time; counts itself open
// in `open` while it lives.
class MemorySource : public ByteSource {
 public:
  MemorySource(std::string_view bytes, std::size_t chunk, bool failAtEnd, int& open)
      : bytes_(bytes), chunk_(chunk), failAtEnd_(failAtEnd), open_(open) {
    ++open_;
  }
  ~MemorySource() override { --open_; }

  std::int64_t Read(char* into, std::size_t n) override {
    if (pos_ == bytes_.size()) return failAtEnd_ ? -1 : 0;
    std::size_t take = bytes_.size() - pos_;
    if (take > n) take = n;
    if (chunk_ != 0 && take > chunk_) take = chunk_;
    bytes_.copy(into, take, pos_);
    pos_ += take;
    return static_cast<std::int64_t>(take);
  }
  bool IsRegularFile() override { return true; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t chunk_;
  bool failAtEnd_;
  int& open_;
};

// Serves the job's two files from memory; every other look-up finds
// nothing. Calls the reader never makes go to the real file system.
class MemoryFiles : public sorvane::platform::ForwardingFileServices {
 public:
  MemoryFiles() : ForwardingFileServices(sorvane::platform::RealFileServices()) {}

  std::string_view data, control;
  bool hasControl = false;
  bool failAtEnd = false;
  std::size_t chunk = 0;
  int open = 0;             // sources alive now
  int controlOpens = 0;
  bool overlapped = false;  // a file was opened while another was open

  using ForwardingFileServices::OpenForReading;

  bool FileExists(const std::string& path) override {
    return path == kDataPath || (hasControl && path == kControlPath);
  }
  bool PathExists(const std::string& path) override { return FileExists(path); }
  OpenedFile OpenForReading(const std::string& path, ReadCheck check,
                            ReadScratch* scratch) override {
    OpenedFile f;
    const bool isData = path == kDataPath;
    if (!isData && !(hasControl && path == kControlPath)) return f;
    if (open != 0) overlapped = true;
    if (!isData) ++controlOpens;
    const std::string_view bytes = isData ? data : control;
    f.state = OpenedFile::State::kOpen;
    if (check == ReadCheck::kSizeAndKind) {
      f.size = bytes.size();
      f.lastWrite = kLastWrite;
      f.lastWriteKnown = true;
    }
    f.reader = sorvane::platform::LineReaderOver(
        std::make_unique<MemorySource>(bytes, chunk, isData && failAtEnd, open),
        check == ReadCheck::kSizeAndKind, scratch);
    return f;
  }
  bool StatPath(const std::string& path, PathFacts& facts) override {
    facts = {};
    return FileExists(path);
  }
};

// The lines a file reads as: a CR ends a line and an LF right after it
// belongs to that end; a line keeps its first kLineCap bytes. `whole`:
// bytes after the last CR make a last line; otherwise (a read that fails
// there) they are no line.
std::vector<std::string_view> LinesOf(std::string_view bytes, bool whole) {
  std::vector<std::string_view> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t cr = bytes.find('\r', i);
    if (cr == std::string_view::npos) {
      if (whole) lines.push_back(bytes.substr(i).substr(0, kLineCap));
      break;
    }
    lines.push_back(bytes.substr(i, cr - i).substr(0, kLineCap));
    i = cr + 1;
    if (i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return lines;
}

bool StartsIgnoringAsciiCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    char p = prefix[i];
    if (p >= 'a' && p <= 'z') p = static_cast<char>(p - 'a' + 'A');
    if (c != p) return false;
  }
  return true;
}

// The value of `line` after `prefix` into `field` when there is one.
void Take(std::string_view line, std::string_view prefix, std::string& field) {
  if (StartsIgnoringAsciiCase(line, prefix) && line.size() > prefix.size())
    field.assign(line.substr(prefix.size()));
}

// The number at position 20 of control line 1, up to the next blank: an
// optional sign and digits within -32768..32767, else 0.
std::int16_t ExpectedRe(std::string_view line) {
  if (line.size() <= 19) return 0;
  const std::size_t blank = line.find(' ', 19);
  if (blank == std::string_view::npos) return 0;
  std::string_view text = line.substr(19, blank - 19);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > 100000) value = 100000;  // out of range either way
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return 0;
  return static_cast<std::int16_t>(value);
}

struct Expected {
  QueueJobInfo job;
  ReadResult result = ReadResult::kOk;
  bool controlRead = false;
};

Expected Model(const MemoryFiles& files) {
  Expected e;
  QueueJobInfo& j = e.job;
  j.Size = files.data.size();
  j.LastWrite = kLastWrite;
  j.LastWriteKnown = true;
  bool blockEnded = false;
  std::string date;
  for (const std::string_view line : LinesOf(files.data, !files.failAtEnd)) {
    if (line.empty()) {
      blockEnded = true;
      break;
    }
    Take(line, "From: ", j.From);
    Take(line, "To: ", j.To);
    Take(line, "Subject: ", j.Subject);
    Take(line, "Return-Path: ", j.ReturnPath);
    Take(line, "Date: ", date);
  }
  if (!date.empty()) j.Date = sorvane::mailtext::InternetTimeToDate(date);
  if (files.failAtEnd && !blockEnded) {
    e.result = ReadResult::kDataFileUnreadable;
    return e;
  }
  e.controlRead = files.hasControl;
  if (!files.hasControl) return e;
  const std::vector<std::string_view> lines = LinesOf(files.control, true);
  if (lines.empty()) return e;
  j.Re = ExpectedRe(lines[0]);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    if (lines[k].substr(0, 4) != "DI: ") continue;
    const std::string_view name = lines[k].substr(4, 12);
    if (name == "--------.---") continue;
    j.QifName.assign(name);
    break;
  }
  return e;
}

// A record left over from another job, as a scan reuses one.
void FillStale(QueueJobInfo& job) {
  job.Size = 77;
  job.ReturnPath = "stale@example.org";
  job.Date.seconds = 12345;
  job.From = job.To = job.Subject = "stale";
  job.QifName = "STALE000.QIF";
  job.Re = 9;
  job.LastWrite = 5;
  job.LastWriteKnown = false;
  job.ReadError = "stale";
}

void CheckField(const std::string& got, const std::string& want, const char* what) {
  if (got != want) fuzz::Fail(what, "got " + got + " | want " + want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  static constexpr std::size_t kChunks[] = {0, 1, 7, 509};
  const std::string_view input(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  MemoryFiles files;
  files.chunk = kChunks[bytes[0] & 3];
  files.failAtEnd = (bytes[0] & 4) != 0;
  const std::size_t cut = input.find(std::string_view("\0\0", 2));
  files.hasControl = cut != std::string_view::npos;
  files.data = input.substr(0, cut);
  if (files.hasControl) files.control = input.substr(cut + 2);

  static sorvane::queue::JobScratch scratch;  // reused from run to run, as a scan does
  QueueJobInfo job;
  job.Path = kDataPath;
  FillStale(job);
  const ReadResult result = sorvane::queue::ReadQueueJob(job, files, scratch);
  const Expected want = Model(files);

  fuzz::Check(files.open == 0, "a file was left open");
  fuzz::Check(!files.overlapped, "two files were open at once");
  fuzz::Check(result == want.result, "wrong result (kOk against kDataFileUnreadable)");
  fuzz::Check(files.controlOpens == (want.controlRead ? 1 : 0),
              "control file opened when it should not be, or not opened");
  CheckField(job.Path, kDataPath, "Path changed");
  CheckField(job.From, want.job.From, "From");
  CheckField(job.To, want.job.To, "To");
  CheckField(job.Subject, want.job.Subject, "Subject");
  CheckField(job.ReturnPath, want.job.ReturnPath, "Return-Path");
  CheckField(job.QifName, want.job.QifName, "QifName");
  fuzz::Check(job.Date == want.job.Date, "Date");
  fuzz::Check(job.Re == want.job.Re, "Re", std::to_string(job.Re) + " want " +
                                                 std::to_string(want.job.Re));
  fuzz::Check(job.Size == want.job.Size, "Size");
  fuzz::Check(job.LastWrite == kLastWrite && job.LastWriteKnown, "LastWrite");
  if (result == ReadResult::kOk) CheckField(job.ReadError, "", "ReadError after a good read");
  return 0;
}
