// The selection as the commands and the counters see it.
#pragma once

#include <cstdint>

#include "grid/flex_grid_model.h"

namespace sorvane::grid {

// The smaller / larger of two integers (a when a < b / a > b, else b).
inline std::int32_t MinOf(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
inline std::int32_t MaxOf(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

struct SelectionRect {
  int top, bottom, left, right;
  bool Empty() const { return top > bottom; }
};

// The selection rectangle as the grid reports it: Row/RowSel and
// Col/ColSel ordered, nothing adjusted (it may take in fixed cells).
SelectionRect OrderedSelection(const FlexGridModel& grid);

// The commands' selection rectangle: OrderedSelection with its top raised to
// FixedRows; bottom and columns never adjusted, so a selection within the
// header row comes out Empty().
SelectionRect CommandSelection(const FlexGridModel& grid);

// Writes Row = top, Col = left, RowSel = bottom, ColSel = right, in that order.
void RestoreSelection(FlexGridModel& grid, const SelectionRect& rect);

}  // namespace sorvane::grid
