// A grid as the geometry tests show it: `rows` x `cols` with one fixed row
// and column, 80 pixels per column, rows of 20 pixels, in a 400 x 300
// viewport (14 whole data rows below the header).
#pragma once

#include <vector>

#include "grid/flex_grid_model.h"
#include "grid/grid_geometry.h"

namespace grid_test {

namespace g = sorvane::grid;

inline constexpr int kTpp = 15;
inline constexpr int kColTwips = 1200;  // 80 pixels
inline constexpr int kRowHeight = 20;
inline constexpr g::Size kViewport{400, 300};

struct Shown {
  g::FlexGridModel model;
  std::vector<int> edges;

  explicit Shown(int rows, int cols = 10) : model(rows, cols, 1, 1) {
    for (int c = 0; c < cols; ++c) model.SetColWidth(c, kColTwips);
    edges = g::ColumnEdges(model, kTpp);
  }
  g::GridGeometry At(g::ScrollPos scroll = {}, g::Size viewport = kViewport) const {
    return g::GridGeometry(model, edges, kRowHeight, viewport, scroll);
  }
};

}  // namespace grid_test
