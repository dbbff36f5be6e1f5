/*
 * Works out what a front end paints where without drawing it: HighlightedCells trims the ordered
 * selection to the scrolled cells and IsHighlighted tests one cell against it, while PictureTarget
 * shrinks a picture that is too big through ScaledToFit and then places it in the cell by the
 * alignment number.
 */
#include "grid/cell_paint.h"

#include <algorithm>
#include <cstdint>

namespace sorvane::grid {

namespace {

constexpr int kPictureLeftCenter = 1;  // the control's default

// `size` scaled to the largest size within `bounds` of the same aspect ratio
// (integer arithmetic, rounding down); `bounds` itself for a size without
// area.
Size ScaledToFit(Size size, Size bounds) {
  if (size.width == 0 || size.height == 0) return bounds;
  // The 64-bit product keeps large sizes from overflowing int. For example, a 200x100 picture in a
  // 50x40 cell gives 40*200/100 = 80, which is wider than 50, so the result is 50 wide and
  // 50*100/200 = 25 high.
  const auto widthAtFullHeight = static_cast<int>(std::int64_t{bounds.height} * size.width /
                                                  size.height);
  if (widthAtFullHeight <= bounds.width) return {widthAtFullHeight, bounds.height};
  return {bounds.width,
          static_cast<int>(std::int64_t{bounds.width} * size.height / size.width)};
}

}  // namespace

SelectionRect HighlightedCells(const FlexGridModel& model) {
  // The rectangle with bottom -1 below top 0 is empty for IsHighlighted's test.
  if (model.Row() == model.RowSel() && model.Col() == model.ColSel()) return {0, -1, 0, -1};
  SelectionRect cells = OrderedSelection(model);
  // Clamping only the top and left edges drops the fixed rows and columns, because the ordered
  // selection has its smaller indices there.
  cells.top = std::max(cells.top, model.FixedRows());
  cells.left = std::max(cells.left, model.FixedCols());
  return cells;
}

bool IsHighlighted(const FlexGridModel& model, int row, int col) {
  const SelectionRect cells = HighlightedCells(model);
  return row >= cells.top && row <= cells.bottom && col >= cells.left && col <= cells.right;
}

Rect PictureTarget(const Rect& cell, Size picture, int alignment) {
  if (alignment == kPictureStretch) return cell;
  if (alignment < 0 || alignment > 8) alignment = kPictureLeftCenter;
  if (picture.width > cell.width || picture.height > cell.height)
    picture = ScaledToFit(picture, {cell.width, cell.height});
  const int freeX = cell.width - picture.width;
  const int freeY = cell.height - picture.height;
  // The alignment sets a fraction of the free space in each direction. For example, alignment 5
  // has 5/3 = 1, which centres across (a 30-pixel picture in a 50-pixel cell sits 10 in), and 5%3
  // = 2, which puts the picture at the bottom with all of freeY above it.
  return {cell.left + freeX * (alignment / 3) / 2, cell.top + freeY * (alignment % 3) / 2,
          picture.width, picture.height};
}

}  // namespace sorvane::grid
