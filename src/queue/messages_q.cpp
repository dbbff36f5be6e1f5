#include "queue/messages_q.h"

#include <array>
#include <memory>

#include "queue/internet_time.h"

namespace sorvane::queue {
namespace {

using platform::LineReader;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Offers one header line to the prefixes in their fixed order; the first
// with a non-empty value takes it.
void TakeHeaderLine(std::string_view line, QueueJobInfo& job) {
  std::string value = GetHeaderValue(line, "From: ");
  if (!value.empty()) { job.From = std::move(value); return; }
  value = GetHeaderValue(line, "To: ");
  if (!value.empty()) { job.To = std::move(value); return; }
  value = GetHeaderValue(line, "Subject: ");
  if (!value.empty()) { job.Subject = std::move(value); return; }
  value = GetHeaderValue(line, "Return-Path: ");
  if (!value.empty()) { job.ReturnPath = std::move(value); return; }
  value = GetHeaderValue(line, "Date: ");
  if (!value.empty()) job.Date = InternetTimeToDate(value);
}

// Reads the header block of the data file. False when the file could not
// be opened or read to the end of the block.
bool ReadHeaders(QueueJobInfo& job, platform::FileServices& fs) {
  std::unique_ptr<LineReader> reader = fs.OpenText(job.Path);
  if (!reader) return false;
  std::string line;
  for (;;) {
    const LineReader::Status status = reader->ReadLine(line);
    if (status == LineReader::Status::kError) return false;
    if (status == LineReader::Status::kEnd || line.empty()) return true;
    TakeHeaderLine(line, job);
  }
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
void ReadControlFile(QueueJobInfo& job, platform::FileServices& fs) {
  const std::string path = ControlPathOf(job.Path);
  if (!fs.FileExists(path)) return;
  std::unique_ptr<LineReader> reader = fs.OpenText(path);
  if (!reader) return;
  std::string line;
  if (reader->ReadLine(line) != LineReader::Status::kLine) return;
  job.Re = ReNumberOf(line);
  while (reader->ReadLine(line) == LineReader::Status::kLine) {
    if (line.compare(0, 4, "DI: ") != 0) continue;
    std::string name = line.substr(4, 12);
    if (name == "--------.---") continue;
    job.QifName = std::move(name);
    return;
  }
}

}  // namespace

std::string GetHeaderValue(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return {};
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Upper(line[i]) != Upper(prefix[i])) return {};
  }
  return std::string(line.substr(prefix.size()));
}

std::string ControlPathOf(std::string_view dataPath) {
  if (dataPath.size() < 4) return ".qcf";
  return std::string(dataPath.substr(0, dataPath.size() - 4)) + ".qcf";
}

ReadResult ReadQueueJob(QueueJobInfo& job, platform::FileServices& fs) {
  std::string path = std::move(job.Path);
  job = QueueJobInfo{};
  job.Path = std::move(path);
  if (job.Path.empty() || !fs.FileExists(job.Path)) return ReadResult::kOk;
  job.Size = fs.FileLength(job.Path).value_or(0);
  // The data file's reader is gone when ReadHeaders returns, so at most one
  // file is open at a time.
  if (!ReadHeaders(job, fs)) return ReadResult::kDataFileUnreadable;
  ReadControlFile(job, fs);
  return ReadResult::kOk;
}

ReadResult ReadQueueJob(QueueJobInfo& job) {
  return ReadQueueJob(job, platform::RealFileServices());
}

}  // namespace sorvane::queue
