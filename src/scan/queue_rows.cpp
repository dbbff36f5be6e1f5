#include "scan/queue_rows.h"

#include <algorithm>

#include "mailtext/date_time.h"
#include "mailtext/encoded_words.h"
#include "scan/number_format.h"

namespace sorvane::scan {

const char* const kQueueHeaderTexts[QueueCol::kCount] = {
    "N\xC2\xB0 ", "File Name ", "QIF ",   "Re ",  "Size: ",
    "Date: ",     "Subject: ",  "From: ", "To: ", "ReturnPath: "};

namespace {

constexpr char kPlaceholderPattern[] = "000";
constexpr char kJobCountPattern[] = "# ##0";
constexpr char kByteTotalPattern[] = "# ### ##0";
constexpr char kEmptyCountPattern[] = "# ##0";

// The whole value of header column `col`; null for another column.
const std::string* WholeValueOf(const queue::QueueJobInfo& job, int col) {
  switch (col) {
    case QueueCol::kSubject: return &queue::WholeSubject(job);
    case QueueCol::kFrom: return &queue::WholeFrom(job);
    case QueueCol::kTo: return &queue::WholeTo(job);
    case QueueCol::kReturnPath: return &queue::WholeReturnPath(job);
    default: return nullptr;
  }
}

// The first-line field of header column `col`; null for another column.
const std::string* FirstLineOf(const queue::QueueJobInfo& job, int col) {
  switch (col) {
    case QueueCol::kSubject: return &job.Subject;
    case QueueCol::kFrom: return &job.From;
    case QueueCol::kTo: return &job.To;
    case QueueCol::kReturnPath: return &job.ReturnPath;
    default: return nullptr;
  }
}

// Cuts valid UTF-8 `text` to at most `most` bytes, before a character.
void CutAtCharacter(std::string& text, std::size_t most) {
  if (text.size() <= most) return;
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

}  // namespace

std::string HeaderCell(const queue::QueueJobInfo& job, int col, HeaderCells how) {
  if (!job.ReadError.empty()) return {};
  if (how == HeaderCells::kRaw) {
    const std::string* line = FirstLineOf(job, col);
    return line ? *line : std::string();
  }
  const std::string* whole = WholeValueOf(job, col);
  if (whole == nullptr) return {};
  std::string text = mailtext::DecodedHeader(*whole);
  // A fold may keep its tab, which a cell would draw as a box: a blank.
  std::replace(text.begin(), text.end(), '\t', ' ');
  CutAtCharacter(text, kMaxHeaderCellBytes);
  return text;
}

void FillQueueRow(const queue::QueueJobInfo& job, std::string_view fileName, std::int64_t row,
                  QueueRowTexts& into, HeaderCells how) {
  if (!job.ReadError.empty()) {
    // What was read before the failure may be cut anywhere: the row shows
    // what the file system told of the file, nothing from inside it.
    static const queue::QueueJobInfo kNothingRead;
    FillQueueRow(kNothingRead, fileName, row, into);
    into[QueueCol::kSize] = std::to_string(job.Size);
    return;
  }
  into[QueueCol::kNumber] = std::to_string(row);
  into[QueueCol::kFileName].assign(fileName);
  into[QueueCol::kQif] = job.QifName;
  into[QueueCol::kRe] = std::to_string(job.Re);
  into[QueueCol::kSize] = std::to_string(job.Size);
  into[QueueCol::kDate] = mailtext::FormatQueueDate(job.Date);
  if (how == HeaderCells::kDecoded) {
    for (const int col : kHeaderCols) into[col] = HeaderCell(job, col, how);
    return;
  }
  into[QueueCol::kSubject] = job.Subject;
  into[QueueCol::kFrom] = job.From;
  into[QueueCol::kTo] = job.To;
  into[QueueCol::kReturnPath] = job.ReturnPath;
}

std::string PlaceholderNumber(std::int64_t row) { return FormatNumber(row, kPlaceholderPattern); }

std::string_view FileNameAfter(std::string_view path, std::string_view folder) {
  if (path.size() <= folder.size() + 1) return {};
  return path.substr(folder.size() + 1);
}

void ScanCounters::CountJob(std::uint64_t size) {
  ++jobs;
  bytes += static_cast<std::int64_t>(size);
  info1 = FormatNumber(jobs, kJobCountPattern);
  info2 = FormatNumber(bytes, kByteTotalPattern);
}

void ScanCounters::CountEmpty() {
  ++empty;
  info3 = FormatNumber(empty, kEmptyCountPattern);
}

}  // namespace sorvane::scan
