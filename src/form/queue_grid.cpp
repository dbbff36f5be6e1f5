/*
 * Builds and fills the queue grid. SetupGrid resets it to the header row and one placeholder row.
 * AddQueueRow turns that placeholder into a job's row and appends the next one. LoadQueue runs the
 * scan, whose Job and EmptyDataFile callbacks land in QueueGridScan; after each entry it updates
 * the counters and lets the window repaint, and BusyScope makes EndBusy run however the scan ends.
 * ShowHeaderCells rewrites header cells from the JobStore and sorts again without a rescan. The
 * Fit functions only widen columns the user has not resized.
 */
#include "form/queue_grid.h"

#include <cmath>
#include <unordered_set>
#include <utility>

#include "form/job_store.h"
#include "form/keep_selection.h"
#include "form/server_scan.h"
#include "grid/selection.h"

namespace sorvane::form {

const char* const* const kHeaderTexts = scan::kQueueHeaderTexts;

// Each width is this multiple times the unit from WidthUnit; for example, column 6 is 25 x u
// twips.
const int kWidthMultiples[kQueueGridCols] = {3, 8, 2, 3, 7, 18, 25, 15, 25, 25};

namespace {

// Ends the busy state however the scan is left, so the window is never left
// disabled with the hourglass.
class BusyScope {
 public:
  explicit BusyScope(QueueGridScan& scan) : scan_(scan) { scan_.BeginBusy(); }
  ~BusyScope() { End(); }
  // End is idempotent through active_, so an explicit End followed by the destructor calls EndBusy
  // exactly once.
  void End() {
    if (active_) {
      active_ = false;
      scan_.EndBusy();
    }
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  QueueGridScan& scan_;
  bool active_ = true;
};

}  // namespace

int WidthUnit(double fontPoints, int twipsPerPixel) {
  // For example, 8.25 points x 15 twips per pixel = 123.75, which rounds to a unit of 124.
  return static_cast<int>(std::lround(fontPoints * twipsPerPixel));
}

namespace {

// Widens `col` to show `sample` whole; never narrows.
void Widen(FlexGridModel& grid, int col, const std::string& sample,
           const grid::TextWidth& measure, int twipsPerPixel) {
  // The measured pixels become a cell width in pixels and then twips, the unit ColWidth uses.
  const int twips = grid::CellWidthFor(measure(sample)) * twipsPerPixel;
  if (grid.ColWidth(col) < twips) grid.SetColWidth(col, twips);
}

}  // namespace

void FitNameColumns(FlexGridModel& grid, int widthUnit, const grid::TextWidth& measure,
                    int twipsPerPixel) {
  for (const auto& [col, sample] : {std::pair<int, const char*>{QueueCol::kFileName,
                                                                kFileNameSample},
                                    std::pair<int, const char*>{QueueCol::kQif, kQifNameSample}}) {
    // Only a column still at its exact design width is widened; any other width is kept.
    if (grid.ColWidth(col) != kWidthMultiples[col] * widthUnit) continue;
    Widen(grid, col, sample, measure, twipsPerPixel);
  }
}

void FitNumberColumn(FlexGridModel& grid, int widthUnit, const grid::TextWidth& measure,
                     int twipsPerPixel) {
  const int col = QueueCol::kNumber;
  // A user-narrowed column stays as it is; a column at or above its design width may still widen.
  if (grid.ColWidth(col) < kWidthMultiples[col] * widthUnit) return;
  // The count includes hidden rows and the trailing placeholder. For example, with 1 fixed row,
  // 1001 rows and 0 hidden, the count is 1000, which is four digits.
  const std::int64_t rows = grid.Rows() - grid.FixedRows() + grid.HiddenRows();
  std::string digits = std::to_string(rows);
  // Fewer than three digits still gets the width of the placeholder's number.
  if (digits.size() < 3) digits = scan::PlaceholderNumber(1);
  Widen(grid, col, digits, measure, twipsPerPixel);
}

void SetupGrid(FlexGridModel& grid, int widthUnit, bool serverColumn) {
  // Hidden rows are dropped first, so no row of an earlier listing survives the reset.
  grid.DiscardHiddenRows();
  grid.Clear();
  const int cols = kQueueGridCols + (serverColumn ? 1 : 0);
  if (grid.Cols() != cols) grid.SetCols(cols);
  // Only the fixed rows plus one placeholder row remain.
  grid.SetRows(grid.FixedRows() + 1);
  grid.SetFormatString(serverColumn ? std::string(kFormatString) + kServerFormat
                                    : std::string(kFormatString));
  for (int c = 0; c < kQueueGridCols; ++c) grid.SetTextMatrix(0, c, kHeaderTexts[c]);
  for (int c = 0; c < kQueueGridCols; ++c) grid.SetColWidth(c, kWidthMultiples[c] * widthUnit);
  if (serverColumn) {
    grid.SetTextMatrix(0, kServerCol, kServerHeader);
    grid.SetColWidth(kServerCol, kServerWidthMultiple * widthUnit);
  }
  grid.SetTextMatrix(grid.FixedRows(), QueueCol::kNumber, scan::PlaceholderNumber(1));
  // Clear keeps row data: the placeholder may be the old first row.
  grid.SetRowData(grid.FixedRows(), JobStore::kNoJob);
}

void AddQueueRow(FlexGridModel& grid, const queue::QueueJobInfo& job,
                 const std::string& queueFolder, JobStore* jobs) {
  AddQueueRow(grid, job, ServerFolder{"", "", queueFolder}, jobs);
}

void AddQueueRow(FlexGridModel& grid, const queue::QueueJobInfo& job, const ServerFolder& where,
                 JobStore* jobs, HeaderCells how) {
  // The last row is always the placeholder. With 1 fixed row and 2 rows, r is 1, and the new
  // placeholder is numbered from r + 1, which is 2.
  const int r = grid.Rows() - 1;
  const std::string_view file = scan::FileNameAfter(job.Path, where.folder);
  scan::QueueRowTexts texts;
  scan::FillQueueRow(job, file, r, texts, how);
  for (int c = 0; c < kQueueGridCols; ++c) grid.SetTextMatrix(r, c, std::move(texts[c]));
  if (grid.Cols() > kServerCol) grid.SetTextMatrix(r, kServerCol, where.host);
  // RowData ties the row to its stored job, so the link survives sorting and filtering.
  grid.SetRowData(r, jobs ? jobs->Add(job, file, where.host, where.root) : JobStore::kNoJob);
  grid.AddItem(scan::PlaceholderNumber(static_cast<std::int64_t>(r) + 1));
}

namespace {

// The column whose header ends in a sort marker, and whether it says
// descending; -1 when no header does.
int SortedColumn(const FlexGridModel& grid, bool& descending) {
  for (int c = 0; c < grid.Cols(); ++c) {
    const std::string& header = grid.TextMatrix(0, c);
    // A header ending in '+' or '-' marks the sort column; the first such column wins.
    if (header.empty() || (header.back() != '+' && header.back() != '-')) continue;
    descending = header.back() == '-';
    return c;
  }
  return -1;
}

void SortAgain(FlexGridModel& grid) {
  bool descending = false;
  const int col = SortedColumn(grid, descending);
  if (col < 0) return;
  // Row == RowSel and one column: every row, keyed on that column alone.
  grid.SetRow(grid.FixedRows());
  grid.SetCol(col);
  grid.Sort(descending ? grid::kSortGenericDescending : grid::kSortGenericAscending);
}

}  // namespace

void ShowHeaderCells(FlexGridModel& grid, const JobStore& jobs, HeaderCells how) {
  const KeptSelection kept = KeepSelection(grid);
  // Hidden rows are out of reach of every index: shown for the rewrite,
  // hidden again after.
  const bool someHidden = grid.HiddenRows() > 0;
  // RowData of the visible rows is recorded before everything is shown; the filter later keeps
  // only rows whose data is in this set.
  std::unordered_set<std::int64_t> shown;
  if (someHidden) {
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) shown.insert(grid.RowData(r));
    grid.ShowAllRows();
  }
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
    const StoredJob* job = jobs.OfRow(grid, r);
    if (job == nullptr) continue;
    for (const int col : scan::kHeaderCols)
      grid.SetTextMatrix(r, col, scan::HeaderCell(job->info, col, how));
  }
  // Sorting after the rewrite makes the order follow the new texts.
  SortAgain(grid);
  if (someHidden) {
    grid.FilterRows([&](const std::vector<std::string>&, std::int64_t data) {
      return shown.count(data) != 0;
    });
  }
  RestoreSelection(grid, kept);
}

std::pair<std::string, std::string> SelectionCounterTexts(const FlexGridModel& grid) {
  const grid::SelectionRect s = OrderedSelection(grid);
  return {std::to_string(s.bottom - s.top + 1), std::to_string(s.right - s.left + 1)};
}

QueueGridScan::QueueGridScan(FlexGridModel& grid, std::string queueFolder)
    : grid_(grid), folders_{ServerFolder{"", "", std::move(queueFolder)}} {}

// An empty list becomes one default folder, so folders_.front() and folders_[current_] always
// exist.
QueueGridScan::QueueGridScan(FlexGridModel& grid, std::vector<ServerFolder> folders)
    : grid_(grid),
      folders_(folders.empty() ? std::vector<ServerFolder>{ServerFolder{}} : std::move(folders)) {}

void QueueGridScan::Job(const queue::QueueJobInfo& job, std::string_view) {
  // An unreadable job's row is scan::FillQueueRow's, as sorvane-list prints it.
  AddQueueRow(grid_, job, folders_[current_], jobs_, headerCells_);
  counters_.CountJob(job.Size);
  EntryDone();
}

void QueueGridScan::EmptyDataFile(std::string_view) {
  counters_.CountEmpty();
  EntryDone();
}

void QueueGridScan::EntryDone() {
  ShowCounters();
  ProcessPendingEvents();
}

ScanTotals LoadQueue(QueueGridScan& run, int widthUnit, platform::FileServices& fs) {
  return LoadQueue(run, widthUnit, fs, scan::ScanReaderPlan());
}

ScanTotals LoadQueue(QueueGridScan& run, int widthUnit, platform::FileServices& fs,
                     scan::ReaderPlan readers) {
  FlexGridModel& grid = run.Grid();
  // State is reset before SetupGrid, so the counters show zero and the store holds no stale jobs
  // while the grid is empty.
  run.counters_ = scan::ScanCounters{};
  if (run.jobs_) run.jobs_->Clear();
  run.unlisted_.clear();
  run.current_ = 0;
  run.ShowCounters();
  SetupGrid(grid, widthUnit, run.Folders().size() > 1);
  run.SelChange();
  run.ProcessPendingEvents();

  BusyScope busy(run);
  scan::ScanOutcome outcome;
  if (run.Folders().size() == 1) {
    outcome = scan::ScanQueueFolder(run.QueueFolder(), run, fs, readers);
    // A lone folder that could not be listed is recorded so the caller can report it.
    if (!outcome.listed) run.unlisted_.push_back(run.Folders().front());
  } else {
    const ServerScanOutcome all = ScanServerFolders(run, fs, readers);
    // all.listed is index-aligned with Folders().
    for (std::size_t i = 0; i < all.listed.size(); ++i)
      if (!all.listed[i]) run.unlisted_.push_back(run.Folders()[i]);
    outcome.readers = all.readers;
  }
  // Busy ends here, before the placeholder is removed; the destructor then has nothing left to do.
  busy.End();

  // The trailing placeholder is removed only when a job row precedes it. With 1 fixed row and 2
  // rows, the scan found no job, and "001" stays as the only row.
  if (grid.Rows() > grid.FixedRows() + 1) grid.RemoveItem(grid.Rows() - 1);
  const scan::ScanCounters& counters = run.Counters();
  return ScanTotals{counters.jobs, counters.bytes, counters.empty, outcome.readers};
}

}  // namespace sorvane::form
