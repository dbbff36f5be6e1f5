// A grid's selection as one value, for the grid tests: read it, set it,
// compare and print it.
#pragma once

#include <ostream>

#include "grid/flex_grid_model.h"

namespace grid_test {

struct Sel {
  int row, col, rowSel, colSel;
  bool operator==(const Sel&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Sel& s) {
  return os << "(" << s.row << "," << s.col << "," << s.rowSel << "," << s.colSel << ")";
}

inline Sel SelOf(const sorvane::grid::FlexGridModel& grid) {
  return {grid.Row(), grid.Col(), grid.RowSel(), grid.ColSel()};
}

inline void Select(sorvane::grid::FlexGridModel& grid, Sel s) {
  grid.SetRow(s.row);
  grid.SetCol(s.col);
  grid.SetRowSel(s.rowSel);
  grid.SetColSel(s.colSel);
}

}  // namespace grid_test
