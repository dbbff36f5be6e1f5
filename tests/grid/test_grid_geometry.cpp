// Where cells stand on the viewport: column edges, cell rectangles, hit
// testing, the drag target, visible spans, scroll ranges and scrolling a
// cell into view, with the fixed row and column kept in place.
#include "grid/grid_geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry_printers.h"
#include "shown_grid.h"

namespace {

using namespace grid_test;

// Each edge is the running sum of widths in pixels, twips divided by twips per pixel and rounded
// per column: at 15, 372 gives 25 and 992 gives 66 (edge 91), -1 gives 64 (edge 155), 0 adds
// nothing, 3100 gives 207 (edge 362) and 7 gives 0. At 12 they give 31, 83, 80, 0, 258, 1. There
// is one edge per column plus the left edge 0, so no columns give {0}.
TEST(ColumnEdges, FromTwipsWithTheDefaultForUnsetColumns) {
  g::FlexGridModel model(2, 6, 1, 1);
  const int twips[] = {372, 992, -1, 0, 3100, 7};
  for (int c = 0; c < 6; ++c) model.SetColWidth(c, twips[c]);
  EXPECT_EQ(g::ColumnEdges(model, 15), (std::vector<int>{0, 25, 91, 155, 155, 362, 362}));
  EXPECT_EQ(g::ColumnEdges(model, 12), (std::vector<int>{0, 31, 114, 194, 194, 452, 453}));
  EXPECT_EQ(g::ColumnEdges(g::FlexGridModel(2, 0, 0, 0), 15), std::vector<int>{0});
}

TEST(GridGeometry, CellRectKeepsFixedCellsInPlace) {
  struct Case {
    const char* name;
    g::ScrollPos scroll;
    int row, col;
    g::Rect rect;
  };
  // Cells are 80 by 20 pixels; ScrollPos is rows scrolled, then pixels scrolled sideways: at {5,
  // 30} cell (7, 3) moves from (240, 140) to (240 - 30, 140 - 5 * 20) = (210, 40). Row 0 stays at
  // the top and column 0 at the left; cells outside the grid give an empty rect.
  const Case cases[] = {
      {"corner", {}, 0, 0, {0, 0, 80, 20}},
      {"first data cell", {}, 1, 1, {80, 20, 80, 20}},
      {"data cell", {}, 7, 3, {240, 140, 80, 20}},
      {"corner scrolled", {5, 30}, 0, 0, {0, 0, 80, 20}},
      {"header scrolled sideways only", {5, 30}, 0, 3, {210, 0, 80, 20}},
      {"row number scrolled up only", {5, 30}, 7, 0, {0, 40, 80, 20}},
      {"data cell scrolled", {5, 30}, 7, 3, {210, 40, 80, 20}},
      {"scrolled out above", {5, 30}, 3, 3, {210, -40, 80, 20}},
      {"row past the end", {}, 20, 1, {}},
      {"column past the end", {}, 1, 10, {}},
      {"negative", {}, -1, 1, {}},
  };
  // 20 rows of 10 columns, so row 20 and column 10 are the first past the end.
  const Shown grid(20);
  for (const auto& c : cases)
    EXPECT_EQ(grid.At(c.scroll).CellRect(c.row, c.col), c.rect) << c.name;
}

TEST(GridGeometry, CellAtIsTheCellUnderThePointer) {
  struct Case {
    const char* name;
    int rows, cols;
    g::ScrollPos scroll;
    g::Point p;
    g::Cell cell;
  };
  // Scrolled {100, 50}: y 45 is 25 pixels into the data rows, row 1 + 100 + 25 / 20 = 102, and x
  // 200 is content x 250, column 3. x 79 stays column 0 even with scrolled content behind it.
  // Points outside the 400 by 300 viewport or past the last row or column give no cell.
  const Case cases[] = {
      {"corner", 20, 10, {}, {5, 5}, {0, 0}},
      {"first data cell", 20, 10, {}, {85, 25}, {1, 1}},
      {"last pixel of the header", 20, 10, {}, {85, 19}, {0, 1}},
      {"last pixel of column 0", 20, 10, {}, {79, 25}, {1, 0}},
      {"column 1 starts", 20, 10, {}, {80, 25}, {1, 1}},
      {"bottom right pixel", 20, 10, {}, {399, 299}, {14, 4}},
      {"right of the viewport", 20, 10, {}, {400, 10}, {}},
      {"below the viewport", 20, 10, {}, {10, 300}, {}},
      {"left of the viewport", 20, 10, {}, {-1, 10}, {}},
      {"above the viewport", 20, 10, {}, {10, -1}, {}},
      {"below the last row", 10, 10, {}, {90, 250}, {}},
      {"header past the last column", 20, 3, {}, {300, 10}, {}},
      {"data row past the last column", 20, 3, {}, {300, 30}, {}},
      {"fixed corner while scrolled", 1000, 10, {100, 50}, {10, 10}, {0, 0}},
      {"header while scrolled", 1000, 10, {100, 50}, {85, 10}, {0, 1}},
      {"row number while scrolled", 1000, 10, {100, 50}, {79, 30}, {101, 0}},
      {"data cell while scrolled", 1000, 10, {100, 50}, {200, 45}, {102, 3}},
      {"scrolled content behind column 0 stays column 0", 1000, 10, {100, 50}, {79, 45},
       {102, 0}},
      {"last row scrolled in", 200000, 10, {199985, 400}, {390, 299}, {199999, 9}},
  };
  for (const auto& c : cases) {
    const Shown grid(c.rows, c.cols);
    EXPECT_EQ(grid.At(c.scroll).CellAt(c.p), c.cell) << c.name;
  }
}

TEST(GridGeometry, DragTargetReachesOneBeyondTheView) {
  struct Case {
    const char* name;
    int rows;
    int currentCol;
    g::ScrollPos scroll;
    g::Point p;
    g::Cell cell;
  };
  // Points past the view pick the first cell beyond it: unscrolled rows 1 to 14 show, so below
  // gives 15, and columns 1 to 4 show, so right gives 5. On or above the header it picks the row
  // before the first visible, but never row 0; on column 0 the column before the first visible,
  // and column 0 only when the current column is 0. Results stop at the last row and column.
  const Case cases[] = {
      {"inside a cell", 100, 2, {}, {250, 105}, {5, 3}},
      {"below the viewport: the row after the last visible", 100, 2, {}, {170, 320}, {15, 2}},
      {"below, scrolled", 100, 2, {1, 0}, {170, 320}, {16, 2}},
      {"on the header: the row before the first visible", 100, 2, {2, 0}, {170, 10}, {2, 2}},
      {"on the header unscrolled: never the header", 100, 2, {}, {170, 10}, {1, 2}},
      {"far above", 100, 2, {2, 0}, {170, -500}, {2, 2}},
      {"below the last row", 10, 2, {}, {170, 320}, {9, 2}},
      {"right of the viewport: the column after", 100, 2, {}, {500, 30}, {1, 5}},
      {"right, scrolled", 100, 2, {0, 80}, {500, 30}, {1, 6}},
      {"on column 0: the column before the first visible", 100, 2, {0, 80}, {10, 30}, {1, 1}},
      {"on column 0 unscrolled: not column 0", 100, 2, {}, {10, 30}, {1, 1}},
      {"on column 0 from a current cell in column 0", 100, 0, {}, {10, 30}, {1, 0}},
      {"far right, last column", 100, 2, {0, 400}, {2000, 30}, {1, 9}},
  };
  for (const auto& c : cases) {
    Shown grid(c.rows);
    // The current column matters only for points over column 0.
    grid.model.SetCol(c.currentCol);
    EXPECT_EQ(grid.At(c.scroll).DragTarget(c.p), c.cell) << c.name;
  }
}

TEST(GridGeometry, DragTargetNeedsADataCell) {
  // Only a header row, or only one column, leaves no data cell, so there is no target.
  EXPECT_TRUE(Shown(1).At().DragTarget({100, 100}).IsNone());
  EXPECT_TRUE(Shown(10, 1).At().DragTarget({100, 100}).IsNone());
}

TEST(GridGeometry, VisibleSpans) {
  struct Case {
    const char* name;
    int rows, cols;
    g::ScrollPos scroll;
    g::Size viewport;
    g::Span visibleRows, visibleCols;
  };
  // Rows: 280 pixels under the header hold 14 rows of 20, and a partial row counts, so 270 pixels
  // still give 14. Columns: 320 pixels beside column 0 hold 1 to 4, and one more pixel shows part
  // of 5. Scrolled 50 pixels, column 1 is still partly visible, so 1 to 5; scrolled 80 it is gone,
  // so 2 to 5.
  const Case cases[] = {
      {"unscrolled", 100, 10, {}, kViewport, {1, 14}, {1, 4}},
      {"a partial last row counts", 100, 10, {}, {400, 290}, {1, 14}, {1, 4}},
      {"a partial last column counts", 100, 10, {}, {401, 300}, {1, 14}, {1, 5}},
      {"scrolled", 100, 10, {5, 50}, kViewport, {6, 19}, {1, 5}},
      {"scrolled by whole columns", 100, 10, {5, 80}, kViewport, {6, 19}, {2, 5}},
      {"fewer rows and columns than room", 10, 3, {}, kViewport, {1, 9}, {1, 2}},
      {"room for the header only", 100, 10, {}, {400, 20}, {}, {1, 4}},
      {"room for column 0 only", 100, 10, {}, {80, 300}, {1, 14}, {}},
  };
  for (const auto& c : cases) {
    const Shown grid(c.rows, c.cols);
    const g::GridGeometry geometry = grid.At(c.scroll, c.viewport);
    // Empty spans are checked with Empty() rather than compared field by field.
    if (c.visibleRows.Empty()) EXPECT_TRUE(geometry.VisibleRows().Empty()) << c.name;
    else EXPECT_EQ(geometry.VisibleRows(), c.visibleRows) << c.name;
    if (c.visibleCols.Empty()) EXPECT_TRUE(geometry.VisibleCols().Empty()) << c.name;
    else EXPECT_EQ(geometry.VisibleCols(), c.visibleCols) << c.name;
  }
}

TEST(GridGeometry, ScrollRangesAndPage) {
  struct Case {
    const char* name;
    int rows, cols;
    g::Size viewport;
    g::ScrollRanges ranges;
  };
  // Fields in order: largest row scroll, rows per page, largest sideways pixel scroll, pixels per
  // page. With 100 rows, 99 data rows less a page of 14 leaves 85; ten 80-pixel columns are 800
  // wide, less column 0 and 320 visible pixels leaves 400. A viewport 30 high still pages one row,
  // giving 98; with no room beside column 0 the page is 1 pixel and all 720 scroll.
  const Case cases[] = {
      {"larger than the view", 100, 10, kViewport, {85, 14, 400, 320}},
      {"fits", 10, 4, kViewport, {0, 14, 0, 320}},
      {"exactly one page of rows", 15, 10, kViewport, {0, 14, 400, 320}},
      {"one row more than a page", 16, 10, kViewport, {1, 14, 400, 320}},
      {"header only", 1, 10, kViewport, {0, 14, 400, 320}},
      {"a page is at least one row", 100, 10, {400, 30}, {98, 1, 400, 320}},
      {"no room beside column 0", 100, 10, {60, 300}, {85, 14, 720, 1}},
      {"a huge queue", 200001, 10, kViewport, {199986, 14, 400, 320}},
  };
  for (const auto& c : cases) {
    const Shown grid(c.rows, c.cols);
    const g::GridGeometry geometry = grid.At({}, c.viewport);
    EXPECT_EQ(geometry.Ranges(), c.ranges) << c.name;
    EXPECT_EQ(geometry.PageRows(), c.ranges.rowPage) << c.name;
  }
}

TEST(GridGeometry, ScrollToShowMovesTheLeast) {
  struct Case {
    const char* name;
    g::ScrollPos from;
    int row, col;
    g::ScrollPos to;
  };
  // Below, row 50 becomes the last of 14 whole rows, so the first is 37 and the scroll 36; above,
  // row 5 becomes the first, scroll 4. Column 5 spans content 400 to 480, so its left edge at x 80
  // needs 320. A row number or header cell scrolls only the other way; a start beyond the ranges,
  // {500, 9000}, comes back as {85, 400}.
  const Case cases[] = {
      {"already visible", {}, 5, 2, {0, 0}},
      {"below: it becomes the last whole row", {}, 50, 2, {36, 0}},
      {"the last row and column", {}, 99, 9, {85, 400}},
      {"above: it becomes the first row", {36, 400}, 5, 1, {4, 0}},
      {"a partly hidden column shows whole", {36, 400}, 40, 5, {36, 320}},
      {"fixed cells need no scrolling", {36, 400}, 0, 0, {36, 400}},
      {"a row number scrolls vertically only", {36, 400}, 70, 0, {56, 400}},
      {"a header cell scrolls sideways only", {36, 400}, 0, 1, {36, 0}},
      {"outside the grid: no scrolling", {36, 400}, 100, 10, {36, 400}},
      {"negative: no scrolling", {36, 400}, -1, -1, {36, 400}},
      {"a stale position is brought into range", {500, 9000}, 0, 0, {85, 400}},
  };
  const Shown grid(100);
  for (const auto& c : cases) {
    const g::ScrollPos to = grid.At(c.from).ScrollToShow(c.row, c.col);
    EXPECT_EQ(to, c.to) << c.name;
    // Only data cells are checked for lying wholly in the scrolling part, right of column 0 and
    // below the header.
    if (c.row < 1 || c.row >= 100 || c.col < 1 || c.col >= 10) continue;
    const g::Rect shown = grid.At(to).CellRect(c.row, c.col);
    EXPECT_TRUE(shown.left >= 80 && shown.Right() <= 400 && shown.top >= 20 &&
                shown.Bottom() <= 300)
        << c.name << " shows " << shown;  // within the scrolling part of the view
  }
}

// Wider than the view: the column's left edge shows.
TEST(GridGeometry, ScrollToShowAWideColumnShowsItsLeftEdge) {
  Shown grid(100);
  // At the grid's 15 twips per pixel, wider than the 320 pixels beside column 0.
  grid.model.SetColWidth(3, 12000);  // 800 pixels
  // The edges are set again from the model so the new width takes effect.
  grid.edges = g::ColumnEdges(grid.model, kTpp);
  // Column 3 starts at content x 240; placing it at x 80 needs a scroll of 160, from the left or
  // from beyond.
  EXPECT_EQ(grid.At().ScrollToShow(1, 3), (g::ScrollPos{0, 160}));
  EXPECT_EQ(grid.At({0, 600}).ScrollToShow(1, 3), (g::ScrollPos{0, 160}));
}

TEST(GridGeometry, HighlightRectCoversTheSelectedDataCellsInView) {
  struct Case {
    const char* name;
    int row, col, rowSel, colSel;
    g::ScrollPos scroll;
    g::Rect rect;
  };
  // Rows 2 to 4 and columns 2 to 3 give x 160, y 40, 160 by 60. From the corner only data rows and
  // columns 1 to 3 count. Just the current cell, or a selection within the header, gives none.
  // Scrolled 10 rows, rows 2 to 40 clip to visible 11 to 24, from y 20 down 280 pixels.
  const Case cases[] = {
      {"a block", 4, 3, 2, 2, {}, {160, 40, 160, 60}},
      {"from the corner cell: data cells only", 0, 0, 3, 3, {}, {80, 20, 240, 60}},
      {"the current cell alone: none", 3, 3, 3, 3, {}, {}},
      {"clipped to the visible rows", 2, 2, 40, 2, {10, 0}, {160, 20, 80, 280}},
      {"scrolled out of view", 2, 2, 4, 3, {10, 0}, {}},
      {"within the header row: none", 0, 1, 0, 5, {}, {}},
  };
  for (const auto& c : cases) {
    Shown shown(100);
    shown.model.SetRow(c.row);
    shown.model.SetCol(c.col);
    shown.model.SetRowSel(c.rowSel);
    shown.model.SetColSel(c.colSel);
    const g::GridGeometry geometry = shown.At(c.scroll);
    // Passing the visible spans keeps the rect to what the viewport shows.
    const g::Rect rect = geometry.HighlightRect(geometry.VisibleRows(), geometry.VisibleCols());
    if (c.rect.Empty()) EXPECT_TRUE(rect.Empty()) << c.name << " gave " << rect;
    else EXPECT_EQ(rect, c.rect) << c.name;
  }
}

}  // namespace
