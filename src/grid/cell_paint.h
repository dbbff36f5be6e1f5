// What a front end paints where, short of drawing: which cells show the
// selection highlight and where a cell's picture goes. Pure functions of the
// model, usable from the model's thread.
#pragma once

#include "grid/flex_grid_model.h"
#include "grid/grid_geometry.h"
#include "grid/selection.h"

namespace sorvane::grid {

// CellPictureAlignment that stretches the picture over the cell.
constexpr int kPictureStretch = 9;

// The cells painted with the selection highlight: the ordered selection
// without the fixed rows and columns (fixed cells are never highlighted).
// Empty (top > bottom) when the selection is the current cell alone, which
// only its focus frame marks.
SelectionRect HighlightedCells(const FlexGridModel& model);

// True when (row, col) lies in HighlightedCells: its text takes the
// highlight's colour.
bool IsHighlighted(const FlexGridModel& model, int row, int col);

// Where a picture of `picture` pixels goes in `cell` (the cell without its
// grid lines) for the control's alignment numbering: 0-8 are left / centre /
// right (alignment / 3) by top / centre / bottom (alignment % 3), 9 stretches
// over the cell, anything else counts as 1 (left, vertically centred). A
// picture bigger than the cell shrinks to fit, keeping its aspect ratio.
Rect PictureTarget(const Rect& cell, Size picture, int alignment);

}  // namespace sorvane::grid
