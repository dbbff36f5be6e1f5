// The queue operations on the grid's selection, without Qt: delete and move
// between queues, the outside editor, flags. The window's handlers call these.
#pragma once

#include <functional>
#include <string>

#include "grid/flex_grid_model.h"
#include "platform/file_services.h"
#include "platform/launcher.h"

namespace sorvane::ops {

// The form's folder strings at the time a command runs.
struct Folders {
  std::string RootFolder;       // "P:\Mercury"
  std::string QueueSubfolder;   // "\Queue"
  std::string QueueFolder;      // Root + QueueSubfolder + SpecialSubfolder
};

// True when `name` can name a file inside the queue folder: not empty, no
// "\", "/" or ":", not "." or "..". A grid cell or "DI: " name that fails this
// is never deleted, moved or opened as a QIF file.
bool IsPlainFileName(const std::string& name);

// The one driver of Delete, Errore, Hold and Release: runs `perJob` on the
// top row of the selection rectangle once per selected row, removing that row
// after each job, or calling `setupGrid` (and stopping) when the last data row
// was handled; then selects the fixed top-left cell.
void ForEachSelectedJobAndRemove(grid::FlexGridModel& grid,
                                 const std::function<void(int row)>& perJob,
                                 const std::function<void()>& setupGrid);

// Runs `perRow` on each row of the selection rectangle, top down, then
// restores the rectangle (Magic1-3, Flag, UnFlag).
void ForEachSelectedRowRestoring(grid::FlexGridModel& grid,
                                 const std::function<void(int row)>& perRow);

// Per-job procedures. `row` is a grid row; its cells name the files.
void DeleteJobFiles(const grid::FlexGridModel& grid, int row, const Folders& f,
                    platform::FileServices& fs);
void MoveJobToErrors(const grid::FlexGridModel& grid, int row, const Folders& f,
                     platform::FileServices& fs);
void MoveJobToWait(const grid::FlexGridModel& grid, int row, const Folders& f,
                   platform::FileServices& fs);
void MoveJobToQueue(const grid::FlexGridModel& grid, int row, const Folders& f,
                    platform::FileServices& fs);

// Per-row editor starts: "EditPad.exe " + path, one process per file.
// EditDataFile and EditDataAndControlFiles start even for an empty column 1;
// EditQifFiles opens the control file only for a plain column-1 name.
void EditDataFile(const grid::FlexGridModel& grid, int row, const Folders& f,
                  platform::Launcher& launcher);
void EditDataAndControlFiles(const grid::FlexGridModel& grid, int row,
                             const Folders& f, platform::Launcher& launcher);
void EditQifFiles(const grid::FlexGridModel& grid, int row, const Folders& f,
                  platform::FileServices& fs, platform::Launcher& launcher);

// Flag / unflag column 3 of `row` with `icon` at picture alignment 7. These
// move the current cell; callers restore the selection afterwards.
void FlagRow(grid::FlexGridModel& grid, int row, grid::PictureHandle icon);
void UnFlagRow(grid::FlexGridModel& grid, int row, grid::PictureHandle icon);

}  // namespace sorvane::ops
