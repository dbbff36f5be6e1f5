// The grid model's row data and sorted insert. Hidden rows: test_row_filter.cpp.
#include "grid/flex_grid_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grid_selection.h"
#include "keyed_grid.h"

namespace {

namespace g = sorvane::grid;

using grid_test::Full;
using grid_test::kAsc;
using grid_test::kDesc;
using grid_test::KeyIn;
using grid_test::MakeGrid;
using grid_test::Sel;
using grid_test::Select;
using grid_test::SelOf;
using grid_test::Shown;
using grid_test::SortByColumn;

// ---- RowData ----------------------------------------------------------------------

TEST(FlexGridRowData, NewRowsReadZeroAndOutOfRangeIsIgnored) {
  // AddItem makes 4 rows and SetRows(6) makes 6; every one of them starts with RowData 0.
  g::FlexGridModel grid(3, 2, 1, 1);
  grid.AddItem("a");
  grid.SetRows(6);
  for (int r = 0; r < grid.Rows(); ++r) EXPECT_EQ(grid.RowData(r), 0) << r;
  grid.SetRowData(2, -7);
  // Rows 6 and -1 are outside the 6-row grid, so these writes are dropped.
  grid.SetRowData(6, 99);
  grid.SetRowData(-1, 99);
  EXPECT_EQ(grid.RowData(2), -7);
  EXPECT_EQ(grid.RowData(6), 0);
  EXPECT_EQ(grid.RowData(-1), 0);
  grid.SetRows(7);  // the row appended at 6 is new, not the ignored write
  EXPECT_EQ(grid.RowData(6), 0);
}

TEST(FlexGridRowData, TravelsWithItsRow) {
  // The numbers follow their keys: after the ascending sort, a, b, c and d carry 2, 4, 1 and 3.
  // RemoveItem(2) takes out b, and HideRow(2) then hides c.
  g::FlexGridModel grid = MakeGrid({"c", "a", "d", "b"});
  SortByColumn(grid, 1, kAsc);
  EXPECT_EQ(Shown(grid), "2 4 1 3");
  grid.RemoveItem(2);
  EXPECT_EQ(Shown(grid), "2 1 3");
  grid.HideRow(2);
  EXPECT_EQ(Shown(grid), "2 3");
  grid.ShowAllRows();
  EXPECT_EQ(Shown(grid), "2 1 3");
  SortByColumn(grid, 1, kDesc);
  EXPECT_EQ(Shown(grid), "3 1 2");
}

// ---- InsertRowSorted --------------------------------------------------------------

struct InsertCase {
  const char* name;
  std::vector<std::string> keys;
  // Runs on the grid before the insert, for example to sort it or to drop the remembered sort.
  std::function<void(g::FlexGridModel&)> before;
  std::string insert;
  // The row index InsertRowSorted returns.
  int expectedRow;
  std::string shown;
};

TEST(FlexGridInsertSorted, Table) {
  // Both sorts use column 1, which holds the keys.
  const auto sortAsc = [](g::FlexGridModel& m) { SortByColumn(m, 1, kAsc); };
  const auto sortDesc = [](g::FlexGridModel& m) { SortByColumn(m, 1, kDesc); };
  // The new row's id is keys.size() + 1.
  const std::vector<InsertCase> cases = {
      {"no sort: last", {"b", "a"}, [](auto&) {}, "0", 3, "1 2 3"},
      {"ascending, middle", {"d", "b", "f"}, sortAsc, "c", 2, "2 4 1 3"},
      {"ascending, after equal keys", {"b", "a", "b"}, sortAsc, "b", 4, "2 1 3 4"},
      {"ascending, upper case first", {"b", "a", "b"}, sortAsc, "B", 2, "2 4 1 3"},
      {"ascending, first", {"b", "c"}, sortAsc, "a", 1, "3 1 2"},
      {"ascending, last", {"b", "c"}, sortAsc, "z", 3, "1 2 3"},
      {"numbers before text, by value", {"10", "x", "9"}, sortAsc, "100", 3, "3 1 4 2"},
      {"descending, middle", {"d", "b", "f"}, sortDesc, "c", 3, "3 1 4 2"},
      {"descending, after equal keys", {"b", "a", "b"}, sortDesc, "b", 3, "1 3 4 2"},
      {"empty grid after a sort", {}, sortAsc, "a", 1, "1"},
      {"range sort forgets", {"c", "b", "a"},
       [](g::FlexGridModel& m) {
         SortByColumn(m, 1, kAsc);
         Select(m, {1, 1, 2, 1});
         m.Sort(kDesc);
       },
       "a", 4, "2 3 1 4"},
      {"Clear forgets", {"c", "a"},
       [](g::FlexGridModel& m) {
         SortByColumn(m, 1, kAsc);
         m.Clear();
         for (int r = 1; r < m.Rows(); ++r) {  // put the texts back
           m.SetTextMatrix(r, 0, std::to_string(m.RowData(r)));
           m.SetTextMatrix(r, 2, "x" + std::to_string(m.RowData(r)));
         }
       },
       "b", 3, "2 1 3"},
      {"discarding hidden rows forgets", {"c", "a"},
       [](g::FlexGridModel& m) {
         SortByColumn(m, 1, kAsc);
         m.DiscardHiddenRows();
       },
       "b", 3, "2 1 3"},
      {"a bad setting keeps the remembered sort", {"c", "a"},
       [](g::FlexGridModel& m) {
         SortByColumn(m, 1, kAsc);
         m.Sort(7);
       },
       "b", 2, "2 3 1"},
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid = MakeGrid(c.keys);
    c.before(grid);
    const std::string id = std::to_string(c.keys.size() + 1);
    // The texts are given by column and the last argument becomes the new row's RowData. The
    // return value is where the row was placed.
    const int row = grid.InsertRowSorted({id, c.insert, "x" + id},
                                         static_cast<std::int64_t>(c.keys.size() + 1));
    EXPECT_EQ(row, c.expectedRow) << c.name;
    EXPECT_EQ(Shown(grid), c.shown) << c.name;
  }
}

TEST(FlexGridInsertSorted, SetRowsToTheHeaderForgets) {
  g::FlexGridModel grid = MakeGrid({"c", "a"});
  SortByColumn(grid, 1, kAsc);
  // Cutting to the header alone drops the remembered sort, so "a" is appended after "m" at row 2
  // instead of going first.
  grid.SetRows(1);
  grid.AddItem("1");
  grid.SetTextMatrix(1, 1, "m");
  EXPECT_EQ(grid.InsertRowSorted({"2", "a"}, 2), 2);
}

TEST(FlexGridInsertSorted, SeveralKeyColumnsLeftToRight) {
  g::FlexGridModel grid(1, 3, 1, 1);
  for (const char* k : {"b2", "a9", "b1", "a1"}) {
    grid.AddItem("");
    grid.SetTextMatrix(grid.Rows() - 1, 1, std::string(1, k[0]));
    grid.SetTextMatrix(grid.Rows() - 1, 2, std::string(1, k[1]));
  }
  Select(grid, {1, 1, 1, 2});  // Row == RowSel: every row, keys in columns 1..2
  grid.Sort(kAsc);
  // After the sort the rows are a1, a9, b1, b2. Column 2 compares as a number, so a5 falls between
  // a1 and a9 at row 2.
  EXPECT_EQ(grid.InsertRowSorted({"", "a", "5"}, 0), 2);
  EXPECT_EQ(grid.InsertRowSorted({"", "b"}, 0), 6);  // padded: "" is text, after numbers
  EXPECT_EQ(grid.TextMatrix(6, 2), "");
  EXPECT_EQ(grid.Cols(), 3);
  // The order is now a1, a5, a9, b1, b2, b, and "c" sorts after all of them at row 7.
  const int row = grid.InsertRowSorted({"", "c", "1", "extra", "more"}, 0);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(grid.TextMatrix(7, 1), "c");
}

// Each case also checks, through RowData, that Row and RowSel still point at the same rows after
// the insert. In the straddling case, "d" lands at row 3, so Row 4 becomes 5 while RowSel 1 stays.
TEST(FlexGridInsertSorted, SelectionFollowsItsRows) {
  struct Case {
    Sel start;
    std::string key;
    Sel expected;
  };
  // Keys a c e g after an ascending sort; the insert lands at row 2 for "b".
  const Case cases[] = {
      {{3, 1, 4, 2}, "b", {4, 1, 5, 2}},  // below: moves down
      {{2, 1, 2, 1}, "b", {3, 1, 3, 1}},  // at the place: moves down with its row
      {{1, 0, 1, 2}, "b", {1, 0, 1, 2}},  // above: stays
      {{4, 1, 1, 2}, "d", {5, 1, 1, 2}},  // straddling: the lower corner moves
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid = MakeGrid({"a", "c", "e", "g"});
    SortByColumn(grid, 1, kAsc);
    Select(grid, c.start);
    const std::int64_t rowData = grid.RowData(c.start.row);
    const std::int64_t rowSelData = grid.RowData(c.start.rowSel);
    grid.InsertRowSorted({"5", c.key, "x5"}, 5);
    EXPECT_EQ(SelOf(grid), c.expected) << c.key << " " << c.start;
    EXPECT_EQ(grid.RowData(grid.Row()), rowData);
    EXPECT_EQ(grid.RowData(grid.RowSel()), rowSelData);
  }
}

// With hidden rows the new row also takes its sorted place in the full
// order, so showing everything again shows one sorted list.
TEST(FlexGridInsertSorted, TakesItsFullOrderPlaceAmongHiddenRows) {
  g::FlexGridModel grid = MakeGrid({"a", "c", "e", "g", "i"});
  SortByColumn(grid, 1, kAsc);
  // Only the "a" and "i" rows stay visible, yet the returned indices count visible rows. "d" comes
  // after "a" at 2, "j" comes last at 4, and "0" comes first at 1.
  grid.FilterRows(KeyIn("ai"));
  EXPECT_EQ(grid.InsertRowSorted({"6", "d", "x6"}, 6), 2);
  EXPECT_EQ(grid.InsertRowSorted({"7", "j", "x7"}, 7), 4);
  EXPECT_EQ(grid.InsertRowSorted({"8", "0", "x8"}, 8), 1);
  EXPECT_EQ(Full(grid), "8 1 2- 6 3- 4- 5 7");
}

// Many inserts into one gap use up its spare ordinals; the order holds.
TEST(FlexGridInsertSorted, ManyInsertsIntoOneGapKeepTheOrder) {
  g::FlexGridModel grid = MakeGrid({"a", "c", "x"});
  SortByColumn(grid, 1, kAsc);
  // The hidden "c" row still bounds the gap between "a" and "c" in the full order.
  grid.HideRow(2);  // "c" hidden: its ordinal bounds the gap too
  std::string expected = "1";
  for (int i = 0; i < 200; ++i) {
    const std::string id = std::to_string(4 + i);
    // Each new "b" lands after the earlier equal keys, so the ids stay in insertion order.
    grid.InsertRowSorted({id, "b", "x" + id}, 4 + i);
    expected += " " + id;
  }
  expected += " 2- 3";
  EXPECT_EQ(Full(grid), expected);
  grid.ShowAllRows();
  EXPECT_EQ(grid.RowData(1), 1);
  // After ShowAllRows the 200 inserts fill rows 2..201: the last one, id 203, is at row 201, and
  // hidden "c" (id 2) follows at row 202.
  EXPECT_EQ(grid.RowData(201), 203);
  EXPECT_EQ(grid.RowData(202), 2);
}

}  // namespace
