#include "grid/queue_grid.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "grid/number_format.h"
#include "grid/read_ahead.h"
#include "grid/scan_readers.h"
#include "grid/selection.h"
#include "platform/listing.h"
#include "platform/rtrim_null.h"
#include "queue/date_time.h"

namespace sorvane::grid {

const char* const kHeaderTexts[kQueueGridCols] = {
    "N\xC2\xB0 ", "File Name ", "QIF ",     "Re ", "Size: ",
    "Date: ",     "Subject: ",  "From: ",   "To: ", "ReturnPath: "};

const int kWidthMultiples[kQueueGridCols] = {3, 8, 2, 3, 7, 18, 25, 15, 25, 25};

namespace {

constexpr char kPlaceholderPattern[] = "000";
constexpr char kJobCountPattern[] = "# ##0";
constexpr char kByteTotalPattern[] = "# ### ##0";
constexpr char kEmptyCountPattern[] = "# ##0";

// Keeps the running counter texts; only the box whose count changed is
// rewritten, the others keep their "0" until they first change.
struct Counters {
  ScanTotals totals;
  std::string info1 = "0", info2 = "0", info3 = "0";

  void CountJob(std::uint64_t size) {
    ++totals.jobs;
    totals.bytes += static_cast<std::int64_t>(size);
    info1 = FormatNumber(totals.jobs, kJobCountPattern);
    info2 = FormatNumber(totals.bytes, kByteTotalPattern);
  }
  void CountEmpty() {
    ++totals.empty;
    info3 = FormatNumber(totals.empty, kEmptyCountPattern);
  }
  void Show(ScanHost& host) const { host.SetCounterTexts(info1, info2, info3); }
};

// Ends the busy state however the scan is left, so the window is never left
// disabled with the hourglass.
class BusyScope {
 public:
  explicit BusyScope(ScanHost& host) : host_(host) { host_.BeginBusy(); }
  ~BusyScope() { End(); }
  void End() {
    if (active_) {
      active_ = false;
      host_.EndBusy();
    }
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  ScanHost& host_;
  bool active_ = true;
};

// The file name part of `path`: its last (len(path) - len(folder) - 1)
// characters; empty when the path is not longer than the folder and "\".
std::string FileNameAfter(const std::string& path, const std::string& folder) {
  if (path.size() <= folder.size() + 1) return std::string();
  return path.substr(folder.size() + 1);
}

// A data file that exists but could not be read shows its file name only.
void KeepPathOnly(queue::QueueJobInfo& job) {
  std::string path = std::move(job.Path);
  job = queue::QueueJobInfo{};
  job.Path = std::move(path);
}

// Fills `job` from the data file of `entry` and its control file.
void ReadJob(const platform::DirEntry& entry, const std::string& queueFolder,
             platform::FileServices& fs, queue::QueueJobInfo& job) {
  job.Path.assign(queueFolder).append(1, '\\').append(RTrimNull(entry.name));
  if (queue::ReadQueueJob(job, fs) == queue::ReadResult::kDataFileUnreadable) KeepPathOnly(job);
}

// The jobs of one listing in listing order: read on the calling thread, or
// by reader threads ahead of it.
class JobSource {
 public:
  JobSource(const std::vector<platform::DirEntry>& entries, const std::string& queueFolder,
            platform::FileServices& fs, int readers)
      : queueFolder_(queueFolder), fs_(fs) {
    for (const platform::DirEntry& e : entries)
      if (!e.isDirectory && e.size != 0) jobs_.push_back(&e);
    if (readers <= 1 || jobs_.size() <= 1 || !fs.ReadsOnSeveralThreads()) return;
    ahead_ = std::make_unique<ReadAhead>(
        jobs_.size(), readers, ReadAheadWindow(readers),
        [this](std::size_t i, queue::QueueJobInfo& job) { ReadJob(*jobs_[i], queueFolder_, fs_, job); });
  }

  // The next job into `job`; false when the scan is to stop.
  bool Next(queue::QueueJobInfo& job, ScanHost& host) {
    if (!ahead_) {
      ReadJob(*jobs_[next_++], queueFolder_, fs_, job);
      return true;
    }
    return ahead_->Take(job, [&host] {
      host.WhileWaiting();
      return !host.StopRequested();
    });
  }

  // Ends the readers, if any; they are joined when this returns.
  void Stop() {
    if (ahead_) ahead_->Stop();
  }

 private:
  const std::string& queueFolder_;
  platform::FileServices& fs_;
  std::vector<const platform::DirEntry*> jobs_;
  std::size_t next_ = 0;
  std::unique_ptr<ReadAhead> ahead_;
};

}  // namespace

int WidthUnit(double fontPoints, int twipsPerPixel) {
  return static_cast<int>(std::lround(fontPoints * twipsPerPixel));
}

void SetupGrid(FlexGridModel& grid, int widthUnit) {
  grid.Clear();
  if (grid.Cols() != kQueueGridCols) grid.SetCols(kQueueGridCols);
  grid.SetRows(grid.FixedRows() + 1);
  grid.SetFormatString(kFormatString);
  for (int c = 0; c < kQueueGridCols; ++c) grid.SetTextMatrix(0, c, kHeaderTexts[c]);
  for (int c = 0; c < kQueueGridCols; ++c) grid.SetColWidth(c, kWidthMultiples[c] * widthUnit);
  grid.SetTextMatrix(grid.FixedRows(), 0, FormatNumber(1, kPlaceholderPattern));
}

void AddQueueRow(FlexGridModel& grid, const queue::QueueJobInfo& job,
                 const std::string& queueFolder) {
  const int r = grid.Rows() - 1;
  grid.SetTextMatrix(r, 0, std::to_string(r));
  grid.SetTextMatrix(r, 1, FileNameAfter(job.Path, queueFolder));
  grid.SetTextMatrix(r, 2, job.QifName);
  grid.SetTextMatrix(r, 3, std::to_string(job.Re));
  grid.SetTextMatrix(r, 4, std::to_string(job.Size));
  grid.SetTextMatrix(r, 5, queue::FormatQueueDate(job.Date));
  grid.SetTextMatrix(r, 6, job.Subject);
  grid.SetTextMatrix(r, 7, job.From);
  grid.SetTextMatrix(r, 8, job.To);
  grid.SetTextMatrix(r, 9, job.ReturnPath);
  grid.AddItem(FormatNumber(static_cast<std::int64_t>(r) + 1, kPlaceholderPattern));
}

std::pair<std::string, std::string> SelectionCounterTexts(const FlexGridModel& grid) {
  const SelectionRect s = OrderedSelection(grid);
  return {std::to_string(s.bottom - s.top + 1), std::to_string(s.right - s.left + 1)};
}

ScanTotals LoadQueue(FlexGridModel& grid, const std::string& queueFolder,
                     int widthUnit, ScanHost& host, platform::FileServices& fs) {
  return LoadQueue(grid, queueFolder, widthUnit, host, fs, ScanReaderCount());
}

ScanTotals LoadQueue(FlexGridModel& grid, const std::string& queueFolder,
                     int widthUnit, ScanHost& host, platform::FileServices& fs,
                     int readers) {
  Counters counters;
  counters.Show(host);
  SetupGrid(grid, widthUnit);
  host.SelChange();
  host.ProcessPendingEvents();

  BusyScope busy(host);
  // The listing is taken once; a folder that cannot be listed leaves it
  // empty, which is the empty grid. A stop asked for before it lists nothing.
  std::vector<platform::DirEntry> entries;
  if (!host.StopRequested()) fs.List(queueFolder, queue::kDataFilePattern, entries);

  JobSource source(entries, queueFolder, fs, readers);
  queue::QueueJobInfo job;  // one record, reused for every file
  for (const platform::DirEntry& entry : entries) {
    if (entry.isDirectory) continue;
    if (entry.size != 0) {
      if (!source.Next(job, host)) break;
      AddQueueRow(grid, job, queueFolder);
      counters.CountJob(job.Size);
    } else {
      counters.CountEmpty();
    }
    counters.Show(host);
    host.ProcessPendingEvents();
    if (host.StopRequested()) break;
  }
  source.Stop();
  busy.End();

  if (grid.Rows() > grid.FixedRows() + 1) grid.RemoveItem(grid.Rows() - 1);
  return counters.totals;
}

}  // namespace sorvane::grid
