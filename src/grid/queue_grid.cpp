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

// What an entry is that the open found no file at: a file that vanished
// since the listing keeps a row with its name, as a job whose data file
// vanished between the listing and the read always has; an entry of a kind
// the listing did not know that leads nowhere (a dead link) is no job; a
// hidden file is a job that reads as absent, or an empty file; a folder (a
// link to one) is no job.
ScannedEntry::Kind KindOfAbsent(const std::string& path, platform::EntryKind listed,
                                platform::FileServices& fs) {
  platform::PathFacts facts;
  if (!fs.StatPath(path, facts))
    return listed == platform::EntryKind::kFile ? ScannedEntry::Kind::kJob
                                                : ScannedEntry::Kind::kNotAJob;
  if (facts.folder) return ScannedEntry::Kind::kNotAJob;
  return facts.size == 0 ? ScannedEntry::Kind::kEmpty : ScannedEntry::Kind::kJob;
}

// Reads the listed entry `name` into `into`. Every request this takes (the
// open, the length from the open file, the control file) runs here, on a
// reader thread when there are readers, never in the listing.
void ScanEntry(const platform::DirEntry& entry, const std::string& queueFolder,
               platform::FileServices& fs, queue::JobScratch& scratch, ScannedEntry& into) {
  queue::QueueJobInfo& job = into.job;
  job.Path.assign(queueFolder).append(1, '\\').append(RTrimNull(entry.name));
  queue::ResetAllButPath(job);
  platform::OpenedFile data =
      fs.OpenForReading(job.Path, platform::ReadCheck::kSizeAndKind, &scratch.files);
  if (data.state == platform::OpenedFile::State::kAbsent) {
    into.kind = KindOfAbsent(job.Path, entry.kind, fs);
    return;
  }
  if (data.size == 0) {
    into.kind = ScannedEntry::Kind::kEmpty;
    return;
  }
  into.kind = ScannedEntry::Kind::kJob;
  if (queue::ReadOpenedQueueJob(job, data, fs, scratch) == queue::ReadResult::kDataFileUnreadable)
    KeepPathOnly(job);
}

// The entries of one listing in listing order, each read on the calling
// thread, or by reader threads ahead of it. Folders the listing knows as
// such never reach a reader.
class JobSource {
 public:
  JobSource(const std::vector<platform::DirEntry>& entries, const std::string& queueFolder,
            platform::FileServices& fs, ReaderPlan plan)
      : queueFolder_(queueFolder), fs_(fs) {
    for (const platform::DirEntry& e : entries)
      if (e.kind != platform::EntryKind::kFolder) entries_.push_back(&e);
    if (plan.most <= 1 || entries_.size() <= 1 || !fs.ReadsOnSeveralThreads()) return;
    ahead_ = std::make_unique<ReadAhead>(
        entries_.size(), plan,
        [this](std::size_t i, ScannedEntry& into, queue::JobScratch& scratch) {
          ScanEntry(*entries_[i], queueFolder_, fs_, scratch, into);
        });
  }

  // The next entry into `into`; false when there is none left or the scan
  // is to stop.
  bool Next(ScannedEntry& into, ScanHost& host) {
    if (!ahead_) {
      if (next_ >= entries_.size()) return false;
      ScanEntry(*entries_[next_++], queueFolder_, fs_, scratch_, into);
      return true;
    }
    return ahead_->Take(into, [&host] {
      host.WhileWaiting();
      return !host.StopRequested();
    });
  }

  // Ends the readers, if any; they are joined when this returns. The number
  // of readers the scan ended with.
  int Stop() {
    if (!ahead_) return 1;
    ahead_->Stop();
    return ahead_->ReadersStarted();
  }

 private:
  const std::string& queueFolder_;
  platform::FileServices& fs_;
  std::vector<const platform::DirEntry*> entries_;
  std::size_t next_ = 0;
  queue::JobScratch scratch_;  // for reading on the calling thread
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
  return LoadQueue(grid, queueFolder, widthUnit, host, fs, ScanReaderPlan());
}

ScanTotals LoadQueue(FlexGridModel& grid, const std::string& queueFolder,
                     int widthUnit, ScanHost& host, platform::FileServices& fs,
                     ReaderPlan readers) {
  Counters counters;
  counters.Show(host);
  SetupGrid(grid, widthUnit);
  host.SelChange();
  host.ProcessPendingEvents();

  BusyScope busy(host);
  const auto keepGoing = [&host] {
    host.WhileWaiting();
    return !host.StopRequested();
  };
  // The listing is taken once; a folder that cannot be listed leaves it
  // empty, which is the empty grid. A stop asked for before or during it
  // lists nothing.
  std::vector<platform::DirEntry> entries;
  if (!host.StopRequested()) fs.List(queueFolder, queue::kDataFilePattern, entries, keepGoing);

  JobSource source(entries, queueFolder, fs, readers);
  ScannedEntry scanned;  // one record, reused for every file
  while (!host.StopRequested() && source.Next(scanned, host)) {
    if (scanned.kind == ScannedEntry::Kind::kNotAJob) continue;
    if (scanned.kind == ScannedEntry::Kind::kJob) {
      AddQueueRow(grid, scanned.job, queueFolder);
      counters.CountJob(scanned.job.Size);
    } else {
      counters.CountEmpty();
    }
    counters.Show(host);
    host.ProcessPendingEvents();
  }
  counters.totals.readers = source.Stop();
  busy.End();

  if (grid.Rows() > grid.FixedRows() + 1) grid.RemoveItem(grid.Rows() - 1);
  return counters.totals;
}

}  // namespace sorvane::grid
