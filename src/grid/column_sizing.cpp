/*
 * Hit-tests column edges in the header, works out the widths that a drag or a fit gives, and keeps
 * one view's hold on a column. Press or DoublePress records the column, its pixel width and the x
 * of the press through Hold. Each later Move writes a new width in twips into the model, until
 * Release clears the column.
 */
#include "grid/column_sizing.h"

#include <algorithm>
#include <cstdlib>

#include "grid/grid_style.h"

namespace sorvane::grid {

namespace {

// The pixel a column's grid line takes at its right.
constexpr int kGridLinePixels = 1;

}  // namespace

int ColumnEdgeAt(const FlexGridModel& model, const GridGeometry& geometry, Point p) {
  const Size viewport = geometry.Viewport();
  if (p.x < 0 || p.x >= viewport.width || p.y < 0 || p.y >= viewport.height) return -1;
  // Only the fixed rows act as a header that can be grabbed.
  if (p.y >= geometry.FixedHeight()) return -1;
  int best = -1;
  // Starting one beyond the grip lets the first edge within reach win.
  int bestDistance = kColumnGrip + 1;
  const auto consider = [&](int col) {
    const int edge = geometry.ColLeft(col) + geometry.ColWidth(col);
    const int distance = std::abs(p.x - edge);
    // Because the test is strict, an equally near edge replaces the one already found, and columns
    // are visited left to right.
    if (distance > kColumnGrip || distance > bestDistance) return;
    best = col;  // equal distance: the right-hand column wins
    bestDistance = distance;
  };
  // The min keeps the loop inside the grid when FixedCols exceeds Cols.
  const int fixedCols = std::min(model.FixedCols(), model.Cols());
  for (int c = 0; c < fixedCols; ++c) consider(c);
  const Span visible = geometry.VisibleCols();
  const int fixedWidth = geometry.FixedWidth();
  for (int c = visible.first; c <= visible.last; ++c) {
    // A scrolled column whose right edge falls at or left of the fixed columns' width is covered
    // by them, so it is skipped.
    if (geometry.ColLeft(c) + geometry.ColWidth(c) > fixedWidth) consider(c);
  }
  return best;
}

int DraggedWidth(int widthAtPress, int pressX, int x) {
  // For example, a width of 80 at a press at x 200 becomes 30 at x 150, and at x 100 it would be
  // -20, which is raised to 4.
  return std::max(kMinColumnPixels, widthAtPress + (x - pressX));
}

int FittedWidth(const FlexGridModel& model, const GridGeometry& geometry, int col,
                const TextWidth& measure) {
  int widest = 0;
  const auto measureRow = [&](int row) {
    const std::string& text = model.TextMatrix(row, col);
    if (!text.empty()) widest = std::max(widest, measure(text));
  };
  const int fixedRows = std::min(model.FixedRows(), model.Rows());
  for (int r = 0; r < fixedRows; ++r) measureRow(r);
  const Span visible = geometry.VisibleRows();
  for (int r = visible.first; r <= visible.last; ++r) measureRow(r);
  return CellWidthFor(widest);
}

int CellWidthFor(int textPixels) {
  // The margin is counted on both sides and the grid line once, so a 50-pixel text needs 51 pixels
  // plus two margins.
  return std::max(kMinColumnPixels, textPixels + 2 * kTextMargin + kGridLinePixels);
}

void ColumnSizer::Hold(const GridGeometry& geometry, int col, Point p, int twipsPerPixel) {
  col_ = col;
  widthAtPress_ = geometry.ColWidth(col);
  pressX_ = p.x;
  // A scale of at least 1 keeps Move from writing a zero width in twips.
  twipsPerPixel_ = std::max(1, twipsPerPixel);
}

bool ColumnSizer::Press(const GridGeometry& geometry, Point p, int twipsPerPixel) {
  const int col = ColumnEdgeAt(model_, geometry, p);
  if (col < 0) return false;
  Hold(geometry, col, p, twipsPerPixel);
  return true;
}

bool ColumnSizer::DoublePress(const GridGeometry& geometry, Point p, int twipsPerPixel,
                              const TextWidth& measure) {
  const int col = ColumnEdgeAt(model_, geometry, p);
  if (col < 0) return false;
  // The width is measured before Hold, then replaces Hold's width at the press, so a drag that
  // follows the double-click starts from the fitted width.
  const int width = FittedWidth(model_, geometry, col, measure);
  Hold(geometry, col, p, twipsPerPixel);
  widthAtPress_ = width;
  model_.SetColWidth(col, width * twipsPerPixel_);
  return true;
}

bool ColumnSizer::Move(Point p) {
  if (!Holding()) return false;
  const int width = DraggedWidth(widthAtPress_, pressX_, p.x);
  const int twips = width * twipsPerPixel_;
  // A move that keeps the same pixel width does not call SetColWidth again.
  if (model_.ColWidth(col_) != twips) model_.SetColWidth(col_, twips);
  return true;
}

bool ColumnSizer::Release() {
  if (!Holding()) return false;
  col_ = -1;
  return true;
}

}  // namespace sorvane::grid
