// The hidden-row filter: on its own over a deque of rows, and through the
// grid model's FilterRows, HideRow, ShowAllRows and DiscardHiddenRows.
#include "grid/row_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/flex_grid_model.h"
#include "grid_selection.h"
#include "keyed_grid.h"

namespace {

namespace g = sorvane::grid;

using grid_test::DataAbove;
using grid_test::Full;
using grid_test::KeyIn;
using grid_test::kAsc;
using grid_test::kDesc;
using grid_test::MakeGrid;
using grid_test::Sel;
using grid_test::SelOf;
using grid_test::Select;
using grid_test::Shown;
using grid_test::SortByColumn;

// ---- FilterRows and friends -------------------------------------------------------

struct Step {
  const char* name;
  std::function<void(g::FlexGridModel&)> apply;
};

struct RowsCase {
  const char* name;
  std::vector<Step> steps;
  std::string shown;
  std::string full;
};

Step Filter(const char* name, g::FlexGridModel::RowTest keep) {
  return {name, [keep](g::FlexGridModel& m) { m.FilterRows(keep); }};
}
Step Hide(int row) { return {"HideRow", [row](g::FlexGridModel& m) { m.HideRow(row); }}; }
Step ShowAll() { return {"ShowAll", [](g::FlexGridModel& m) { m.ShowAllRows(); }}; }
Step SortCol1(int setting) {
  return {"Sort", [setting](g::FlexGridModel& m) { SortByColumn(m, 1, setting); }};
}
Step Remove(int row) { return {"RemoveItem", [row](g::FlexGridModel& m) { m.RemoveItem(row); }}; }

TEST(FlexGridHiddenRows, StepsTable) {
  // Rows 1..6 with keys e c f a d b.
  const std::vector<RowsCase> cases = {
      {"filter keeps full order", {Filter("a..c", KeyIn("abc"))}, "2 4 6", "1- 2 3- 4 5- 6"},
      {"a second filter reaches hidden rows",
       {Filter("a..c", KeyIn("abc")), Filter(">3", DataAbove(3))}, "4 5 6", "1- 2- 3- 4 5 6"},
      {"filter keeping nothing", {Filter("none", KeyIn("z"))}, "", "1- 2- 3- 4- 5- 6-"},
      {"show all restores full order", {Filter("a..c", KeyIn("abc")), ShowAll()}, "1 2 3 4 5 6",
       "1 2 3 4 5 6"},
      {"hide rows one by one", {Hide(2), Hide(2), Hide(4)}, "1 4 5", "1 2- 3- 4 5 6-"},
      {"hide ignores the header and outside", {Hide(0), Hide(7), Hide(-1)}, "1 2 3 4 5 6",
       "1 2 3 4 5 6"},
      {"hidden rows are beyond RemoveItem", {Filter("a..c", KeyIn("abc")), Remove(1), Remove(9)},
       "4 6", "1- 3- 4 5- 6"},
      {"whole sort places hidden rows", {Filter("a..c", KeyIn("abc")), SortCol1(kAsc)}, "4 6 2",
       "4 6 2 5- 1- 3-"},
      {"whole sort then show all is one sorted list",
       {Filter("a..c", KeyIn("abc")), SortCol1(kDesc), ShowAll()}, "3 1 5 2 6 4", "3 1 5 2 6 4"},
      {"add item goes last in full order",
       {Filter("a..c", KeyIn("abc")), {"AddItem", [](g::FlexGridModel& m) {
          m.AddItem("7");
          m.SetTextMatrix(m.Rows() - 1, 2, "x7");
          m.SetRowData(m.Rows() - 1, 7);
        }}, ShowAll()},
       "1 2 3 4 5 6 7", "1 2 3 4 5 6 7"},
      {"add item after a whole sort goes last",
       {Filter("a..c", KeyIn("abc")), SortCol1(kAsc), {"AddItem", [](g::FlexGridModel& m) {
          m.AddItem("7");
          m.SetTextMatrix(m.Rows() - 1, 2, "x7");
          m.SetRowData(m.Rows() - 1, 7);
        }}, ShowAll()},
       "4 6 2 5 1 3 7", "4 6 2 5 1 3 7"},
      {"discard drops hidden rows for good",
       {Filter("a..c", KeyIn("abc")),
        {"Discard", [](g::FlexGridModel& m) { m.DiscardHiddenRows(); }}, ShowAll()},
       "2 4 6", "2 4 6"},
      {"shrinking Rows acts on shown rows",
       {Hide(1), {"Rows", [](g::FlexGridModel& m) { m.SetRows(3); }}}, "2 3", "1- 2 3"},
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid = MakeGrid({"e", "c", "f", "a", "d", "b"});
    for (const auto& step : c.steps) step.apply(grid);
    EXPECT_EQ(Shown(grid), c.shown) << c.name;
    EXPECT_EQ(Full(grid), c.full) << c.name;
    int hidden = 0;
    for (char ch : c.full) hidden += ch == '-';
    EXPECT_EQ(grid.HiddenRows(), hidden) << c.name;
  }
}

// A range sort of shown rows keeps the full-order slots those rows had.
TEST(FlexGridHiddenRows, RangeSortKeepsFullOrderSlots) {
  g::FlexGridModel grid = MakeGrid({"e", "c", "f", "a", "d", "b"});
  grid.HideRow(2);  // row of id 2
  grid.HideRow(4);  // row of id 5
  ASSERT_EQ(Shown(grid), "1 3 4 6");
  // Sort shown rows 1..3 (ids 1 3 4: keys e f a).
  Select(grid, {1, 1, 3, 1});
  grid.Sort(kAsc);
  EXPECT_EQ(Shown(grid), "4 1 3 6");
  EXPECT_EQ(Full(grid), "4 2- 1 3 5- 6");
  grid.ShowAllRows();
  EXPECT_EQ(Shown(grid), "4 2 1 3 5 6");
}

TEST(FlexGridHiddenRows, WholeSortIsStableInFullOrder) {
  // Equal keys keep their full-order sequence, hidden or not.
  g::FlexGridModel grid = MakeGrid({"b", "a", "b", "a", "b", "a"});
  grid.FilterRows(DataAbove(3));
  SortByColumn(grid, 1, kAsc);
  EXPECT_EQ(Full(grid), "2- 4 6 1- 3- 5");
  SortByColumn(grid, 1, kDesc);
  EXPECT_EQ(Full(grid), "1- 3- 5 2- 4 6");
}

TEST(FlexGridHiddenRows, HiddenRowsKeepTextPicturesAndAreNotReachable) {
  g::FlexGridModel grid = MakeGrid({"a", "b", "c"});
  grid.SetRow(2);
  grid.SetCol(2);
  grid.SetCellPicture(42);
  grid.SetRow(1);
  grid.FilterRows(KeyIn("ac"));
  ASSERT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.TextMatrix(2, 1), "c");
  EXPECT_EQ(grid.PictureAt(2, 2), 0u);
  EXPECT_EQ(grid.TextMatrix(3, 1), "");
  grid.SetTextMatrix(3, 1, "overwritten?");
  grid.SetRowData(3, 1000);
  grid.SetCols(5);  // hidden rows widen too
  grid.ShowAllRows();
  EXPECT_EQ(Shown(grid), "1 2 3");
  EXPECT_EQ(grid.TextMatrix(2, 1), "b");
  EXPECT_EQ(grid.PictureAt(2, 2), 42u);
  EXPECT_EQ(grid.TextMatrix(2, 4), "");
  grid.SetTextMatrix(2, 4, "new column");
  EXPECT_EQ(grid.TextMatrix(2, 4), "new column");
}

TEST(FlexGridHiddenRows, FilterSeesEveryRowOnceInFullOrder) {
  g::FlexGridModel grid = MakeGrid({"a", "b", "c", "d"});
  grid.HideRow(1);
  grid.HideRow(2);
  std::vector<std::int64_t> seen;
  const int shown = grid.FilterRows([&](const std::vector<std::string>& cells, std::int64_t data) {
    seen.push_back(data);
    return cells[1] != "d";
  });
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(grid.Rows(), 4);
}

TEST(FlexGridHiddenRows, FilterClampsTheSelectionAndNotifiesOnce) {
  struct Case {
    const char* name;
    Sel start;
    std::string keep;
    Sel expected;
    int selChanges;
  };
  // 6 rows, keys e c f a d b.
  const Case cases[] = {
      {"selection within what stays", {1, 1, 2, 2}, "abcdef", {1, 1, 2, 2}, 0},
      {"selection below what stays is clamped", {5, 1, 6, 2}, "ab", {2, 1, 2, 2}, 1},
      {"nothing stays: the header", {3, 1, 3, 1}, "z", {0, 1, 0, 1}, 1},
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid = MakeGrid({"e", "c", "f", "a", "d", "b"});
    Select(grid, c.start);
    int changes = 0, selChanges = 0;
    grid.SetChangeListener([&] { ++changes; });
    grid.SetSelChangeListener([&] { ++selChanges; });
    grid.FilterRows(KeyIn(c.keep));
    EXPECT_EQ(SelOf(grid), c.expected) << c.name;
    EXPECT_EQ(changes, 1) << c.name;
    EXPECT_EQ(selChanges, c.selChanges) << c.name;
  }
}

TEST(FlexGridHiddenRows, HideRowSelectionFollowsItsRows) {
  g::FlexGridModel grid = MakeGrid({"a", "b", "c", "d", "e", "f"});
  Select(grid, {4, 0, 6, 2});
  grid.HideRow(1);
  EXPECT_EQ(SelOf(grid), (Sel{3, 0, 5, 2}));
  EXPECT_EQ(grid.RowData(grid.Row()), 4);
  EXPECT_EQ(grid.RowData(grid.RowSel()), 6);
}

}  // namespace
