/*
 * Keeps the last built edges together with the column widths and scale they came from, and Edges
 * rebuilds only when Matches finds a difference in them.
 */
#include "grid/column_edge_cache.h"

#include "grid/grid_geometry.h"

namespace sorvane::grid {

const std::vector<int>& ColumnEdgeCache::Edges(const FlexGridModel& model, int twipsPerPixel) {
  if (Matches(model, twipsPerPixel)) return edges_;
  edges_ = ColumnEdges(model, twipsPerPixel);
  widths_.resize(static_cast<std::size_t>(model.Cols()));
  // The widths are stored at the same time as the edges, so the next Matches call compares against
  // exactly what these edges were built from.
  for (int c = 0; c < model.Cols(); ++c) widths_[static_cast<std::size_t>(c)] = model.ColWidth(c);
  twipsPerPixel_ = twipsPerPixel;
  return edges_;
}

bool ColumnEdgeCache::Matches(const FlexGridModel& model, int twipsPerPixel) const {
  // The stored scale starts at 0, which no valid call passes, so the first call always builds.
  if (twipsPerPixel_ == 0 || twipsPerPixel != twipsPerPixel_) return false;
  if (static_cast<int>(widths_.size()) != model.Cols()) return false;
  for (int c = 0; c < model.Cols(); ++c) {
    if (widths_[static_cast<std::size_t>(c)] != model.ColWidth(c)) return false;
  }
  return true;
}

}  // namespace sorvane::grid
