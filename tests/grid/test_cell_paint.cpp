// Which cells show the selection highlight and where a cell's picture goes.
#include "grid/cell_paint.h"

#include <gtest/gtest.h>

#include "geometry_printers.h"


namespace {

namespace g = sorvane::grid;

TEST(PictureTarget, Table) {
  // The cell starts at x 10, y 20, and is 79 wide and 19 high; centring a 10-pixel picture gives x
  // 10 + (79 - 10) / 2 = 44 and y 20 + (19 - 10) / 2 = 24.
  const g::Rect cell{10, 20, 79, 19};  // a cell without its grid lines
  struct Case {
    const char* name;
    g::Size picture;
    int alignment;
    g::Rect target;
  };
  // In these cases alignment / 3 picks left, centre or right and alignment % 3 picks top, centre
  // or bottom; an oversized picture shrinks keeping its shape, so 200 x 10 becomes 79 x 3 (10 * 79
  // / 200 rounded down), placed at y 20 + (19 - 3) / 2 = 28.
  const Case cases[] = {
      {"0 left top", {10, 10}, 0, {10, 20, 10, 10}},
      {"1 left centre", {10, 10}, 1, {10, 24, 10, 10}},
      {"2 left bottom", {10, 10}, 2, {10, 29, 10, 10}},
      {"3 centre top", {10, 10}, 3, {44, 20, 10, 10}},
      {"4 centre centre", {10, 10}, 4, {44, 24, 10, 10}},
      {"5 centre bottom", {10, 10}, 5, {44, 29, 10, 10}},
      {"6 right top", {10, 10}, 6, {79, 20, 10, 10}},
      {"7 right centre (the flag icon)", {10, 10}, 7, {79, 24, 10, 10}},
      {"8 right bottom", {10, 10}, 8, {79, 29, 10, 10}},
      {"9 stretches", {10, 10}, 9, cell},
      {"9 stretches a big one too", {300, 300}, 9, cell},
      {"unknown alignments are 1", {10, 10}, 10, {10, 24, 10, 10}},
      {"negative alignments are 1", {10, 10}, -1, {10, 24, 10, 10}},
      {"too tall shrinks to the height", {64, 64}, 7, {70, 20, 19, 19}},
      {"too wide shrinks to the width", {200, 10}, 7, {10, 28, 79, 3}},
      {"exactly the cell stays", {79, 19}, 4, cell},
      {"no width: the whole cell", {0, 30}, 7, cell},
      {"no area, fits: stays empty", {0, 0}, 0, {10, 20, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(g::PictureTarget(cell, c.picture, c.alignment), c.target) << c.name;
}

TEST(HighlightedCells, DataCellsOfASelectionOfMoreThanOneCell) {
  struct Case {
    const char* name;
    int row, col, rowSel, colSel;
    bool empty;
    int top, bottom, left, right;
  };
  // Each case gives row, col, rowSel, colSel with one fixed row and column; corners are put in
  // order and clipped to data cells, so 0,0 to 3,3 covers rows and columns 1..3, while a selection
  // inside the fixed column or header, or of one cell, highlights nothing.
  const Case cases[] = {
      {"a block", 4, 3, 2, 2, false, 2, 4, 2, 3},
      {"from the corner cell", 0, 0, 3, 3, false, 1, 3, 1, 3},
      {"along column 0", 2, 0, 6, 0, true, 0, 0, 0, 0},
      {"within the header row", 0, 1, 0, 5, true, 0, 0, 0, 0},
      {"the current cell alone", 3, 3, 3, 3, true, 0, 0, 0, 0},
      {"two cells", 3, 3, 3, 4, false, 3, 3, 3, 4},
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid(12, 10, 1, 1);
    grid.SetRow(c.row);
    grid.SetCol(c.col);
    grid.SetRowSel(c.rowSel);
    grid.SetColSel(c.colSel);
    const g::SelectionRect cells = g::HighlightedCells(grid);
    // A rectangle can keep its rows yet lose every column to the clip, so left past right also
    // counts as empty.
    const bool empty = cells.Empty() || cells.left > cells.right;
    EXPECT_EQ(empty, c.empty) << c.name;
    int highlighted = 0;
    // Asks IsHighlighted about every cell of the grid, fixed ones included, so it must agree cell
    // for cell with the rectangle whose area is checked below.
    for (int r = 0; r < grid.Rows(); ++r)
      for (int col = 0; col < grid.Cols(); ++col) highlighted += g::IsHighlighted(grid, r, col);
    if (c.empty) {
      EXPECT_EQ(highlighted, 0) << c.name;
      continue;
    }
    EXPECT_EQ(cells.top, c.top) << c.name;
    EXPECT_EQ(cells.bottom, c.bottom) << c.name;
    EXPECT_EQ(cells.left, c.left) << c.name;
    EXPECT_EQ(cells.right, c.right) << c.name;
    EXPECT_EQ(highlighted, (c.bottom - c.top + 1) * (c.right - c.left + 1)) << c.name;
    EXPECT_TRUE(g::IsHighlighted(grid, c.top, c.left)) << c.name;
    EXPECT_TRUE(g::IsHighlighted(grid, c.bottom, c.right)) << c.name;
  }
}

}  // namespace
