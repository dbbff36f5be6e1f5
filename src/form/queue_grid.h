// The queue grid: its layout, SetupGrid, AddQueueRow, LoadQueue (the scan
// into the grid) and the selection counters. No Qt: the window plugs in by
// deriving from QueueGridScan.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grid/column_sizing.h"
#include "grid/flex_grid_model.h"
#include "grid/grid_style.h"
#include "platform/file_services.h"
#include "queue/messages_q.h"
#include "scan/queue_rows.h"
#include "scan/queue_scan.h"
#include "scan/scan_readers.h"

namespace sorvane::form {

class JobStore;

using grid::FlexGridModel;
using scan::HeaderCells;
using scan::QueueCol;
constexpr int kQueueGridCols = QueueCol::kCount;
constexpr char kFormatString[] = " >|< |< | >| >|< |< |< |< |< ";
extern const char* const* const kHeaderTexts;  // "N° " .. "ReturnPath: "
extern const int kWidthMultiples[kQueueGridCols];       // 3, 8, 2, 3, 7, 18, 25, 15, 25, 25
// The last column of a grid that lists the queues of several servers: the
// host of each row's root. Its format and width multiple.
constexpr int kServerCol = kQueueGridCols;
constexpr char kServerHeader[] = "Server ";
constexpr char kServerFormat[] = "|< ";
constexpr int kServerWidthMultiple = 15;
constexpr char kGridToolTip[] =
    "Double-Click to Modify, Right-Click for PopupMenu,Left-Click on Hd to Sort";

// u = font size in points x twips per pixel, to the nearest integer.
int WidthUnit(double fontPoints, int twipsPerPixel);

// The names File Name and QIF show whole at their design width: twelve
// characters, of the widest letter should the font not be of fixed pitch.
inline constexpr char kFileNameSample[] = "WWWWWWWW.QDF";
inline constexpr char kQifNameSample[] = "WWWWWWWW.QIF";

// File Name and QIF at their design width (kWidthMultiples x `widthUnit`;
// also a width saved before this rule, which was that one) widen to show
// their sample whole, `measure` giving a text's pixels in the grid's font at
// `twipsPerPixel`. Never narrows; any other width is the user's and stays.
void FitNameColumns(FlexGridModel& grid, int widthUnit, const grid::TextWidth& measure,
                    int twipsPerPixel);
// N° widens to show the number of rows, hidden ones counted, whole (100000
// rows: six digits; at least the placeholder's three). Never narrows; a
// width the user made narrower than the design stays.
void FitNumberColumn(FlexGridModel& grid, int widthUnit, const grid::TextWidth& measure,
                     int twipsPerPixel);

// Empties the grid to the header row and the placeholder row "001" (of no
// job: RowData JobStore::kNoJob), applies the format string, header texts
// and widths (multiples of u). Does not raise SelChange itself: callers run
// MSFlexGrid1_SelChange after it.
// With `serverColumn`, the grid has the column "Server" after the others.
void SetupGrid(FlexGridModel& grid, int widthUnit, bool serverColumn = false);

// One queue folder a scan lists: the remailer's root and host, and the
// folder (RootFolder + QueueSubfolder + SpecialSubfolder, Windows form).
struct ServerFolder {
  std::string root;    // "P:\Mercury"
  std::string host;    // "mx1.example.org"; "" when one folder is listed alone
  std::string folder;  // "P:\Mercury\Queue\Wait"
  bool operator==(const ServerFolder&) const = default;
};

// Writes `job` into the last row (the placeholder) and appends the next
// placeholder. Column 1 is the Path without `queueFolder` and the "\" after it.
// The row's RowData is the job's id in `jobs`, which keeps it; kNoJob
// without a store (a grid of cells alone).
void AddQueueRow(FlexGridModel& grid, const queue::QueueJobInfo& job,
                 const std::string& queueFolder, JobStore* jobs = nullptr);
// The same for a job of `where` (Path inside where.folder): the job is kept
// with its root and host, and a grid with the server column shows the host.
// `how` chooses the texts of the header columns (scan::HeaderCell).
void AddQueueRow(FlexGridModel& grid, const queue::QueueJobInfo& job, const ServerFolder& where,
                 JobStore* jobs, HeaderCells how = HeaderCells::kRaw);

// Writes the header columns of every row, hidden ones too, again from its
// job in `jobs` as `how` shows them; rows of no job are left alone. Then,
// when a header carries the sort marker ("+" or "-"), sorts every row by
// that column again in that direction (equal texts keep their order), so
// that the order follows the new texts. The rows shown, the selection (by
// job), row data and flags stay. No rescan: O(rows) plus the sort.
void ShowHeaderCells(FlexGridModel& grid, const JobStore& jobs, HeaderCells how);

// The texts of txt_NbSelV and txt_NbSelH for the grid's selection as it stands
// (header row and column 0 counted).
std::pair<std::string, std::string> SelectionCounterTexts(const FlexGridModel& grid);

struct ScanTotals {
  std::int64_t jobs = 0;   // rows written
  std::int64_t bytes = 0;  // sum of Size of the rows written
  std::int64_t empty = 0;  // data files of length 0
  int readers = 1;         // reader threads the scan ended with (1: none)
};

// The scan of one queue folder into the queue grid, as LoadQueue runs it:
// the jobs become rows of `grid`, and the window hears of the scan through
// the hooks below, each optional for a headless caller. The stop and the
// waiting hook are scan::ScanSink's own, asked by the scan directly:
//   StopRequested  asked before and during the listing, after the events of
//                  each entry and while waiting; true ends the scan there, in
//                  order (no further row, the readers joined, the window
//                  enabled, the placeholder removed);
//   WhileWaiting   runs about every 50 ms while the folder is listed or the
//                  next file is still being read (a slow share), so that the
//                  window can repaint and take a close request.
// Every call comes on the thread that runs LoadQueue.
//
// Given several folders (the queues of several servers), LoadQueue lists
// them all into one grid with the server column, each folder scanned on a
// thread of its own when the file services allow it (see ScanServerFolders
// in form/server_scan.h); every hook still comes on the calling thread.
class QueueGridScan : public scan::ScanSink {
 public:
  // `grid` must outlive this; `queueFolder` (Windows form) is the folder
  // every LoadQueue with this object lists.
  QueueGridScan(FlexGridModel& grid, std::string queueFolder);
  // Lists `folders` (one or more) into one grid; with two or more the grid
  // has the server column.
  QueueGridScan(FlexGridModel& grid, std::vector<ServerFolder> folders);

  // The rows: a readable job as AddQueueRow writes it, one that could not
  // be read (or vanished) by its file name alone with no size; an empty data
  // file only counted. Each is followed by SetCounterTexts and
  // ProcessPendingEvents.
  void Job(const queue::QueueJobInfo& job, std::string_view fileName) final;
  void EmptyDataFile(std::string_view fileName) final;

  // Let pending window events run once (repaints; user input is disabled).
  virtual void ProcessPendingEvents() {}
  // Hourglass pointer and disabled window / default pointer and enabled.
  // EndBusy comes however the scan ends.
  virtual void BeginBusy() {}
  virtual void EndBusy() {}
  // New texts of txt_Info1, txt_Info2, txt_Info3.
  virtual void SetCounterTexts(const std::string& info1, const std::string& info2,
                               const std::string& info3) {
    (void)info1;
    (void)info2;
    (void)info3;
  }
  // MSFlexGrid1_SelChange, run after SetupGrid.
  virtual void SelChange() {}

  // Where Job keeps each row's job (cleared by LoadQueue); null: nowhere,
  // the rows are cells alone.
  void KeepJobsIn(JobStore* jobs) { jobs_ = jobs; }
  // The texts the header columns of new rows show (raw until set).
  void ShowHeaderCellsAs(HeaderCells how) { headerCells_ = how; }

  FlexGridModel& Grid() const { return grid_; }
  // The first folder listed (the only one of a single folder's scan).
  const std::string& QueueFolder() const { return folders_.front().folder; }
  const std::vector<ServerFolder>& Folders() const { return folders_; }
  // The folder whose entries Job and EmptyDataFile are given now (an index
  // of Folders()); the multi-folder scan sets it before each entry.
  void SetCurrentFolder(std::size_t index) { current_ = index; }
  // The folders of the last LoadQueue that could not be listed.
  const std::vector<ServerFolder>& Unlisted() const { return unlisted_; }
  // The counts of the scan running, or of the last one.
  const scan::ScanCounters& Counters() const { return counters_; }

 private:
  friend ScanTotals LoadQueue(QueueGridScan&, int, platform::FileServices&, scan::ReaderPlan);
  void ShowCounters() { SetCounterTexts(counters_.info1, counters_.info2, counters_.info3); }
  void EntryDone();

  FlexGridModel& grid_;
  const std::vector<ServerFolder> folders_;  // never empty
  std::size_t current_ = 0;
  std::vector<ServerFolder> unlisted_;
  scan::ScanCounters counters_;
  JobStore* jobs_ = nullptr;
  HeaderCells headerCells_ = HeaderCells::kRaw;
};

// Rescans run.Folders() with scan::ScanQueueFolder and refills
// run.Grid() (the server column with two folders or more; a folder that
// cannot be listed goes to run.Unlisted(), the others are listed all the
// same): the counters reset to "0", SetupGrid then SelChange and one
// round of events, BeginBusy, one row per non-empty data file in listing
// order (zero-length files only counted), EndBusy, then the placeholder row
// removed. Returns the totals of the rows shown. Every reader has ended when
// this returns.
ScanTotals LoadQueue(QueueGridScan& run, int widthUnit, platform::FileServices& fs,
                     scan::ReaderPlan readers);
// The same with ScanReaderPlan().
ScanTotals LoadQueue(QueueGridScan& run, int widthUnit, platform::FileServices& fs);

}  // namespace sorvane::form
