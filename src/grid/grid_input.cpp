/*
 * Turns key presses and pointer events into writes of the model's current cell and selection
 * corner. MoveByKey starts from the current cell, or from the corner with shift. It steps that
 * cell within the data rows and columns and writes it back through Select. GridPointer updates the
 * mouse cell through Hover on every call and anchors a drag only on a left press over a data row.
 * While that drag lasts, it moves the corner to the drag target; the caller scrolls each returned
 * cell into view.
 */
#include "grid/grid_input.h"

#include <algorithm>

namespace sorvane::grid {

namespace {

// One key step from `value` within [lo, hi]. A value outside the range (the
// current cell in a fixed row) only ever steps into it, never away from it.
int Step(int value, int delta, int lo, int hi) {
  // With lo 1, a value of 0 in a fixed row stays 0 on delta -1 and becomes 1 on delta +1. Steps
  // past an end clamp, so Step(7, 10, 1, 9) gives 9.
  if (delta < 0) return value <= lo ? value : std::max(lo, value + delta);
  return value >= hi ? value : std::clamp(value + delta, lo, hi);
}

// Writes the current cell (collapsing the selection) or, with `extend`,
// only the corner.
void Select(FlexGridModel& model, Cell cell, bool extend) {
  // Only the corner moves, so the other end of the selection stays where it was.
  if (extend) {
    model.SetRowSel(cell.row);
    model.SetColSel(cell.col);
  } else {
    model.SetRow(cell.row);
    model.SetCol(cell.col);
  }
}

}  // namespace

bool IsNavigationKey(int vk) { return vk >= kVkPageUp && vk <= kVkDown; }

Cell MoveByKey(FlexGridModel& model, int vk, bool shift, bool ctrl, int pageRows) {
  if (!IsNavigationKey(vk)) return {};
  const int loRow = model.FixedRows(), hiRow = model.Rows() - 1;
  const int loCol = model.FixedCols(), hiCol = model.Cols() - 1;
  // When there is no data row or column, the model is left untouched.
  if (hiRow < loRow || hiCol < loCol) return {};
  int row = shift ? model.RowSel() : model.Row();
  int col = shift ? model.ColSel() : model.Col();
  switch (vk) {
    case kVkUp: row = Step(row, -1, loRow, hiRow); break;
    case kVkDown: row = Step(row, 1, loRow, hiRow); break;
    case kVkLeft: col = Step(col, -1, loCol, hiCol); break;
    case kVkRight: col = Step(col, 1, loCol, hiCol); break;
    case kVkPageUp: row = Step(row, -pageRows, loRow, hiRow); break;
    case kVkPageDown: row = Step(row, pageRows, loRow, hiRow); break;
    case kVkHome:
      // Ctrl picks the row axis; otherwise Home and End change the column.
      if (ctrl) row = loRow;
      else col = loCol;
      break;
    case kVkEnd:
      if (ctrl) row = hiRow;
      else col = hiCol;
      break;
  }
  const Cell moved{row, col};
  // Writes even when the key did not move the cell, so an unshifted key always collapses the
  // selection.
  Select(model, moved, shift);
  return moved;
}

Cell GridPointer::Hover(const GridGeometry& geometry, Point p) {
  const Cell cell = geometry.CellAt(p);
  model_.SetMouseCell(cell.row, cell.col);
  return cell;
}

Cell GridPointer::LeftPress(const GridGeometry& geometry, Point p, bool shift) {
  const Cell cell = Hover(geometry, p);
  // Presses on fixed rows anchor nothing; cells in fixed columns on data rows do anchor a drag.
  dragging_ = !cell.IsNone() && cell.row >= model_.FixedRows();
  if (!dragging_) return {};
  Select(model_, cell, shift);
  return cell;
}

Cell GridPointer::Press(const GridGeometry& geometry, Point p, int button, bool shift) {
  if (button == kButtonLeft) return LeftPress(geometry, p, shift);
  Hover(geometry, p);
  // A press of another button also ends any drag in progress.
  dragging_ = false;
  return {};
}

Cell GridPointer::DoublePress(const GridGeometry& geometry, Point p, bool shift) {
  return LeftPress(geometry, p, shift);
}

Cell GridPointer::Move(const GridGeometry& geometry, Point p, bool leftHeld) {
  Hover(geometry, p);
  // A move with the left button up does not extend the selection, even while dragging_ is still
  // set.
  if (!dragging_ || !leftHeld) return {};
  const Cell target = geometry.DragTarget(p);
  if (target.IsNone()) return {};
  model_.SetRowSel(target.row);
  model_.SetColSel(target.col);
  return target;
}

void GridPointer::Release(const GridGeometry& geometry, Point p, int button) {
  Hover(geometry, p);
  // Releasing any other button leaves the drag running.
  if (button == kButtonLeft) dragging_ = false;
}

}  // namespace sorvane::grid
