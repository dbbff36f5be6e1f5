/*
 * Reads the grid's current cell and selection end into an ordered rectangle, clips its top to the
 * first scrollable row for commands, and writes a rectangle back.
 */
#include "grid/selection.h"

namespace sorvane::grid {

SelectionRect OrderedSelection(const FlexGridModel& grid) {
  SelectionRect rect{};
  rect.top = MinOf(grid.Row(), grid.RowSel());
  rect.bottom = MaxOf(grid.Row(), grid.RowSel());
  rect.left = MinOf(grid.Col(), grid.ColSel());
  rect.right = MaxOf(grid.Col(), grid.ColSel());
  return rect;
}

SelectionRect CommandSelection(const FlexGridModel& grid) {
  SelectionRect rect = OrderedSelection(grid);
  // Example: Row 0 and RowSel 0 with FixedRows 1 give top 1 and bottom 0, which is Empty().
  if (rect.top < grid.FixedRows()) rect.top = grid.FixedRows();
  return rect;
}

void RestoreSelection(FlexGridModel& grid, const SelectionRect& rect) {
  grid.SetRow(rect.top);
  grid.SetCol(rect.left);
  grid.SetRowSel(rect.bottom);
  grid.SetColSel(rect.right);
}

}  // namespace sorvane::grid
