#include "form/queue_grid.h"

#include <cmath>

#include "grid/selection.h"
#include "scan/queue_scan.h"

namespace sorvane::form {

const char* const* const kHeaderTexts = scan::kQueueHeaderTexts;

const int kWidthMultiples[kQueueGridCols] = {3, 8, 2, 3, 7, 18, 25, 15, 25, 25};

namespace {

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

// The scan's jobs into the grid, with the counters and the window's events
// after each one.
class GridSink : public scan::ScanSink {
 public:
  GridSink(FlexGridModel& grid, const std::string& queueFolder, ScanHost& host)
      : grid_(grid), queueFolder_(queueFolder), host_(host) {}

  void Job(const queue::QueueJobInfo& job, std::string_view) override {
    if (!job.ReadError.empty()) {
      // The window shows a job it could not read by its name alone, as a
      // job of no size: the size the file system gave is not the job's.
      nameOnly_.Path = job.Path;
      AddQueueRow(grid_, nameOnly_, queueFolder_);
      counters.CountJob(0);
    } else {
      AddQueueRow(grid_, job, queueFolder_);
      counters.CountJob(job.Size);
    }
    EntryDone();
  }
  void EmptyDataFile(std::string_view) override {
    counters.CountEmpty();
    EntryDone();
  }
  void WhileWaiting() override { host_.WhileWaiting(); }
  bool StopRequested() override { return host_.StopRequested(); }

  void ShowCounters() { host_.SetCounterTexts(counters.info1, counters.info2, counters.info3); }

  scan::ScanCounters counters;

 private:
  void EntryDone() {
    ShowCounters();
    host_.ProcessPendingEvents();
  }

  FlexGridModel& grid_;
  queue::QueueJobInfo nameOnly_;  // every field but Path empty
  const std::string& queueFolder_;
  ScanHost& host_;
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
  grid.SetTextMatrix(grid.FixedRows(), QueueCol::kNumber, scan::PlaceholderNumber(1));
}

void AddQueueRow(FlexGridModel& grid, const queue::QueueJobInfo& job,
                 const std::string& queueFolder) {
  const int r = grid.Rows() - 1;
  scan::QueueRowTexts texts;
  scan::FillQueueRow(job, scan::FileNameAfter(job.Path, queueFolder), r, texts);
  for (int c = 0; c < kQueueGridCols; ++c) grid.SetTextMatrix(r, c, std::move(texts[c]));
  grid.AddItem(scan::PlaceholderNumber(static_cast<std::int64_t>(r) + 1));
}

std::pair<std::string, std::string> SelectionCounterTexts(const FlexGridModel& grid) {
  const grid::SelectionRect s = OrderedSelection(grid);
  return {std::to_string(s.bottom - s.top + 1), std::to_string(s.right - s.left + 1)};
}

ScanTotals LoadQueue(FlexGridModel& grid, const std::string& queueFolder,
                     int widthUnit, ScanHost& host, platform::FileServices& fs) {
  return LoadQueue(grid, queueFolder, widthUnit, host, fs, scan::ScanReaderPlan());
}

ScanTotals LoadQueue(FlexGridModel& grid, const std::string& queueFolder,
                     int widthUnit, ScanHost& host, platform::FileServices& fs,
                     scan::ReaderPlan readers) {
  GridSink sink(grid, queueFolder, host);
  sink.ShowCounters();
  SetupGrid(grid, widthUnit);
  host.SelChange();
  host.ProcessPendingEvents();

  BusyScope busy(host);
  const scan::ScanOutcome outcome = scan::ScanQueueFolder(queueFolder, sink, fs, readers);
  busy.End();

  if (grid.Rows() > grid.FixedRows() + 1) grid.RemoveItem(grid.Rows() - 1);
  return ScanTotals{sink.counters.jobs, sink.counters.bytes, sink.counters.empty, outcome.readers};
}

}  // namespace sorvane::form
