// The grid's own reaction to the pointer and the keys: which presses, drags
// and navigation keys move the current cell and the selection corner. Keys
// are Windows virtual-key codes, so the Qt widget (which maps its key codes)
// and the Win32 window forward the same numbers. The control's events
// (MouseDown, DblClick, KeyUp, ...) stay the front end's to raise, after the
// calls here. One thread: the model's.
#pragma once

#include "grid/flex_grid_model.h"
#include "grid/grid_geometry.h"

namespace sorvane::grid {

// Virtual-key codes of the navigation keys.
constexpr int kVkPageUp = 33;
constexpr int kVkPageDown = 34;
constexpr int kVkEnd = 35;
constexpr int kVkHome = 36;
constexpr int kVkLeft = 37;
constexpr int kVkUp = 38;
constexpr int kVkRight = 39;
constexpr int kVkDown = 40;

// Mouse buttons as the control's events number them: one button for
// MouseDown and MouseUp, the held ones or-ed together for MouseMove.
constexpr int kButtonLeft = 1;
constexpr int kButtonRight = 2;
constexpr int kButtonMiddle = 4;

// The bits of the Shift argument of the control's mouse and key events.
constexpr int kShiftMask = 1;
constexpr int kCtrlMask = 2;
constexpr int kAltMask = 4;

// The Shift argument for the modifier keys held.
constexpr int ShiftState(bool shift, bool ctrl, bool alt) {
  return (shift ? kShiftMask : 0) | (ctrl ? kCtrlMask : 0) | (alt ? kAltMask : 0);
}

// The Button argument of MouseMove for the buttons held.
constexpr int ButtonsHeld(bool left, bool right, bool middle) {
  return (left ? kButtonLeft : 0) | (right ? kButtonRight : 0) |
         (middle ? kButtonMiddle : 0);
}

// The control's event a press of `button` raises.
enum class PressEvent { kMouseDown, kDblClick };

// The second press of a left double-click raises DblClick instead of a
// second MouseDown (so a double-click on the header row sorts once); every
// other press, the second press of another button included, raises
// MouseDown. Pair with GridPointer: DoublePress for kDblClick, else Press.
constexpr PressEvent EventOfPress(int button, bool secondOfDoubleClick) {
  return secondOfDoubleClick && button == kButtonLeft ? PressEvent::kDblClick
                                                      : PressEvent::kMouseDown;
}

// True for the keys that move the current cell: the arrows, Page Up/Down,
// Home and End. A front end consumes their presses.
bool IsNavigationKey(int vk);

// One press of navigation key `vk`. Without shift it moves the current cell
// (collapsing the selection onto it), with shift only the corner. Arrows
// step one row or column, Page Up/Down `pageRows` rows (GridGeometry::
// PageRows), Home/End go to the first/last data column, with ctrl to the
// first/last data row. Steps stay within the data rows and columns, and a
// cell in a fixed row or column only ever steps into them. Returns the cell
// that moved, to scroll into view; none when `vk` is no navigation key or the
// grid has no data cell (then nothing changes).
Cell MoveByKey(FlexGridModel& model, int vk, bool shift, bool ctrl, int pageRows);

// The pointer's effect on one view: keeps whether a left press anchored a
// drag. Each call first sets the model's MouseRow/MouseCol to the cell under
// `p` (none outside the cells). The calls return the cell to scroll into
// view, none when the selection was left alone.
class GridPointer {
 public:
  explicit GridPointer(FlexGridModel& model) : model_(model) {}

  // A press of `button`. A left press on a data row (column 0 included)
  // makes that cell current, or with shift moves only the corner there, and
  // anchors a drag. A press on the header row, outside the cells or of
  // another button changes nothing: the MouseDown handler decides.
  Cell Press(const GridGeometry& geometry, Point p, int button, bool shift);
  // The second press of a left double-click: moves the selection like a
  // left press (the front end then raises DblClick instead of MouseDown).
  // The second press of another button is a plain Press.
  Cell DoublePress(const GridGeometry& geometry, Point p, bool shift);
  // A pointer move. During a drag, with the left button still held, the
  // corner goes to GridGeometry::DragTarget.
  Cell Move(const GridGeometry& geometry, Point p, bool leftHeld);
  // A release of `button`; the left button ends a drag.
  void Release(const GridGeometry& geometry, Point p, int button);

  bool Dragging() const { return dragging_; }

 private:
  Cell Hover(const GridGeometry& geometry, Point p);
  Cell LeftPress(const GridGeometry& geometry, Point p, bool shift);

  FlexGridModel& model_;
  bool dragging_ = false;
};

}  // namespace sorvane::grid
