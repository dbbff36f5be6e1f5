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
using grid_test::kAsc;
using grid_test::kDesc;
using grid_test::KeyIn;
using grid_test::MakeGrid;
using grid_test::Sel;
using grid_test::Select;
using grid_test::SelOf;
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

// ---- The filter on its own ----------------------------------------------------------

// One fixed row, then the non-fixed rows of `pattern` in full order: "1 2- 3"
// makes rows 1, 2 and 3 (the id in cell 0 and RowData) with 2 hidden.
struct Filtered {
  g::RowFilter filter;
  g::GridRows rows;

  Filtered(const std::string& pattern, std::uint64_t spacing) : filter(1, spacing) {
    rows.push_back(Row("header"));
    std::set<std::string> hide;
    std::istringstream words(pattern);
    for (std::string word; words >> word;) {
      const bool hidden = word.back() == '-';
      if (hidden) word.pop_back();
      if (hidden) hide.insert(word);
      auto row = Row(word);
      row->ordinal = filter.TakeOrdinal(rows);
      rows.push_back(std::move(row));
    }
    filter.Filter(rows, [&](const std::vector<std::string>& cells, std::int64_t) {
      return hide.count(cells[0]) == 0;
    });
  }

  static g::GridRowPtr Row(const std::string& id) {
    auto row = std::make_unique<g::GridRow>(1);
    row->cells[0] = id;
    row->data = id == "header" ? -1 : std::stoll(id);
    return row;
  }

  // A new row `id` at shown index `at`, before hidden index `hiddenAt`.
  void Insert(std::size_t at, std::size_t hiddenAt, const std::string& id) {
    auto row = Row(id);
    row->ordinal = filter.OrdinalBetween(rows, at, hiddenAt);
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  }

  // Every non-fixed row in full order, hidden ones marked "-", after
  // checking that the ordinals rise strictly along it and the header stayed.
  std::string Full() const {
    EXPECT_EQ(rows.at(0)->cells[0], "header");
    std::string out;
    std::uint64_t last = 0;
    bool first = true;
    filter.ForEach(rows, [&](const g::GridRow& row, bool shown) {
      EXPECT_TRUE(first || row.ordinal > last) << "ordinal out of order at " << row.cells[0];
      first = false;
      last = row.ordinal;
      if (!out.empty()) out += ' ';
      out += row.cells[0] + (shown ? "" : "-");
    });
    return out;
  }
};

constexpr std::uint64_t kWide = g::RowFilter::kDefaultSpacing;

// Where a new row lands for each place between shown and hidden rows, with
// wide gaps and with gaps that hold only one more row each (every second
// insert into them renumbers).
TEST(RowFilter, OrdinalBetweenPlacesTheRow) {
  struct Case {
    const char* pattern;
    std::size_t at, hiddenAt;  // at counts the header
    const char* full;
  };
  const Case cases[] = {
      {"1 2- 3- 4", 2, 1, "1 2- N 3- 4"},
      {"1 2- 3- 4", 2, 0, "1 N 2- 3- 4"},
      {"1 2- 3- 4", 2, 2, "1 2- 3- N 4"},
      {"1 2-", 2, 0, "1 N 2-"},
      {"1 2-", 2, 1, "1 2- N"},
      {"1- 2", 1, 0, "N 1- 2"},
      {"1- 2", 1, 1, "1- N 2"},
      {"1 2 3", 2, 0, "1 N 2 3"},
      {"1 2 3", 4, 0, "1 2 3 N"},
      {"1- 2- 3 4-", 2, 2, "1- 2- 3 N 4-"},
      {"", 1, 0, "N"},
      // A hidden place beyond the shown neighbours (rows edited since the
      // sort) yields to them: the row stays between its shown neighbours.
      {"1 2- 3", 1, 1, "N 1 2- 3"},
      {"1- 2 3", 2, 0, "1- 2 N 3"},
  };
  for (const std::uint64_t spacing : {kWide, std::uint64_t{2}}) {
    for (const auto& c : cases) {
      Filtered f(c.pattern, spacing);
      f.Insert(c.at, c.hiddenAt, "99");
      std::string expected = c.full;
      expected.replace(expected.find('N'), 1, "99");
      EXPECT_EQ(f.Full(), expected)
          << c.pattern << " at " << c.at << "/" << c.hiddenAt << " spacing " << spacing;
    }
  }
}

// Inserts into one gap between two hidden rows use up its spare ordinals;
// renumbering then makes room and keeps every row in its place.
TEST(RowFilter, InsertsBetweenHiddenRowsRenumberWhenTheGapIsUsedUp) {
  for (const std::uint64_t spacing : {kWide, std::uint64_t{4}}) {
    Filtered f("1 2- 3- 4", spacing);
    std::string expected = "1 2-";
    for (int i = 0; i < 80; ++i) {
      const std::string id = std::to_string(10 + i);
      f.Insert(2 + static_cast<std::size_t>(i), 1, id);  // after the last one in, before 3-
      expected += " " + id;
    }
    EXPECT_EQ(f.Full(), expected + " 3- 4") << spacing;
    // Hiding and showing go by the new ordinals.
    ASSERT_TRUE(f.filter.Hide(f.rows, 2));
    f.filter.Filter(f.rows, [](const std::vector<std::string>&, std::int64_t) { return true; });
    EXPECT_EQ(f.Full(), "1 2" + expected.substr(4) + " 3 4") << spacing;
  }
}

// Near the top of the ordinals a new last row renumbers the rows first
// rather than wrap around to the front.
TEST(RowFilter, TakeOrdinalRenumbersNearTheTop) {
  // A quarter of the range per row: 1 2 3 take three quarters; with 2
  // removed the next one must not wrap.
  Filtered f("1 2 3-", std::uint64_t{1} << 62);
  f.rows.erase(f.rows.begin() + 2);
  auto row = Filtered::Row("4");
  row->ordinal = f.filter.TakeOrdinal(f.rows);
  f.rows.push_back(std::move(row));
  EXPECT_EQ(f.Full(), "1 3- 4");
  f.Insert(2, 1, "5");
  EXPECT_EQ(f.Full(), "1 3- 5 4");
}

TEST(RowFilter, HideKeepsFullOrderAndIgnoresHeaderAndOutside) {
  Filtered f("1 2 3 4 5", kWide);
  EXPECT_TRUE(f.filter.Hide(f.rows, 4));  // 4
  EXPECT_TRUE(f.filter.Hide(f.rows, 1));  // 1
  EXPECT_TRUE(f.filter.Hide(f.rows, 2));  // 3
  EXPECT_FALSE(f.filter.Hide(f.rows, 0));
  EXPECT_FALSE(f.filter.Hide(f.rows, 3));
  EXPECT_EQ(f.Full(), "1- 2 3- 4- 5");
  EXPECT_EQ(f.filter.Count(), 3u);
  ASSERT_EQ(f.filter.Hidden().size(), 3u);
  EXPECT_EQ(f.filter.Hidden()[1]->cells[0], "3");
}

// The test is asked about every row before any row moves: one that throws
// halfway leaves the shown and hidden rows as they were.
TEST(RowFilter, ThrowingTestLeavesEveryRowInPlace) {
  Filtered f("1 2- 3 4- 5", kWide);
  int asked = 0;
  const auto keepUntilThird = [&](const std::vector<std::string>&, std::int64_t) {
    if (++asked == 3) throw std::runtime_error("test failed");
    return false;
  };
  EXPECT_THROW(f.filter.Filter(f.rows, keepUntilThird), std::runtime_error);
  EXPECT_EQ(f.Full(), "1 2- 3 4- 5");
  EXPECT_EQ(f.rows.size(), 4u);
  EXPECT_EQ(f.filter.Count(), 2u);
}

TEST(RowFilter, DiscardDropsOnlyHiddenRows) {
  Filtered f("1 2- 3 4-", kWide);
  f.filter.Discard();
  EXPECT_EQ(f.filter.Count(), 0u);
  EXPECT_EQ(f.Full(), "1 3");
  f.filter.Filter(f.rows, [](const std::vector<std::string>&, std::int64_t) { return true; });
  EXPECT_EQ(f.Full(), "1 3");
  f.Insert(2, 0, "9");
  EXPECT_EQ(f.Full(), "1 9 3");
}

// Reorder hands over every row in full order and takes the order back:
// each row keeps its side, the full order becomes the given one, and the
// new ordinals carry it (hiding, inserts and showing all agree).
TEST(RowFilter, ReorderMakesTheGivenOrderTheFullOrder) {
  Filtered f("1 2- 3 4- 5", kWide);
  std::string handed;
  const bool done = f.filter.Reorder(f.rows, [&](const std::vector<g::GridRowPtr>& all) {
    for (const auto& row : all) handed += row->cells[0];
    return std::vector<std::uint32_t>{4, 1, 2, 0, 3};
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(handed, "12345");
  EXPECT_EQ(f.Full(), "5 2- 3 1 4-");
  ASSERT_TRUE(f.filter.Hide(f.rows, 3));  // 1
  EXPECT_EQ(f.Full(), "5 2- 3 1- 4-");
  f.Insert(3, 1, "9");  // after 3, before 1-
  auto last = Filtered::Row("8");
  last->ordinal = f.filter.TakeOrdinal(f.rows);
  f.rows.push_back(std::move(last));
  EXPECT_EQ(f.Full(), "5 2- 3 9 1- 4- 8");
}

// An order that is no permutation, or that throws, leaves every row where
// it was; fewer than two rows are not reordered at all.
TEST(RowFilter, ReorderRefusesWhatIsNoPermutation) {
  using Order = std::vector<std::uint32_t>;
  const Order bad[] = {{0, 1, 2}, {0, 1, 2, 3, 4, 0}, {0, 1, 2, 3, 3}, {4, 3, 2, 1, 5}, {}};
  for (const Order& order : bad) {
    Filtered f("1 2- 3 4- 5", kWide);
    EXPECT_FALSE(f.filter.Reorder(f.rows, [&](const std::vector<g::GridRowPtr>&) { return order; }))
        << order.size();
    EXPECT_EQ(f.Full(), "1 2- 3 4- 5") << order.size();
  }
  Filtered f("1 2- 3 4- 5", kWide);
  const auto throwing = [](const std::vector<g::GridRowPtr>&) -> std::vector<std::uint32_t> {
    throw std::runtime_error("no order");
  };
  EXPECT_THROW(f.filter.Reorder(f.rows, throwing), std::runtime_error);
  EXPECT_EQ(f.Full(), "1 2- 3 4- 5");

  for (const char* pattern : {"", "1", "1-"}) {
    Filtered one(pattern, kWide);
    bool called = false;
    EXPECT_FALSE(one.filter.Reorder(one.rows, [&](const std::vector<g::GridRowPtr>&) {
      called = true;
      return std::vector<std::uint32_t>{0};
    }));
    EXPECT_FALSE(called) << pattern;
    EXPECT_EQ(one.Full(), pattern);
  }
}

}  // namespace
