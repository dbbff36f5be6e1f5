// A view's column edges (ColumnEdges), kept between geometry calls. Edges
// depend on the column count, the column widths and the screen's twips per
// pixel, and on nothing else: text, pictures, rows and the selection change
// often (every row a scan adds, every arrow key) and never move an edge. So
// the cache compares exactly those inputs instead of trusting a view to mark
// it stale on the right events. One thread: the model's.
#pragma once

#include <vector>

#include "grid/flex_grid_model.h"

namespace sorvane::grid {

class ColumnEdgeCache {
 public:
  // ColumnEdges(model, twipsPerPixel), rebuilt only when the column count,
  // a column width or `twipsPerPixel` differs from the last call's (O(Cols)
  // to compare). The reference stays valid until the next call. Requires
  // twipsPerPixel >= 1.
  const std::vector<int>& Edges(const FlexGridModel& model, int twipsPerPixel);

 private:
  bool Matches(const FlexGridModel& model, int twipsPerPixel) const;

  std::vector<int> edges_;
  std::vector<int> widths_;  // ColWidth of each column at the last build
  int twipsPerPixel_ = 0;    // 0: never built
};

}  // namespace sorvane::grid
