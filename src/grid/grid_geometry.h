// Where the grid's cells stand on a front end's viewport: column edges from
// the model's twips widths, rows of one height, the fixed row and column
// that stay in place while the rest scrolls, hit testing, the drag target,
// the visible spans, scroll ranges and scrolling a cell into view. All in
// viewport pixels, y downwards. No toolkit: the Qt widget and the Win32
// window build a GridGeometry per event or paint and only draw and forward.
// One thread: the model's.
#pragma once

#include <vector>

#include "grid/flex_grid_model.h"

namespace sorvane::grid {

// Width in twips of a column whose width was never set (ColWidth -1).
constexpr int kDefaultColTwips = 960;
// Pixels the horizontal scroll bar moves per click on its arrow.
constexpr int kHorizontalScrollStep = 16;

struct Point {
  int x = 0, y = 0;
};

struct Size {
  int width = 0, height = 0;
};

// A rectangle of width x height pixels from (left, top); right and bottom
// are exclusive. Empty when it covers no pixel.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool Empty() const { return width <= 0 || height <= 0; }
  bool Contains(Point p) const {
    return p.x >= left && p.x < Right() && p.y >= top && p.y < Bottom();
  }
  bool operator==(const Rect&) const = default;
};

// A cell; (-1, -1) is none (outside the cells).
struct Cell {
  int row = -1, col = -1;
  bool IsNone() const { return row < 0; }
  bool operator==(const Cell&) const = default;
};

// Rows or columns first..last, inclusive; empty when first > last.
struct Span {
  int first = 0, last = -1;
  bool Empty() const { return first > last; }
  bool operator==(const Span&) const = default;
};

// The scroll position: the vertical value counts data rows scrolled out at
// the top, the horizontal one pixels scrolled out at the left.
struct ScrollPos {
  int row = 0, x = 0;
  bool operator==(const ScrollPos&) const = default;
};

// Scroll bar ranges: each runs from 0 to its maximum; a page is what one
// click beside the thumb moves (rows, pixels).
struct ScrollRanges {
  int rowMax = 0, rowPage = 1;
  int xMax = 0, xPage = 1;
  bool operator==(const ScrollRanges&) const = default;
};

// Column edges in unscrolled pixels: edges[c] is the left edge of column c,
// edges[Cols] the right edge of the last one. A width of -1 counts as
// kDefaultColTwips. Requires twipsPerPixel >= 1 (see twips.h).
std::vector<int> ColumnEdges(const FlexGridModel& model, int twipsPerPixel);

// One snapshot of the grid as shown. Reads the model's shape and current
// cell when asked, so it stays right while only texts change; take a new one
// after the columns, the viewport or the scroll position changed. Every call
// is O(1) or O(log Cols). `edges` (from ColumnEdges) must outlive it;
// rowHeight >= 1.
class GridGeometry {
 public:
  GridGeometry(const FlexGridModel& model, const std::vector<int>& edges, int rowHeight,
               Size viewport, ScrollPos scroll);

  int RowHeight() const { return rowHeight_; }
  Size Viewport() const { return viewport_; }
  // The fixed rows' height and the fixed columns' width; they never scroll.
  int FixedHeight() const;
  int FixedWidth() const;
  // Data rows that fit wholly below the fixed rows, at least 1.
  int PageRows() const;

  // Top of `row` and left edge of `col` in the viewport, scrolled unless
  // fixed. For rows and columns in the grid.
  int RowTop(int row) const;
  int ColLeft(int col) const;
  int ColWidth(int col) const;
  // The rectangle of (row, col), grid lines included; empty outside the grid.
  Rect CellRect(int row, int col) const;

  // The cell at a viewport point (MouseRow, MouseCol); none outside the
  // viewport and beyond the last row or column.
  Cell CellAt(Point p) const;
  // The corner a drag reaches at `p`: the cell there, clamped to the data
  // rows and to the columns from min(Col, FixedCols) on. Over the fixed row
  // it is the row before the first visible one, over the fixed column the
  // column under the pixel just left of the scrolled part; below or right of
  // the viewport the row or column just beyond it. So each move out there
  // reaches one further and, scrolled into view, scrolls the grid one on.
  // None when the grid has no data row or column.
  Cell DragTarget(Point p) const;

  // The data rows and columns at least partly visible.
  Span VisibleRows() const;
  Span VisibleCols() const;

  ScrollRanges Ranges() const;
  // The scroll position that shows (row, col) with the least movement;
  // fixed rows and columns need none. Within Ranges().
  ScrollPos ScrollToShow(int row, int col) const;

  // The highlighted cells within rows x cols as one rectangle (see
  // HighlightedCells in cell_paint.h); empty when none of them is there.
  Rect HighlightRect(Span rows, Span cols) const;

 private:
  int ColAt(int x) const;  // the column whose edges take in unscrolled x

  const FlexGridModel& model_;
  const std::vector<int>& edges_;
  int rowHeight_;
  Size viewport_;
  ScrollPos scroll_;
};

}  // namespace sorvane::grid
