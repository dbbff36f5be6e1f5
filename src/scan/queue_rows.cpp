#include "scan/queue_rows.h"

#include "mailtext/date_time.h"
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

}  // namespace

void FillQueueRow(const queue::QueueJobInfo& job, std::string_view fileName, std::int64_t row,
                  QueueRowTexts& into) {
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
