#include "form/selection_walks.h"

#include "form/queue_grid.h"
#include "grid/selection.h"

namespace sorvane::form {

namespace {

// The flag shows in the "Re " column.
constexpr int kFlagCol = form::QueueCol::kRe;

}  // namespace

void ForEachSelectedJobAndRemove(grid::FlexGridModel& grid,
                                 const std::function<JobStep(int row)>& perJob,
                                 const std::function<void()>& setupGrid) {
  const grid::SelectionRect rect = grid::CommandSelection(grid);
  // The handled row leaves the grid, so the next selected row moves up into
  // `top`: the same index serves every job, top down in display order.
  int left = rect.Empty() ? 0 : rect.bottom - rect.top + 1;  // rows not handled yet
  while (left > 0) {
    const JobStep step = perJob(rect.top);
    if (step == JobStep::kStopBefore) break;
    --left;
    if (grid.Rows() <= grid.FixedRows() + 1) {
      // The last data row is never removed one by one: the grid is reset.
      if (setupGrid) setupGrid();
      left = 0;
      break;
    }
    grid.RemoveItem(rect.top);
    if (step == JobStep::kDoneThenStop) break;
  }
  if (left > 0) {
    grid::RestoreSelection(grid, {rect.top, rect.top + left - 1, rect.left, rect.right});
    return;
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

}  // namespace sorvane::form
