// The walks of the queue commands over the grid's selection, and the flag of
// a row. The commands' per-job work is done by the queue layer on the names
// in the cells; these only decide which rows, in which order, and what
// becomes of the grid and its selection.
#pragma once

#include <functional>

#include "grid/flex_grid_model.h"

namespace sorvane::form {

// What became of one job of ForEachSelectedJobAndRemove.
enum class JobStep {
  kDone,          // handled: its row goes and the walk goes on
  kDoneThenStop,  // handled: its row goes, and the walk stops there
  kStopBefore,    // not touched: its row stays, and the walk stops
};

// The driver of Delete, Errore, Hold and Release: runs `perJob` on the top
// row of the selection rectangle once per selected row, removing that row
// after each job, or calling `setupGrid` (and stopping) when the last data
// row was handled; then selects the fixed top-left cell. A walk that stops
// with rows not handled leaves those rows selected instead (the columns of
// the selection kept), so that the same command given again takes them up.
void ForEachSelectedJobAndRemove(grid::FlexGridModel& grid,
                                 const std::function<JobStep(int row)>& perJob,
                                 const std::function<void()>& setupGrid);

// Runs `perRow` on each row of the selection rectangle, top down, then
// restores the rectangle (Magic1-3, Flag, UnFlag).
void ForEachSelectedRowRestoring(grid::FlexGridModel& grid,
                                 const std::function<void(int row)>& perRow);

// Flag / unflag column 3 of `row` with `icon` at picture alignment 7. These
// move the current cell; callers restore the selection afterwards.
void FlagRow(grid::FlexGridModel& grid, int row, grid::PictureHandle icon);
void UnFlagRow(grid::FlexGridModel& grid, int row, grid::PictureHandle icon);

}  // namespace sorvane::form
