// The paint plan both windows follow: the four areas with their clips, spans,
// fills and highlight, the grid lines, each cell's boxes and colour role, and
// the focus frame clipped to the area of the current cell.
#include "grid/paint_plan.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry_printers.h"
#include "shown_grid.h"
#include "grid/grid_style.h"

namespace {

using namespace grid_test;

// The view is 400 x 300 with 80-pixel columns and 20-pixel rows. Each area's cells rectangle may
// start left of or run past its clip, like the body's, which starts at x 50 (80 minus the 30
// scrolled pixels) under a clip from x 80. The clip trims the partly scrolled column.
TEST(PaintPlan, FourAreasOwnTheirPartOfTheViewport) {
  Shown shown(100);
  const g::GridGeometry geometry = shown.At({5, 30});
  const g::PaintPlan plan = g::PlanPaint(shown.model, geometry);
  struct Want {
    const char* name;
    g::Rect clip;
    g::Span rows, cols;
    bool fixed;
    g::Rect cells;
  };
  // Scrolled 5 rows down and 30 pixels right: rows 6.., columns 1 from x 50.
  const Want want[] = {
      {"body", {80, 20, 320, 280}, {6, 19}, {1, 5}, false, {50, 20, 400, 280}},
      {"top", {80, 0, 320, 20}, {0, 0}, {1, 5}, true, {50, 0, 400, 20}},
      {"left", {0, 20, 80, 280}, {6, 19}, {0, 0}, true, {0, 20, 80, 280}},
      {"corner", {0, 0, 80, 20}, {0, 0}, {0, 0}, true, {0, 0, 80, 20}},
  };
  // The plan lists its areas in a fixed order: body, top, left, corner. The expected table follows
  // it, so index i pairs them.
  for (int i = 0; i < 4; ++i) {
    const g::PaintArea& area = plan.areas[i];
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(area.clip, want[i].clip);
    EXPECT_EQ(area.rows, want[i].rows);
    EXPECT_EQ(area.cols, want[i].cols);
    EXPECT_EQ(area.fixed, want[i].fixed);
    EXPECT_EQ(area.cells, want[i].cells);
    EXPECT_TRUE(area.Painted());
  }
}

// Only the body shows the highlight; a grid with no data row paints no body.
TEST(PaintPlan, HighlightOnlyInTheBodyAndEmptyAreasUnpainted) {
  Shown shown(100);
  shown.model.SetRow(2);
  shown.model.SetCol(0);
  shown.model.SetRowSel(4);
  shown.model.SetColSel(2);
  g::PaintPlan plan = g::PlanPaint(shown.model, shown.At());
  // The selection spans columns 0 to 2, yet the body's highlight starts at x 80, column 1. It
  // covers rows 2 to 4 as 60 pixels from y 40, so the fixed column 0 gets no highlight.
  EXPECT_EQ(plan.areas[0].highlight, (g::Rect{80, 40, 160, 60}));
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(plan.areas[i].highlight.Empty()) << i;

  // With only the header row, the areas holding data rows (body and left) are not painted. The top
  // row and corner still are.
  Shown headerOnly(1);
  plan = g::PlanPaint(headerOnly.model, headerOnly.At());
  EXPECT_FALSE(plan.areas[0].Painted());
  EXPECT_TRUE(plan.areas[1].Painted());
  EXPECT_FALSE(plan.areas[2].Painted());
  EXPECT_TRUE(plan.areas[3].Painted());
  EXPECT_TRUE(g::GridLines(headerOnly.At(), plan.areas[0]).empty());
}

TEST(PaintPlan, FocusFrameInsideTheCurrentCellClippedToItsArea) {
  struct Case {
    const char* name;
    int row, col;
    g::ScrollPos scroll;
    g::Rect focus, clip;
  };
  // The frame sits one pixel inside the cell and is 3 pixels smaller each way (80 - 3 = 77, 20 - 3
  // = 17). When scrolled 5 rows, row 3's top is 60 - 100 = -40, so the frame starts at -39 and
  // only the body clip hides it.
  const Case cases[] = {
      {"data cell", 3, 2, {}, {161, 61, 77, 17}, {80, 20, 320, 280}},
      {"header cell", 0, 2, {}, {161, 1, 77, 17}, {80, 0, 320, 20}},
      {"row number", 3, 0, {}, {1, 61, 77, 17}, {0, 20, 80, 280}},
      {"corner", 0, 0, {}, {1, 1, 77, 17}, {0, 0, 80, 20}},
      {"scrolled under the header row", 3, 2, {5, 0}, {161, -39, 77, 17}, {80, 20, 320, 280}},
  };
  for (const Case& c : cases) {
    Shown shown(100);
    shown.model.SetRow(c.row);
    shown.model.SetCol(c.col);
    const g::PaintPlan plan = g::PlanPaint(shown.model, shown.At(c.scroll));
    EXPECT_EQ(plan.focus, c.focus) << c.name;
    EXPECT_EQ(plan.focusClip, c.clip) << c.name;
  }
}

// Each line ends on the last pixel of its cell: the right edge at left + width - 1 (159, 239), the
// bottom at top + height - 1 (39, 59). Vertical lines come before horizontal ones.
TEST(PaintPlan, GridLinesRunAlongTheRightAndBottomEdgeOfEachCell) {
  Shown shown(3, 3);
  const g::GridGeometry geometry = shown.At();
  const g::PaintPlan plan = g::PlanPaint(shown.model, geometry);
  // Body: rows 1-2, columns 1-2 at x 80..240, y 20..60.
  EXPECT_EQ(g::GridLines(geometry, plan.areas[0]),
            (std::vector<g::Line>{{159, 20, 159, 59}, {239, 20, 239, 59},
                                  {80, 39, 239, 39}, {80, 59, 239, 59}}));
  // Corner: one cell.
  EXPECT_EQ(g::GridLines(geometry, plan.areas[3]),
            (std::vector<g::Line>{{79, 0, 79, 19}, {0, 19, 79, 19}}));
}

TEST(PaintPlan, CellBoxesRoleAndAlignment) {
  Shown shown(10, 4);
  // Column 1 ("Size") is right-aligned. Column 3, which the format string does not reach, reads as
  // left-aligned in the cases below.
  shown.model.SetFormatString("<Nr|>Size|<Name|");
  shown.model.SetRow(2);
  shown.model.SetCol(1);
  shown.model.SetRowSel(3);
  shown.model.SetColSel(2);
  const g::GridGeometry geometry = shown.At();
  struct Case {
    int row, col;
    g::TextRole role;
    bool right;
  };
  // Row 0 and column 0 get the fixed role. Cells in the selection (rows 2 to 3, columns 1 to 2)
  // are highlighted, and the rest are normal.
  const Case cases[] = {
      {0, 1, g::TextRole::kFixed, true},       {2, 0, g::TextRole::kFixed, false},
      {2, 1, g::TextRole::kHighlighted, true}, {3, 2, g::TextRole::kHighlighted, false},
      {4, 1, g::TextRole::kNormal, true},      {1, 3, g::TextRole::kNormal, false},
  };
  for (const Case& c : cases) {
    const g::CellPlan cell = g::PlanCell(shown.model, geometry, c.row, c.col);
    EXPECT_EQ(cell.role, c.role) << c.row << "," << c.col;
    EXPECT_EQ(cell.rightAligned, c.right) << c.row << "," << c.col;
  }
  const g::CellPlan cell = g::PlanCell(shown.model, geometry, 2, 1);
  // The text box keeps the inner box's height and is narrowed by the margin on both sides.
  EXPECT_EQ(cell.inner, (g::Rect{80, 40, 79, 19}));  // without the grid lines
  EXPECT_EQ(cell.text, (g::Rect{80 + g::kTextMargin, 40, 79 - 2 * g::kTextMargin, 19}));
}

TEST(GridStyle, ButtonIconFillsTheButtonBetween8And16) {
  // Both 17 x 25 and 25 x 17 give 13, so the smaller side decides. Sides of 10 or less give 8, and
  // sides of 25 or more stop at 16.
  const int cases[][3] = {{25, 25, 16}, {17, 25, 13}, {25, 17, 13}, {10, 40, 8}, {0, 0, 8},
                          {100, 100, 16}};
  for (const auto& c : cases) EXPECT_EQ(g::ButtonIconSide(c[0], c[1]), c[2]) << c[0] << "x" << c[1];
}

}  // namespace
