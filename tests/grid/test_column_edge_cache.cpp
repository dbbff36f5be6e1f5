// A view's cached column edges must follow every change that moves an edge
// (column count, a width, the screen's twips per pixel), whichever event
// the view saw.
#include "grid/column_edge_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/grid_geometry.h"

namespace {

namespace g = sorvane::grid;

TEST(ColumnEdgeCache, FirstCallBuildsTheEdges) {
  g::FlexGridModel model(3, 4, 1, 1);
  model.SetColWidth(2, 1500);
  g::ColumnEdgeCache cache;
  EXPECT_EQ(cache.Edges(model, 15), g::ColumnEdges(model, 15));
}

// Each change is made after the cache was filled; the next call must give
// what a fresh build gives.
TEST(ColumnEdgeCache, FollowsEveryChangeThatMovesAnEdge) {
  struct Case {
    const char* name;
    std::function<void(g::FlexGridModel&)> change;
    int twipsPerPixel;
  };
  const Case cases[] = {
      {"a width", [](g::FlexGridModel& m) { m.SetColWidth(1, 3000); }, 15},
      {"a width back to the default", [](g::FlexGridModel& m) { m.SetColWidth(2, -1); }, 15},
      {"a zero width", [](g::FlexGridModel& m) { m.SetColWidth(3, 0); }, 15},
      {"more columns", [](g::FlexGridModel& m) { m.SetCols(7); }, 15},
      {"fewer columns", [](g::FlexGridModel& m) { m.SetCols(2); }, 15},
      // Same count as before, but the columns that came back have default
      // widths again.
      {"fewer then as many columns",
       [](g::FlexGridModel& m) {
         m.SetCols(2);
         m.SetCols(5);
       },
       15},
      {"another screen", [](g::FlexGridModel&) {}, 12},
      {"another screen and a width", [](g::FlexGridModel& m) { m.SetColWidth(0, 200); }, 10},
  };
  for (const Case& c : cases) {
    g::FlexGridModel model(4, 5, 1, 1);
    model.SetColWidth(0, 400);
    model.SetColWidth(2, 1500);
    g::ColumnEdgeCache cache;
    cache.Edges(model, 15);
    c.change(model);
    EXPECT_EQ(cache.Edges(model, c.twipsPerPixel), g::ColumnEdges(model, c.twipsPerPixel))
        << c.name;
  }
}

// Content, rows and the selection change constantly during a scan and do
// not move edges: the edges stay right through them, and a width change
// after them still shows.
TEST(ColumnEdgeCache, ContentAndSelectionLeaveTheEdgesAndLaterWidthsStillShow) {
  g::FlexGridModel model(4, 5, 1, 1);
  g::ColumnEdgeCache cache;
  const std::vector<int> before = cache.Edges(model, 15);
  model.AddItem("row");
  model.SetTextMatrix(1, 2, std::string(100000, 'x'));
  model.SetRow(2);
  model.SetColSel(4);
  EXPECT_EQ(cache.Edges(model, 15), before);
  model.SetColWidth(4, 5000);
  EXPECT_EQ(cache.Edges(model, 15), g::ColumnEdges(model, 15));
  EXPECT_NE(cache.Edges(model, 15), before);
}

}  // namespace
