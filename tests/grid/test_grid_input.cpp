// The grid's own reaction to navigation keys (virtual-key codes) and to the
// pointer: presses, shift-presses, drags, the second press of a double-click.
#include "grid/grid_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "geometry_printers.h"

#include "grid_selection.h"

namespace {

namespace g = sorvane::grid;

using grid_test::Sel;
using grid_test::SelOf;
using grid_test::Select;

// ---- Keys --------------------------------------------------------------------------

TEST(IsNavigationKey, ArrowsPagesHomeEnd) {
  for (int vk = 0; vk < 256; ++vk)
    EXPECT_EQ(g::IsNavigationKey(vk), vk >= 33 && vk <= 40) << vk;
}

TEST(MoveByKey, Table) {
  struct Case {
    const char* name;
    Sel start;
    int vk;
    bool shift, ctrl;
    Sel expected;
  };
  const Sel at32{3, 2, 3, 2};
  const Sel block{3, 2, 6, 5};
  const int page = 14;
  // 50 rows, 10 columns: the last data cell is (49, 9).
  const Case cases[] = {
      {"down", at32, g::kVkDown, false, false, {4, 2, 4, 2}},
      {"up", at32, g::kVkUp, false, false, {2, 2, 2, 2}},
      {"right", at32, g::kVkRight, false, false, {3, 3, 3, 3}},
      {"left", at32, g::kVkLeft, false, false, {3, 1, 3, 1}},
      {"up stops at row 1", {1, 2, 1, 2}, g::kVkUp, false, false, {1, 2, 1, 2}},
      {"left stops at column 1", {3, 1, 3, 1}, g::kVkLeft, false, false, {3, 1, 3, 1}},
      {"right stops at column 9", {3, 9, 3, 9}, g::kVkRight, false, false, {3, 9, 3, 9}},
      {"down stops at last row", {49, 2, 49, 2}, g::kVkDown, false, false, {49, 2, 49, 2}},
      {"down from header", {0, 3, 0, 3}, g::kVkDown, false, false, {1, 3, 1, 3}},
      {"up from header stays", {0, 3, 0, 3}, g::kVkUp, false, false, {0, 3, 0, 3}},
      {"right from column 0", {4, 0, 4, 0}, g::kVkRight, false, false, {4, 1, 4, 1}},
      {"left from column 0 stays", {4, 0, 4, 0}, g::kVkLeft, false, false, {4, 0, 4, 0}},
      {"down collapses", block, g::kVkDown, false, false, {4, 2, 4, 2}},
      {"a stopped key still collapses", {1, 2, 6, 5}, g::kVkUp, false, false, {1, 2, 1, 2}},
      {"shift down", at32, g::kVkDown, true, false, {3, 2, 4, 2}},
      {"shift up moves corner", block, g::kVkUp, true, false, {3, 2, 5, 5}},
      {"shift right", block, g::kVkRight, true, false, {3, 2, 6, 6}},
      {"shift left past the current cell", block, g::kVkLeft, true, false, {3, 2, 6, 4}},
      {"home", {3, 5, 3, 5}, g::kVkHome, false, false, {3, 1, 3, 1}},
      {"end", at32, g::kVkEnd, false, false, {3, 9, 3, 9}},
      {"ctrl home", {30, 4, 30, 4}, g::kVkHome, false, true, {1, 4, 1, 4}},
      {"ctrl end", {3, 4, 3, 4}, g::kVkEnd, false, true, {49, 4, 49, 4}},
      {"shift ctrl end", at32, g::kVkEnd, true, true, {3, 2, 49, 2}},
      {"shift end", at32, g::kVkEnd, true, false, {3, 2, 3, 9}},
      {"shift home", {3, 5, 3, 5}, g::kVkHome, true, false, {3, 5, 3, 1}},
      {"ctrl arrows step as plain ones", at32, g::kVkDown, false, true, {4, 2, 4, 2}},
      {"page down", {1, 2, 1, 2}, g::kVkPageDown, false, false, {15, 2, 15, 2}},
      {"page down stops at the last row", {40, 2, 40, 2}, g::kVkPageDown, false, false,
       {49, 2, 49, 2}},
      {"page up", {30, 2, 30, 2}, g::kVkPageUp, false, false, {16, 2, 16, 2}},
      {"page up stops at row 1", {10, 2, 10, 2}, g::kVkPageUp, false, false, {1, 2, 1, 2}},
      {"shift page down", {15, 2, 15, 2}, g::kVkPageDown, true, false, {15, 2, 29, 2}},
      {"page down from the header", {0, 2, 0, 2}, g::kVkPageDown, false, false,
       {14, 2, 14, 2}},
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid(50, 10, 1, 1);
    Select(grid, c.start);
    const g::Cell moved = g::MoveByKey(grid, c.vk, c.shift, c.ctrl, page);
    EXPECT_EQ(SelOf(grid), c.expected) << c.name;
    // The cell that moved is the one to scroll into view.
    const g::Cell expectedMoved = c.shift ? g::Cell{c.expected.rowSel, c.expected.colSel}
                                          : g::Cell{c.expected.row, c.expected.col};
    EXPECT_EQ(moved, expectedMoved) << c.name;
  }
}

TEST(MoveByKey, OtherKeysAndGridsWithoutDataCellsChangeNothing) {
  struct Case {
    const char* name;
    int rows, cols, vk;
  };
  const Case cases[] = {
      {"delete", 50, 10, 46}, {"enter", 50, 10, 13}, {"insert", 50, 10, 45},
      {"space", 50, 10, 32},  {"header row only", 1, 10, g::kVkDown},
      {"column 0 only", 50, 1, g::kVkRight},
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid(c.rows, c.cols, 1, 1);
    Select(grid, {0, 0, 0, 0});
    int selChanges = 0;
    grid.SetSelChangeListener([&] { ++selChanges; });
    EXPECT_TRUE(g::MoveByKey(grid, c.vk, false, false, 14).IsNone()) << c.name;
    EXPECT_EQ(selChanges, 0) << c.name;
  }
}

// ---- Pointer -------------------------------------------------------------------------

constexpr int kRowHeight = 20;

// 20 rows x 10 columns of 80 x 20 pixels in a 640 x 300 view: columns 0
// to 7 and rows 0 to 14 show unscrolled.
struct Pointed {
  g::FlexGridModel model{20, 10, 1, 1};
  std::vector<int> edges;
  g::ScrollPos scroll;
  g::GridPointer pointer{model};

  explicit Pointed(int rows = 20) {
    model.SetRows(rows);
    for (int c = 0; c < model.Cols(); ++c) model.SetColWidth(c, 1200);
    edges = g::ColumnEdges(model, 15);
  }
  g::GridGeometry Geometry() const {
    return g::GridGeometry(model, edges, kRowHeight, {640, 300}, scroll);
  }
  // The centre of (row, col) as shown now.
  g::Point At(int row, int col) const {
    const g::Rect r = Geometry().CellRect(row, col);
    return {r.left + r.width / 2, r.top + r.height / 2};
  }
  // What a front end does with the returned cell.
  void Show(g::Cell cell) {
    if (!cell.IsNone()) scroll = Geometry().ScrollToShow(cell.row, cell.col);
  }
};

TEST(GridPointer, PressTable) {
  struct Case {
    const char* name;
    int row, col;  // pressed cell; -1: outside the cells
    int button;
    bool shift;
    Sel expected;
    bool drags;
  };
  const Sel before{4, 4, 6, 6};
  const Case cases[] = {
      {"left on a data cell", 7, 5, g::kButtonLeft, false, {7, 5, 7, 5}, true},
      {"left on a row-number cell", 5, 0, g::kButtonLeft, false, {5, 0, 5, 0}, true},
      {"shift-left moves only the corner", 9, 2, g::kButtonLeft, true, {4, 4, 9, 2}, true},
      {"shift-left on column 0", 2, 0, g::kButtonLeft, true, {4, 4, 2, 0}, true},
      // The header row is the MouseDown handler's business.
      {"left on a header cell", 0, 3, g::kButtonLeft, false, before, false},
      {"left on the corner cell", 0, 0, g::kButtonLeft, false, before, false},
      {"shift-left on a header cell", 0, 3, g::kButtonLeft, true, before, false},
      {"left outside the cells", -1, -1, g::kButtonLeft, false, before, false},
      {"right on a data cell", 7, 5, g::kButtonRight, false, before, false},
      {"middle on a data cell", 7, 5, g::kButtonMiddle, false, before, false},
  };
  for (const auto& c : cases) {
    Pointed grid(c.row < 0 ? 10 : 20);
    Select(grid.model, before);
    const g::Point p = c.row < 0 ? g::Point{100, 290} : grid.At(c.row, c.col);
    const g::Cell shown = grid.pointer.Press(grid.Geometry(), p, c.button, c.shift);
    EXPECT_EQ(SelOf(grid.model), c.expected) << c.name;
    EXPECT_EQ(grid.model.MouseRow(), c.row) << c.name;
    EXPECT_EQ(grid.model.MouseCol(), c.col) << c.name;
    EXPECT_EQ(grid.pointer.Dragging(), c.drags) << c.name;
    EXPECT_EQ(shown, (c.drags ? g::Cell{c.row, c.col} : g::Cell{})) << c.name;
  }
}

TEST(GridPointer, DragSelectsARectangle) {
  Pointed grid;
  grid.pointer.Press(grid.Geometry(), grid.At(3, 2), g::kButtonLeft, false);
  grid.pointer.Move(grid.Geometry(), grid.At(4, 3), true);
  grid.pointer.Move(grid.Geometry(), grid.At(5, 4), true);
  grid.pointer.Release(grid.Geometry(), grid.At(5, 4), g::kButtonLeft);
  EXPECT_EQ(SelOf(grid.model), (Sel{3, 2, 5, 4}));
  EXPECT_EQ(grid.model.MouseRow(), 5);
  EXPECT_EQ(grid.model.MouseCol(), 4);
  EXPECT_FALSE(grid.pointer.Dragging());

  // Dragging back past the anchor puts the corner above and left of it.
  grid.pointer.Press(grid.Geometry(), grid.At(5, 4), g::kButtonLeft, false);
  grid.pointer.Move(grid.Geometry(), grid.At(2, 1), true);
  grid.pointer.Release(grid.Geometry(), grid.At(2, 1), g::kButtonLeft);
  EXPECT_EQ(SelOf(grid.model), (Sel{5, 4, 2, 1}));

  // Moves without the button held, or after the release, select nothing
  // but still follow the pointer.
  EXPECT_TRUE(grid.pointer.Move(grid.Geometry(), grid.At(8, 7), false).IsNone());
  EXPECT_TRUE(grid.pointer.Move(grid.Geometry(), grid.At(9, 7), true).IsNone());
  EXPECT_EQ(SelOf(grid.model), (Sel{5, 4, 2, 1}));
  EXPECT_EQ(grid.model.MouseRow(), 9);
}

// A press that leaves the selection alone anchors no drag, so a drag with
// the right button, or from the header row, selects nothing.
TEST(GridPointer, OnlyALeftPressOnADataRowAnchorsADrag) {
  Pointed grid;
  Select(grid.model, {2, 2, 4, 4});
  grid.pointer.Press(grid.Geometry(), grid.At(7, 6), g::kButtonLeft, false);
  grid.pointer.Press(grid.Geometry(), grid.At(7, 6), g::kButtonRight, false);
  grid.pointer.Move(grid.Geometry(), grid.At(9, 7), true);
  EXPECT_EQ(SelOf(grid.model), (Sel{7, 6, 7, 6}));
  grid.pointer.Press(grid.Geometry(), grid.At(0, 3), g::kButtonLeft, false);
  grid.pointer.Move(grid.Geometry(), grid.At(9, 7), true);
  EXPECT_EQ(SelOf(grid.model), (Sel{7, 6, 7, 6}));
  // Releasing another button does not end a left drag.
  grid.pointer.Press(grid.Geometry(), grid.At(3, 3), g::kButtonLeft, false);
  grid.pointer.Release(grid.Geometry(), grid.At(3, 3), g::kButtonRight);
  grid.pointer.Move(grid.Geometry(), grid.At(5, 5), true);
  EXPECT_EQ(SelOf(grid.model), (Sel{3, 3, 5, 5}));
}

// Each move beyond the bottom edge reaches one row further and scrolls it in;
// above the data rows, one row back; never into the header row.
TEST(GridPointer, DragPastTheEdgeScrolls) {
  Pointed grid(100);
  const int lastVisible = 14;
  grid.pointer.Press(grid.Geometry(), grid.At(2, 2), g::kButtonLeft, false);
  const g::Point below{grid.At(2, 2).x, 320};
  grid.Show(grid.pointer.Move(grid.Geometry(), below, true));
  EXPECT_EQ(SelOf(grid.model), (Sel{2, 2, lastVisible + 1, 2}));
  EXPECT_EQ(grid.scroll.row, 1);
  grid.Show(grid.pointer.Move(grid.Geometry(), below, true));
  EXPECT_EQ(grid.model.RowSel(), lastVisible + 2);
  EXPECT_EQ(grid.scroll.row, 2);
  const g::Point onHeader{grid.At(0, 2).x, 10};
  grid.Show(grid.pointer.Move(grid.Geometry(), onHeader, true));
  EXPECT_EQ(grid.model.RowSel(), 2);  // the first visible row was 3
  EXPECT_EQ(grid.scroll.row, 1);
  grid.Show(grid.pointer.Move(grid.Geometry(), onHeader, true));
  EXPECT_EQ(grid.model.RowSel(), 1);
  EXPECT_EQ(grid.scroll.row, 0);
  grid.Show(grid.pointer.Move(grid.Geometry(), onHeader, true));
  EXPECT_EQ(grid.model.RowSel(), 1);
  // Sideways: beyond the right edge one column further each move.
  const g::Point right{700, grid.At(1, 1).y};
  grid.Show(grid.pointer.Move(grid.Geometry(), right, true));
  EXPECT_EQ(SelOf(grid.model), (Sel{2, 2, 1, 8}));
  EXPECT_EQ(grid.scroll.x, 80);
  grid.Show(grid.pointer.Move(grid.Geometry(), right, true));
  EXPECT_EQ(grid.model.ColSel(), 9);
  EXPECT_EQ(grid.scroll.x, 160);
  grid.Show(grid.pointer.Move(grid.Geometry(), right, true));  // the last column
  EXPECT_EQ(grid.model.ColSel(), 9);
}

TEST(GridPointer, SecondPressOfADoubleClick) {
  struct Case {
    const char* name;
    int row, col;
    Sel expected;
  };
  const Case cases[] = {
      {"data cell", 4, 3, {4, 3, 4, 3}},
      {"row-number cell", 6, 0, {6, 0, 6, 0}},
      // Header presses leave the selection to the handlers.
      {"header cell", 0, 2, {9, 1, 9, 1}},
  };
  for (const auto& c : cases) {
    Pointed grid;
    grid.pointer.Press(grid.Geometry(), grid.At(c.row, c.col), g::kButtonLeft, false);
    grid.pointer.Release(grid.Geometry(), grid.At(c.row, c.col), g::kButtonLeft);
    // The first click's handlers may move the selection; the second press
    // puts the current cell back under the pointer.
    grid.model.SetRow(9);
    grid.model.SetCol(1);
    grid.pointer.DoublePress(grid.Geometry(), grid.At(c.row, c.col), false);
    EXPECT_EQ(SelOf(grid.model), c.expected) << c.name;
    EXPECT_EQ(grid.model.MouseRow(), c.row) << c.name;
  }
}

// Scrolled far down a large queue, a press hits the row under the pointer
// and the fixed cells stay where they are.
TEST(GridPointer, PressInAScrolledHugeGrid) {
  Pointed grid(20002);
  grid.scroll = grid.Geometry().ScrollToShow(10000, 9);
  grid.pointer.Press(grid.Geometry(), grid.At(10000, 9), g::kButtonLeft, false);
  EXPECT_EQ(SelOf(grid.model), (Sel{10000, 9, 10000, 9}));
  grid.pointer.Press(grid.Geometry(), {grid.At(0, 9).x, 10}, g::kButtonRight, false);
  EXPECT_EQ(grid.model.MouseRow(), 0);
  EXPECT_EQ(grid.model.MouseCol(), 9);
  grid.pointer.Press(grid.Geometry(), {10, grid.At(9999, 9).y}, g::kButtonRight, false);
  EXPECT_EQ(grid.model.MouseRow(), 9999);
  EXPECT_EQ(grid.model.MouseCol(), 0);
}

}  // namespace

// ---- The control's event arguments ----------------------------------------------

namespace {

TEST(ShiftState, EachModifierItsOwnBit) {
  struct Case {
    bool shift, ctrl, alt;
    int expected;
  };
  const Case cases[] = {{false, false, false, 0}, {true, false, false, 1},
                        {false, true, false, 2},  {false, false, true, 4},
                        {true, true, false, 3},   {true, false, true, 5},
                        {false, true, true, 6},   {true, true, true, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(g::ShiftState(c.shift, c.ctrl, c.alt), c.expected)
        << c.shift << c.ctrl << c.alt;
  }
}

TEST(ButtonsHeld, EachButtonItsOwnBit) {
  struct Case {
    bool left, right, middle;
    int expected;
  };
  const Case cases[] = {{false, false, false, 0}, {true, false, false, g::kButtonLeft},
                        {false, true, false, g::kButtonRight},
                        {false, false, true, g::kButtonMiddle}, {true, true, false, 3},
                        {true, true, true, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(g::ButtonsHeld(c.left, c.right, c.middle), c.expected)
        << c.left << c.right << c.middle;
  }
}

// Only the second press of a left double-click raises DblClick; a right or
// middle double-click must still open its popup with MouseDown.
TEST(EventOfPress, DblClickOnlyForTheLeftButtonsSecondPress) {
  using E = g::PressEvent;
  struct Case {
    int button;
    bool second;
    E expected;
  };
  const Case cases[] = {{g::kButtonLeft, false, E::kMouseDown},
                        {g::kButtonLeft, true, E::kDblClick},
                        {g::kButtonRight, false, E::kMouseDown},
                        {g::kButtonRight, true, E::kMouseDown},
                        {g::kButtonMiddle, false, E::kMouseDown},
                        {g::kButtonMiddle, true, E::kMouseDown}};
  for (const Case& c : cases) {
    EXPECT_EQ(g::EventOfPress(c.button, c.second), c.expected) << c.button << c.second;
  }
}

}  // namespace
