// The queue grid: its layout, SetupGrid, AddQueueRow, LoadQueue (the scan
// into the grid) and the selection counters. No Qt: the window plugs in
// through ScanHost.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "grid/flex_grid_model.h"
#include "platform/file_services.h"
#include "queue/messages_q.h"
#include "scan/queue_rows.h"
#include "scan/scan_readers.h"

namespace sorvane::form {

using grid::FlexGridModel;
using scan::QueueCol;
constexpr int kQueueGridCols = QueueCol::kCount;
constexpr char kFormatString[] = " >|< |< | >| >|< |< |< |< |< ";
extern const char* const* const kHeaderTexts;  // "N° " .. "ReturnPath: "
extern const int kWidthMultiples[kQueueGridCols];       // 3, 8, 2, 3, 7, 18, 25, 15, 25, 25
constexpr double kGridFontPoints = 8.25;
constexpr char kGridToolTip[] =
    "Double-Click to Modify, Right-Click for PopupMenu,Left-Click on Hd to Sort";

// u = font size in points x twips per pixel, to the nearest integer.
int WidthUnit(double fontPoints, int twipsPerPixel);

// Empties the grid to the header row and the placeholder row "001", applies
// the format string, header texts and widths (multiples of u). Does not raise
// SelChange itself: callers run MSFlexGrid1_SelChange after it.
void SetupGrid(FlexGridModel& grid, int widthUnit);

// Writes `job` into the last row (the placeholder) and appends the next
// placeholder. Column 1 is the Path without `queueFolder` and the "\" after it.
void AddQueueRow(FlexGridModel& grid, const queue::QueueJobInfo& job,
                 const std::string& queueFolder);

// The texts of txt_NbSelV and txt_NbSelH for the grid's selection as it stands
// (header row and column 0 counted).
std::pair<std::string, std::string> SelectionCounterTexts(const FlexGridModel& grid);

// What the window does around a scan. Every call is optional for a headless
// host.
class ScanHost {
 public:
  virtual ~ScanHost() = default;
  // Let pending window events run once (repaints; user input is disabled).
  virtual void ProcessPendingEvents() {}
  // Hourglass pointer and disabled window / default pointer and enabled.
  virtual void BeginBusy() {}
  virtual void EndBusy() {}
  // New texts of txt_Info1, txt_Info2, txt_Info3.
  virtual void SetCounterTexts(const std::string& info1, const std::string& info2,
                               const std::string& info3) { (void)info1; (void)info2; (void)info3; }
  // MSFlexGrid1_SelChange, run after SetupGrid.
  virtual void SelChange() {}
  // Asked after the events of each entry, and while a slow file keeps the
  // scan waiting: true ends the scan there, in order (no further row, the
  // readers joined, the window enabled, the placeholder removed).
  virtual bool StopRequested() { return false; }
  // Runs about every 50 ms while the folder is listed or the next file is
  // still being read (a slow share), so that the window can repaint and
  // take a close request.
  virtual void WhileWaiting() {}
};

struct ScanTotals {
  std::int64_t jobs = 0;   // rows written
  std::int64_t bytes = 0;  // sum of Size of the rows written
  std::int64_t empty = 0;  // data files of length 0
  int readers = 1;         // reader threads the scan ended with (1: none)
};

// Rescans `queueFolder` (Windows form) with scan::ScanQueueFolder and
// refills the grid: one row per non-empty data file in listing order,
// zero-length files only counted. A data file that exists but cannot be
// read, or that vanished since the listing, gets a row with its file name
// only. Returns the totals of the rows shown. `host` is only called on the
// calling thread, also about every 50 ms during the listing and while the
// next file is still being read (WhileWaiting, StopRequested); every
// reader has ended when this returns.
ScanTotals LoadQueue(FlexGridModel& grid, const std::string& queueFolder,
                     int widthUnit, ScanHost& host, platform::FileServices& fs,
                     scan::ReaderPlan readers);
// The same with ScanReaderPlan().
ScanTotals LoadQueue(FlexGridModel& grid, const std::string& queueFolder,
                     int widthUnit, ScanHost& host, platform::FileServices& fs);

}  // namespace sorvane::form
