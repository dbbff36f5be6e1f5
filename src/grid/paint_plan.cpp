/*
 * Splits the viewport into four areas: the scrolled body, the band over the fixed rows, the band
 * of fixed columns and the corner. Each area gets its clip, its rows and columns, their pixel
 * extent and, for the body only, the highlight. PlanPaint also places the focus rectangle and
 * clips it to the area holding the current cell. GridLines gives an area's one-pixel lines at each
 * cell's right and bottom edge. PlanCell gives one cell's inner and text rectangles, its text role
 * and its alignment.
 */
#include "grid/paint_plan.h"

#include <algorithm>

#include "grid/cell_paint.h"
#include "grid/grid_style.h"

namespace sorvane::grid {
namespace {

// The extent of the cells rows x cols; the spans must not be empty.
Rect Extent(const GridGeometry& g, Span rows, Span cols) {
  const int top = g.RowTop(rows.first);
  // Bottom and right are exclusive, like Rect's.
  const int bottom = g.RowTop(rows.last) + g.RowHeight();
  const int left = g.ColLeft(cols.first);
  const int right = g.ColLeft(cols.last) + g.ColWidth(cols.last);
  return Rect{left, top, right - left, bottom - top};
}

PaintArea Area(const GridGeometry& g, Rect clip, Span rows, Span cols, bool fixed) {
  PaintArea area{clip, rows, cols, fixed, {}, {}};
  // Painted is checked first because Extent needs spans that are not empty.
  if (!area.Painted()) return area;
  area.cells = Extent(g, rows, cols);
  if (!fixed) area.highlight = g.HighlightRect(rows, cols);
  return area;
}

}  // namespace

PaintPlan PlanPaint(const FlexGridModel& model, const GridGeometry& g) {
  const Size view = g.Viewport();
  const int fw = g.FixedWidth(), fh = g.FixedHeight();
  const Rect body{fw, fh, view.width - fw, view.height - fh};
  const Rect top{fw, 0, view.width - fw, fh};
  const Rect left{0, fh, fw, view.height - fh};
  const Rect corner{0, 0, fw, fh};
  const Span rows = g.VisibleRows(), cols = g.VisibleCols();
  // With no fixed rows this is {0, -1}, an empty span.
  const Span fixedRows{0, std::min(model.FixedRows(), model.Rows()) - 1};
  const Span fixedCols{0, std::min(model.FixedCols(), model.Cols()) - 1};

  PaintPlan plan;
  plan.areas = {Area(g, body, rows, cols, false), Area(g, top, fixedRows, cols, true),
                Area(g, left, rows, fixedCols, true), Area(g, corner, fixedRows, fixedCols, true)};

  const int row = model.Row(), col = model.Col();
  const Rect current = g.CellRect(row, col);
  // A current cell outside the grid gets no focus rectangle.
  if (current.Empty()) return plan;
  const bool fixedRow = row < model.FixedRows(), fixedCol = col < model.FixedCols();
  // Insets the rectangle 1 pixel at the top left and 2 at the bottom right, inside the grid lines:
  // a 64 x 18 cell at (10, 20) gives (11, 21), 61 x 15.
  plan.focus = Rect{current.left + 1, current.top + 1, current.width - 3, current.height - 3};
  // The focus takes the clip of the area its cell lies in, so it never draws over another band.
  plan.focusClip = fixedRow ? (fixedCol ? corner : top) : (fixedCol ? left : body);
  return plan;
}

std::vector<Line> GridLines(const GridGeometry& g, const PaintArea& area) {
  std::vector<Line> lines;
  if (!area.Painted()) return lines;
  const Rect& cells = area.cells;
  for (int c = area.cols.first; c <= area.cols.last; ++c) {
    // Each line is drawn on the last pixel column of its cell and runs the height of the area's
    // cells.
    const int x = g.ColLeft(c) + g.ColWidth(c) - 1;
    lines.push_back(Line{x, cells.top, x, cells.Bottom() - 1});
  }
  for (int r = area.rows.first; r <= area.rows.last; ++r) {
    const int y = g.RowTop(r) + g.RowHeight() - 1;
    lines.push_back(Line{cells.left, y, cells.Right() - 1, y});
  }
  return lines;
}

CellPlan PlanCell(const FlexGridModel& model, const GridGeometry& g, int row, int col) {
  CellPlan plan;
  // The width and height leave out the last pixel, where the grid line is drawn.
  plan.inner = Rect{g.ColLeft(col), g.RowTop(row), g.ColWidth(col) - 1, g.RowHeight() - 1};
  plan.text = Rect{plan.inner.left + kTextMargin, plan.inner.top,
                   plan.inner.width - 2 * kTextMargin, plan.inner.height};
  const bool fixed = row < model.FixedRows() || col < model.FixedCols();
  // Highlighting takes precedence over the fixed role.
  plan.role = IsHighlighted(model, row, col) ? TextRole::kHighlighted
              : fixed                        ? TextRole::kFixed
                                             : TextRole::kNormal;
  plan.rightAligned = model.ColAlignment(col) == Alignment::kRight;
  return plan;
}

}  // namespace sorvane::grid
