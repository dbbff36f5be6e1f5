/*
 * Maps the model's rows and columns to viewport pixels and back. ColumnEdges converts the twips
 * widths once into a running table of pixel edges, and GridGeometry answers every position query
 * from that table and one row height. Rows and columns below FixedRows and FixedCols stay pinned;
 * all others are offset by the scroll position. Hit testing and the visible spans use binary
 * searches over the edges. ScrollToShow builds on Ranges and clamps its result to it.
 */
#include "grid/grid_geometry.h"

#include <algorithm>

#include "grid/cell_paint.h"
#include "grid/twips.h"

namespace sorvane::grid {

std::vector<int> ColumnEdges(const FlexGridModel& model, int twipsPerPixel) {
  // Holds Cols()+1 entries starting at 0; with no columns it is the single edge 0, so
  // edges_.back() in Ranges is 0.
  std::vector<int> edges(static_cast<std::size_t>(model.Cols()) + 1, 0);
  for (int c = 0; c < model.Cols(); ++c) {
    int twips = model.ColWidth(c);
    // Any negative width takes the default, not only -1.
    if (twips < 0) twips = kDefaultColTwips;
    // Each column is converted on its own and added to the previous edge, so the edges are
    // cumulative.
    edges[c + 1] = edges[c] + TwipsToPixels(twips, twipsPerPixel);
  }
  return edges;
}

GridGeometry::GridGeometry(const FlexGridModel& model, const std::vector<int>& edges,
                           int rowHeight, Size viewport, ScrollPos scroll)
    : model_(model),
      edges_(edges),
      rowHeight_(std::max(1, rowHeight)),
      viewport_(viewport),
      scroll_(scroll) {}

int GridGeometry::FixedHeight() const {
  // The min keeps a FixedRows larger than Rows from adding height for rows that do not exist.
  return std::min(model_.FixedRows(), model_.Rows()) * rowHeight_;
}

int GridGeometry::FixedWidth() const {
  // The min also keeps the index inside edges_.
  return edges_[std::min(model_.FixedCols(), model_.Cols())];
}

int GridGeometry::PageRows() const {
  // Floor division counts only wholly visible rows: a viewport 200 high, fixed height 20 and rows
  // 18 high give 180 / 18 = 10.
  return std::max(1, (viewport_.height - FixedHeight()) / rowHeight_);
}

int GridGeometry::RowTop(int row) const {
  if (row < model_.FixedRows()) return row * rowHeight_;
  // With FixedRows 1, row height 18 and scroll_.row 3, row 4 starts at 18. Rows scrolled out get
  // tops above FixedHeight.
  return FixedHeight() + (row - model_.FixedRows() - scroll_.row) * rowHeight_;
}

int GridGeometry::ColLeft(int col) const {
  if (col < model_.FixedCols()) return edges_[col];
  // scroll_.x is in pixels, unlike scroll_.row.
  return edges_[col] - scroll_.x;
}

int GridGeometry::ColWidth(int col) const { return edges_[col + 1] - edges_[col]; }

Rect GridGeometry::CellRect(int row, int col) const {
  // Only this method checks its range; RowTop, ColLeft and ColWidth index directly.
  if (row < 0 || row >= model_.Rows() || col < 0 || col >= model_.Cols()) return {};
  return {ColLeft(col), RowTop(row), ColWidth(col), rowHeight_};
}

int GridGeometry::ColAt(int x) const {
  // upper_bound finds the first edge greater than x, and minus one gives the column with left <= x
  // < right. With edges 0, 64, 96, x = 64 gives column 1. An x past the last edge gives Cols, and
  // a negative x gives -1.
  return static_cast<int>(std::upper_bound(edges_.begin(), edges_.end(), x) - edges_.begin()) -
         1;
}

Cell GridGeometry::CellAt(Point p) const {
  if (!Rect{0, 0, viewport_.width, viewport_.height}.Contains(p)) return {};
  const int fixedHeight = FixedHeight();
  const int row = p.y < fixedHeight
                      ? p.y / rowHeight_
                      : model_.FixedRows() + scroll_.row + (p.y - fixedHeight) / rowHeight_;
  if (row >= model_.Rows()) return {};
  // Fixed columns never scroll, so only points right of them get scroll_.x added.
  const int x = p.x < FixedWidth() ? p.x : p.x + scroll_.x;
  const int col = ColAt(x);
  // ColAt yields Cols for a point beyond the last edge.
  if (col >= model_.Cols()) return {};
  return {row, col};
}

Cell GridGeometry::DragTarget(Point p) const {
  if (model_.Rows() <= model_.FixedRows() || model_.Cols() <= model_.FixedCols()) return {};
  const int fixedHeight = FixedHeight();
  const int firstRow = model_.FixedRows() + scroll_.row;
  const int y = std::min(p.y, viewport_.height);
  // Over the fixed row it gives firstRow - 1, which the clamp raises to FixedRows when unscrolled.
  // Below the viewport, y is capped at its height: with height 200, fixed height 20, rows of 18
  // and firstRow 1, this gives 1 + 180 / 18 = 11, the row after the ten visible ones.
  int row = y < fixedHeight ? firstRow - 1 : firstRow + (y - fixedHeight) / rowHeight_;
  row = std::clamp(row, model_.FixedRows(), model_.Rows() - 1);

  const int fixedWidth = FixedWidth();
  // Capping at fixedWidth - 1 maps the fixed columns to the pixel just left of the scrolled part.
  // Capping at viewport_.width maps points further right to the pixel just beyond the viewport.
  const int x = std::clamp(p.x, fixedWidth - 1, viewport_.width) + scroll_.x;
  // A current cell in a fixed column lowers the bound so that the corner can reach that column.
  const int lowestCol = std::min(model_.Col(), model_.FixedCols());
  const int col = std::clamp(ColAt(x), lowestCol, model_.Cols() - 1);
  return {row, col};
}

Span GridGeometry::VisibleRows() const {
  const int height = viewport_.height - FixedHeight();
  if (height <= 0) return {};
  const int first = model_.FixedRows() + scroll_.row;
  // Ceiling division also counts a partly shown last row: 190 / 18 rounds up to 11.
  const int count = (height + rowHeight_ - 1) / rowHeight_;
  // When first is past the last row, the span comes out empty.
  return {first, std::min(model_.Rows() - 1, first + count - 1)};
}

Span GridGeometry::VisibleCols() const {
  const int left = FixedWidth() + scroll_.x;
  const int right = viewport_.width + scroll_.x;
  if (left >= right) return {};
  // With edges 0, 64, 96, 160, left 64 and right 100, the visible columns are 1 (upper_bound - 1)
  // through 2 (lower_bound - 1).
  const auto firstEdge = std::upper_bound(edges_.begin(), edges_.end(), left) - 1;
  const auto lastEdge = std::lower_bound(edges_.begin(), edges_.end(), right) - 1;
  // The max keeps fixed columns out. The min drops the index of edges_.back(), which is no column.
  const int first = std::max(model_.FixedCols(), static_cast<int>(firstEdge - edges_.begin()));
  const int last = std::min(model_.Cols() - 1, static_cast<int>(lastEdge - edges_.begin()));
  return {first, last};
}

ScrollRanges GridGeometry::Ranges() const {
  ScrollRanges ranges;
  ranges.rowPage = PageRows();
  const int dataRows = std::max(0, model_.Rows() - model_.FixedRows());
  // The last page ends on the last data row: 25 data rows and a page of 10 give 15.
  ranges.rowMax = std::max(0, dataRows - ranges.rowPage);
  const int fixedWidth = FixedWidth();
  const int visibleWidth = std::max(0, viewport_.width - fixedWidth);
  // The scrollable width beyond the fixed columns, less what fits at once.
  ranges.xMax = std::max(0, edges_.back() - fixedWidth - visibleWidth);
  ranges.xPage = std::max(1, visibleWidth);
  return ranges;
}

ScrollPos GridGeometry::ScrollToShow(int row, int col) const {
  const ScrollRanges ranges = Ranges();
  ScrollPos to = scroll_;
  if (row >= model_.FixedRows() && row < model_.Rows()) {
    const int index = row - model_.FixedRows();
    // Moves the row to the top when it is above the page, or to the page's last row when it is
    // below.
    if (index < to.row) to.row = index;
    else if (index >= to.row + ranges.rowPage) to.row = index - ranges.rowPage + 1;
  }
  if (col >= model_.FixedCols() && col < model_.Cols()) {
    const int fixedWidth = FixedWidth();
    const int visibleWidth = std::max(0, viewport_.width - fixedWidth);
    const int left = edges_[col] - fixedWidth;
    const int right = edges_[col + 1] - fixedWidth;
    if (left < to.x) to.x = left;
    else if (right > to.x + visibleWidth) to.x = std::min(left, right - visibleWidth);
  }
  // Both axes are clamped last, including one whose row or column was out of range and left
  // unchanged.
  to.row = std::clamp(to.row, 0, ranges.rowMax);
  to.x = std::clamp(to.x, 0, ranges.xMax);
  return to;
}

Rect GridGeometry::HighlightRect(Span rows, Span cols) const {
  const SelectionRect cells = HighlightedCells(model_);
  const int top = std::max(cells.top, rows.first);
  const int bottom = std::min(cells.bottom, rows.last);
  const int left = std::max(cells.left, cols.first);
  const int right = std::min(cells.right, cols.last);
  if (top > bottom || left > right) return {};
  const int x = ColLeft(left), y = RowTop(top);
  // Spans from the left of the first column to the right of the last, and from the top of the
  // first row to the bottom of the last.
  return {x, y, ColLeft(right) + ColWidth(right) - x, RowTop(bottom) + rowHeight_ - y};
}

}  // namespace sorvane::grid
