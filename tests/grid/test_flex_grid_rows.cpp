// The grid model's row data, hidden rows and sorted insert.
#include "grid/flex_grid_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grid_selection.h"

namespace {

namespace g = sorvane::grid;

using grid_test::Sel;
using grid_test::SelOf;
using grid_test::Select;

constexpr int kAsc = g::kSortGenericAscending;
constexpr int kDesc = g::kSortGenericDescending;

// A header and one row per key: column 0 is the row's id (1, 2, ...),
// column 1 its key, column 2 "x<id>"; RowData is the id.
g::FlexGridModel MakeGrid(const std::vector<std::string>& keys) {
  g::FlexGridModel grid(1, 3, 1, 1);
  grid.SetTextMatrix(0, 0, "id");
  grid.SetTextMatrix(0, 1, "key");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string id = std::to_string(i + 1);
    grid.AddItem(id);
    const int r = grid.Rows() - 1;
    grid.SetTextMatrix(r, 1, keys[i]);
    grid.SetTextMatrix(r, 2, "x" + id);
    grid.SetRowData(r, static_cast<std::int64_t>(i + 1));
  }
  return grid;
}

// The shown rows' ids, from their RowData, checked against their text.
std::string Shown(const g::FlexGridModel& grid) {
  std::string out;
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
    const std::string id = std::to_string(grid.RowData(r));
    EXPECT_EQ(grid.TextMatrix(r, 0), id) << "row " << r << " lost its RowData";
    EXPECT_EQ(grid.TextMatrix(r, 2), "x" + id) << "row " << r << " lost its cells";
    if (!out.empty()) out += ' ';
    out += id;
  }
  return out;
}

// Every row in full order, hidden ones marked "-": "1 2- 3".
std::string Full(const g::FlexGridModel& grid) {
  std::string out;
  grid.ForEachRow([&](const std::vector<std::string>& cells, std::int64_t data, bool shown) {
    EXPECT_EQ(cells.at(0), std::to_string(data));
    if (!out.empty()) out += ' ';
    out += std::to_string(data) + (shown ? "" : "-");
  });
  return out;
}

g::FlexGridModel::RowTest KeyIn(std::string keys) {
  return [keys](const std::vector<std::string>& cells, std::int64_t) {
    return keys.find(cells[1]) != std::string::npos;
  };
}

g::FlexGridModel::RowTest DataAbove(std::int64_t min) {
  return [min](const std::vector<std::string>&, std::int64_t data) { return data > min; };
}

void SortByColumn(g::FlexGridModel& grid, int col, int setting) {
  grid.SetRow(0);
  grid.SetCol(col);
  grid.Sort(setting);
}

// ---- RowData ----------------------------------------------------------------------

TEST(FlexGridRowData, NewRowsReadZeroAndOutOfRangeIsIgnored) {
  g::FlexGridModel grid(3, 2, 1, 1);
  grid.AddItem("a");
  grid.SetRows(6);
  for (int r = 0; r < grid.Rows(); ++r) EXPECT_EQ(grid.RowData(r), 0) << r;
  grid.SetRowData(2, -7);
  grid.SetRowData(6, 99);
  grid.SetRowData(-1, 99);
  EXPECT_EQ(grid.RowData(2), -7);
  EXPECT_EQ(grid.RowData(6), 0);
  EXPECT_EQ(grid.RowData(-1), 0);
  grid.SetRows(7);  // the row appended at 6 is new, not the ignored write
  EXPECT_EQ(grid.RowData(6), 0);
}

TEST(FlexGridRowData, TravelsWithItsRow) {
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

// ---- InsertRowSorted --------------------------------------------------------------

struct InsertCase {
  const char* name;
  std::vector<std::string> keys;
  std::function<void(g::FlexGridModel&)> before;
  std::string insert;
  int expectedRow;
  std::string shown;
};

TEST(FlexGridInsertSorted, Table) {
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
    const int row = grid.InsertRowSorted({id, c.insert, "x" + id},
                                         static_cast<std::int64_t>(c.keys.size() + 1));
    EXPECT_EQ(row, c.expectedRow) << c.name;
    EXPECT_EQ(Shown(grid), c.shown) << c.name;
  }
}

TEST(FlexGridInsertSorted, SetRowsToTheHeaderForgets) {
  g::FlexGridModel grid = MakeGrid({"c", "a"});
  SortByColumn(grid, 1, kAsc);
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
  EXPECT_EQ(grid.InsertRowSorted({"", "a", "5"}, 0), 2);
  EXPECT_EQ(grid.InsertRowSorted({"", "b"}, 0), 6);  // padded: "" is text, after numbers
  EXPECT_EQ(grid.TextMatrix(6, 2), "");
  EXPECT_EQ(grid.Cols(), 3);
  const int row = grid.InsertRowSorted({"", "c", "1", "extra", "more"}, 0);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(grid.TextMatrix(7, 1), "c");
}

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
  grid.HideRow(2);  // "c" hidden: its ordinal bounds the gap too
  std::string expected = "1";
  for (int i = 0; i < 200; ++i) {
    const std::string id = std::to_string(4 + i);
    grid.InsertRowSorted({id, "b", "x" + id}, 4 + i);
    expected += " " + id;
  }
  expected += " 2- 3";
  EXPECT_EQ(Full(grid), expected);
  grid.ShowAllRows();
  EXPECT_EQ(grid.RowData(1), 1);
  EXPECT_EQ(grid.RowData(201), 203);
  EXPECT_EQ(grid.RowData(202), 2);
}

}  // namespace
