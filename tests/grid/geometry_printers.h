// How GoogleTest prints the geometry's plain structs in failure messages.
#pragma once

#include <ostream>

#include "grid/grid_geometry.h"

namespace sorvane::grid {

// Lives in the structs' namespace so GoogleTest finds each PrintTo by argument-dependent lookup; a
// cell prints as (row,col).
inline void PrintTo(const Cell& c, std::ostream* os) { *os << "(" << c.row << "," << c.col << ")"; }

// Position first, then size: {10, 20, 79, 19} prints as [10,20 79x19].
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "[" << r.left << "," << r.top << " " << r.width << "x" << r.height << "]";
}

inline void PrintTo(const Span& s, std::ostream* os) { *os << s.first << ".." << s.last; }

inline void PrintTo(const ScrollPos& s, std::ostream* os) {
  *os << "row " << s.row << ", x " << s.x;
}

inline void PrintTo(const ScrollRanges& r, std::ostream* os) {
  *os << "rows 0.." << r.rowMax << " page " << r.rowPage << ", x 0.." << r.xMax << " page "
      << r.xPage;
}

// Lets a Rect go to any stream as well, with the same text PrintTo gives.
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  PrintTo(r, &os);
  return os;
}

}  // namespace sorvane::grid
