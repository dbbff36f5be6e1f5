#include "ops/queue_ops.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "grid/selection.h"
#include "platform/ascii.h"
#include "queue/messages_q.h"
#include "queue/safe_rename.h"

namespace sorvane::ops {

namespace {

constexpr int kFileNameCol = 1;
constexpr int kQifNameCol = 2;
constexpr int kFlagCol = 3;
constexpr char kEditor[] = "EditPad.exe ";

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}

// True when the last four characters of `path` are ".qdf", letter case ignored.
bool EndsInQdf(const std::string& path) { return platform::EndsWithIgnoringCase(path, ".qdf"); }

void StartEditor(platform::Launcher& launcher, const std::string& path) {
  launcher.Start(kEditor + path);
}

// Moves the row's data file from the folder being browsed into `target`.
// A name that could reach outside the queue folder is not handed over.
void MoveJobTo(const grid::FlexGridModel& grid, int row, const Folders& f,
               const std::string& target, platform::FileServices& fs) {
  const std::string& name = grid.TextMatrix(row, kFileNameCol);
  if (!IsPlainFileName(name)) return;
  queue::MySafeRename(f.QueueFolder, target, name, fs);
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string::npos;
}

void ForEachSelectedJobAndRemove(grid::FlexGridModel& grid,
                                 const std::function<void(int row)>& perJob,
                                 const std::function<void()>& setupGrid) {
  const grid::SelectionRect rect = grid::CommandSelection(grid);
  // The handled row leaves the grid, so the next selected row moves up into
  // `top`: the same index serves every job, top down in display order.
  for (int i = rect.top; i <= rect.bottom; ++i) {
    perJob(rect.top);
    if (grid.Rows() <= grid.FixedRows() + 1) {
      // The last data row is never removed one by one: the grid is reset.
      if (setupGrid) setupGrid();
      break;
    }
    grid.RemoveItem(rect.top);
  }
  grid.SetRow(0);
  grid.SetCol(0);
  grid.SetRowSel(0);
  grid.SetColSel(0);
}

void ForEachSelectedRowRestoring(grid::FlexGridModel& grid,
                                 const std::function<void(int row)>& perRow) {
  const grid::SelectionRect rect = grid::CommandSelection(grid);
  for (int r = rect.top; r <= rect.bottom; ++r) perRow(r);
  grid::RestoreSelection(grid, rect);
}

void DeleteJobFiles(const grid::FlexGridModel& grid, int row, const Folders& f,
                    platform::FileServices& fs) {
  // Each step runs whatever the one before it did; failures are ignored.
  const std::string& dataName = grid.TextMatrix(row, kFileNameCol);
  if (IsPlainFileName(dataName)) {
    const std::string path = InFolder(f.QueueFolder, dataName);
    fs.DeleteOneFile(path);
    if (EndsInQdf(path)) fs.DeleteOneFile(queue::ControlPathOf(path));
  }
  const std::string& qifName = grid.TextMatrix(row, kQifNameCol);
  if (IsPlainFileName(qifName)) fs.DeleteOneFile(InFolder(f.QueueFolder, qifName));
}

void MoveJobToErrors(const grid::FlexGridModel& grid, int row, const Folders& f,
                     platform::FileServices& fs) {
  MoveJobTo(grid, row, f, f.RootFolder + f.QueueSubfolder + "\\Errors", fs);
}

void MoveJobToWait(const grid::FlexGridModel& grid, int row, const Folders& f,
                   platform::FileServices& fs) {
  MoveJobTo(grid, row, f, f.RootFolder + f.QueueSubfolder + "\\Wait", fs);
}

void MoveJobToQueue(const grid::FlexGridModel& grid, int row, const Folders& f,
                    platform::FileServices& fs) {
  MoveJobTo(grid, row, f, f.RootFolder + f.QueueSubfolder, fs);
}

void EditDataFile(const grid::FlexGridModel& grid, int row, const Folders& f,
                  platform::Launcher& launcher) {
  StartEditor(launcher, InFolder(f.QueueFolder, grid.TextMatrix(row, kFileNameCol)));
}

void EditDataAndControlFiles(const grid::FlexGridModel& grid, int row,
                             const Folders& f, platform::Launcher& launcher) {
  const std::string path = InFolder(f.QueueFolder, grid.TextMatrix(row, kFileNameCol));
  StartEditor(launcher, path);
  if (EndsInQdf(path)) StartEditor(launcher, queue::ControlPathOf(path));
}

void EditQifFiles(const grid::FlexGridModel& grid, int row, const Folders& f,
                  platform::FileServices& fs, platform::Launcher& launcher) {
  // An empty row names no job: cutting four characters off "folder\" would
  // name a file outside the queue folder.
  const std::string& dataName = grid.TextMatrix(row, kFileNameCol);
  if (!IsPlainFileName(dataName)) return;
  const std::string controlPath = queue::ControlPathOf(InFolder(f.QueueFolder, dataName));
  // Missing, hidden or not openable: nothing to open.
  const std::unique_ptr<platform::LineReader> reader =
      fs.OpenForReading(controlPath, platform::ReadCheck::kLinesOnly).reader;
  if (!reader) return;
  // Every qualifying line opens its file, line 1 included. A name that could
  // reach outside the queue folder opens nothing.
  std::string line;
  while (reader->ReadLine(line) == platform::LineReader::Status::kLine) {
    const std::optional<std::string_view> qif = queue::QifNameOfLine(line);
    if (!qif) continue;
    const std::string name(*qif);
    if (IsPlainFileName(name)) StartEditor(launcher, InFolder(f.QueueFolder, name));
  }
}

void FlagRow(grid::FlexGridModel& grid, int row, grid::PictureHandle icon) {
  grid.SetRow(row);
  grid.SetCol(kFlagCol);
  grid.SetCellPictureAlignment(grid::kPictureRightCenter);
  grid.SetCellPicture(icon);
}

void UnFlagRow(grid::FlexGridModel& grid, int row, grid::PictureHandle icon) {
  grid.SetRow(row);
  grid.SetCol(kFlagCol);
  // Only the flag goes; any other picture in the cell stays.
  if (grid.CellPicture() == icon) grid.SetCellPicture(0);
}

}  // namespace sorvane::ops
