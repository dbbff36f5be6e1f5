// The grid model's batch insert (InsertRowsSorted) against the same rows
// inserted one by one (InsertRowSorted): rows, full order, hidden rows and
// selection must come out the same.
#include "grid/flex_grid_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "grid_selection.h"

namespace {

namespace g = sorvane::grid;

using grid_test::Sel;
using grid_test::Select;
using grid_test::SelOf;

constexpr int kAsc = g::kSortGenericAscending;
constexpr int kDesc = g::kSortGenericDescending;
constexpr int kCols = 4;  // id, key, second key, "x<id>"

// Keys that tie, differ in case only, read as numbers, are empty, long with
// a late difference, or not UTF-8.
const std::vector<std::string> kKeys = {"",
                                        "a",
                                        "A",
                                        "b",
                                        "B",
                                        "ab",
                                        "10",
                                        "9",
                                        " 9",
                                        "x",
                                        "X",
                                        "Re: Quarterly figures for the north, draft 1",
                                        "re: quarterly figures for the north, draft 1",
                                        "Re: Quarterly figures for the north, draft 2",
                                        "\xE9t\xE9",
                                        "\xC3\xA9t\xC3\xA9"};

std::vector<std::string> RowCells(std::int64_t id, std::mt19937& rng) {
  const auto pick = [&] { return kKeys[rng() % kKeys.size()]; };
  return {std::to_string(id), pick(), pick(), "x" + std::to_string(id)};
}

// How a grid is sorted before the inserts.
struct SortSetup {
  const char* name;
  int left, right, setting;  // left 0: no sort remembered
};

const SortSetup kSorts[] = {
    {"no sort", 0, 0, kAsc},
    {"key ascending", 1, 1, kAsc},
    {"key descending", 1, 1, kDesc},
    {"keys 1..2 ascending", 1, 2, kAsc},
    {"keys 1..2 descending", 1, 2, kDesc},
    {"second key ascending", 2, 2, kAsc},
};

// Every row in full order with its cells, data and shown state, then the
// shown rows and the selection: what must match between the two ways.
std::string Dump(const g::FlexGridModel& grid) {
  std::string out;
  grid.ForEachRow([&](const std::vector<std::string>& cells, std::int64_t data, bool shown) {
    for (const std::string& cell : cells) out += cell + "|";
    out += std::to_string(data) + (shown ? "\n" : " hidden\n");
  });
  out += "shown:";
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) out += " " + std::to_string(grid.RowData(r));
  const Sel s = SelOf(grid);
  out += "\nsel " + std::to_string(s.row) + "," + std::to_string(s.col) + "," +
         std::to_string(s.rowSel) + "," + std::to_string(s.colSel);
  return out;
}

// A grid of `count` rows from `seed`, sorted as `sort` says, with some rows
// hidden and a selection: built the same way twice from the same seed.
g::FlexGridModel MakeGrid(unsigned seed, int count, const SortSetup& sort, bool hide) {
  std::mt19937 rng(seed);
  g::FlexGridModel grid(1, kCols, 1, 1);
  for (int i = 0; i < count; ++i) {
    const std::vector<std::string> cells = RowCells(i + 1, rng);
    grid.AddItem(cells[0]);
    const int r = grid.Rows() - 1;
    for (int c = 1; c < kCols; ++c) grid.SetTextMatrix(r, c, cells[static_cast<std::size_t>(c)]);
    grid.SetRowData(r, i + 1);
  }
  if (sort.left > 0) {
    Select(grid, {0, sort.left, 0, sort.right});
    grid.Sort(sort.setting);
  }
  if (hide) {
    const unsigned mask = rng();
    grid.FilterRows([mask](const std::vector<std::string>&, std::int64_t data) {
      return ((mask >> (data % 31)) & 1u) != 0;
    });
  }
  const int rows = grid.Rows();
  Select(grid, {static_cast<int>(rng() % rows), static_cast<int>(rng() % kCols),
                static_cast<int>(rng() % rows), static_cast<int>(rng() % kCols)});
  return grid;
}

std::vector<g::FlexGridModel::NewRow> Arrivals(std::mt19937& rng, std::int64_t& nextId, int count) {
  std::vector<g::FlexGridModel::NewRow> rows;
  for (int i = 0; i < count; ++i) {
    std::vector<std::string> cells = RowCells(nextId, rng);
    if (rng() % 5 == 0) cells.resize(2);           // short: padded with ""
    if (rng() % 7 == 0) cells.push_back("extra");  // long: cut
    rows.push_back({std::move(cells), nextId++});
  }
  return rows;
}

TEST(FlexGridInsertBatch, SameAsOneByOneOnRandomGrids) {
  for (unsigned seed = 1; seed <= 240; ++seed) {
    const SortSetup& sort = kSorts[seed % std::size(kSorts)];
    const int count = static_cast<int>(seed * 7 % 41);
    const bool hide = seed % 3 != 0;
    g::FlexGridModel batch = MakeGrid(seed, count, sort, hide);
    g::FlexGridModel single = MakeGrid(seed, count, sort, hide);
    ASSERT_EQ(Dump(batch), Dump(single));
    std::mt19937 rng(seed * 977);
    std::int64_t nextId = 1000;
    for (int round = 0; round < 3; ++round) {
      const int k = static_cast<int>(rng() % 13);
      std::vector<g::FlexGridModel::NewRow> rows = Arrivals(rng, nextId, k);
      for (const auto& row : rows) single.InsertRowSorted(row.cells, row.data);
      batch.InsertRowsSorted(std::move(rows));
      ASSERT_EQ(Dump(batch), Dump(single))
          << "seed " << seed << " (" << sort.name << ", " << count << " rows"
          << (hide ? ", some hidden" : "") << ") round " << round;
    }
  }
}

// Batches into one gap use up its spare ordinals: the rows are renumbered
// and the order holds, as with one-by-one inserts.
TEST(FlexGridInsertBatch, ManyBatchesIntoOneGap) {
  const SortSetup sort{"key ascending", 1, 1, kAsc};
  g::FlexGridModel batch(1, kCols, 1, 1);
  g::FlexGridModel single(1, kCols, 1, 1);
  for (g::FlexGridModel* grid : {&batch, &single}) {
    for (const char* key : {"a", "c", "c", "e"}) {
      grid->AddItem(std::to_string(grid->Rows()));
      grid->SetTextMatrix(grid->Rows() - 1, 1, key);
      grid->SetRowData(grid->Rows() - 1, grid->Rows() - 1);
    }
    Select(*grid, {0, sort.left, 0, sort.right});
    grid->Sort(sort.setting);
    grid->HideRow(2);  // a hidden "c" bounds the gap too
    Select(*grid, {3, 1, 2, 2});
  }
  std::int64_t id = 100;
  for (int round = 0; round < 70; ++round) {
    std::vector<g::FlexGridModel::NewRow> rows;
    for (const char* key : {"c", "b", "c"}) rows.push_back({{std::to_string(id), key}, id++});
    for (const auto& row : rows) single.InsertRowSorted(row.cells, row.data);
    batch.InsertRowsSorted(std::move(rows));
  }
  EXPECT_EQ(Dump(batch), Dump(single));
  EXPECT_EQ(batch.Rows(), 1 + 3 + 70 * 3);
}

TEST(FlexGridInsertBatch, NotifiesOnceAndSelChangeOnlyWhenTheSelectionMoved) {
  struct Case {
    const char* name;
    Sel start;
    std::vector<std::string> keys;
    int selChanges;
    Sel expected;
  };
  // Keys a c e g after an ascending sort.
  const Case cases[] = {
      {"all below the selection", {1, 1, 2, 1}, {"f", "z"}, 0, {1, 1, 2, 1}},
      {"above both corners", {3, 1, 4, 2}, {"b", "0", "d"}, 1, {6, 1, 7, 2}},
      {"between the corners", {4, 1, 1, 2}, {"b", "d"}, 1, {6, 1, 1, 2}},
      {"none", {2, 1, 2, 1}, {}, 0, {2, 1, 2, 1}},
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid(1, kCols, 1, 1);
    for (const char* key : {"a", "c", "e", "g"}) {
      grid.AddItem(std::to_string(grid.Rows()));
      grid.SetTextMatrix(grid.Rows() - 1, 1, key);
    }
    Select(grid, {0, 1, 0, 1});
    grid.Sort(kAsc);
    Select(grid, c.start);
    int changes = 0, selChanges = 0;
    grid.SetChangeListener([&] { ++changes; });
    grid.SetSelChangeListener([&] { ++selChanges; });
    std::vector<g::FlexGridModel::NewRow> rows;
    for (const std::string& key : c.keys) rows.push_back({{"n", key}, 0});
    grid.InsertRowsSorted(std::move(rows));
    EXPECT_EQ(changes, c.keys.empty() ? 0 : 1) << c.name;
    EXPECT_EQ(selChanges, c.selChanges) << c.name;
    EXPECT_EQ(SelOf(grid), c.expected) << c.name;
  }
}

// Cells edited since the sort leave the rows out of order: no new row is
// lost, none replaces another, and the full order stays one order (showing
// every row gives it).
TEST(FlexGridInsertBatch, RowsEditedSinceTheSortLoseNothing) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    g::FlexGridModel grid = MakeGrid(seed, 30, kSorts[1 + seed % 4], seed % 2 == 0);
    std::mt19937 rng(seed);
    for (int e = 0; e < 10 && grid.Rows() > 1; ++e)
      grid.SetTextMatrix(1 + static_cast<int>(rng() % (grid.Rows() - 1)), 1,
                         kKeys[rng() % kKeys.size()]);
    std::int64_t nextId = 1000;
    grid.InsertRowsSorted(Arrivals(rng, nextId, 12));
    std::vector<std::int64_t> full;
    grid.ForEachRow([&](const std::vector<std::string>& cells, std::int64_t data, bool) {
      EXPECT_EQ(cells[0], std::to_string(data)) << "seed " << seed;
      full.push_back(data);
    });
    std::vector<std::int64_t> sorted = full;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::int64_t> expected;
    for (std::int64_t id = 1; id <= 30; ++id) expected.push_back(id);
    for (std::int64_t id = 1000; id < 1012; ++id) expected.push_back(id);
    EXPECT_EQ(sorted, expected) << "seed " << seed;
    grid.ShowAllRows();
    std::vector<std::int64_t> shown;
    for (int r = 1; r < grid.Rows(); ++r) shown.push_back(grid.RowData(r));
    EXPECT_EQ(shown, full) << "seed " << seed;
  }
}

}  // namespace
