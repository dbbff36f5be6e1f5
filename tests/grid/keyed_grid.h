// A small keyed grid for the row tests: ids, keys and row data that show
// where every row went, shown or hidden.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "grid/flex_grid_model.h"

namespace grid_test {

namespace g = sorvane::grid;

inline constexpr int kAsc = g::kSortGenericAscending;
inline constexpr int kDesc = g::kSortGenericDescending;

// A header and one row per key: column 0 is the row's id (1, 2, ...),
// column 1 its key, column 2 "x<id>"; RowData is the id.
inline g::FlexGridModel MakeGrid(const std::vector<std::string>& keys) {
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
inline std::string Shown(const g::FlexGridModel& grid) {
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
inline std::string Full(const g::FlexGridModel& grid) {
  std::string out;
  grid.ForEachRow([&](const std::vector<std::string>& cells, std::int64_t data, bool shown) {
    EXPECT_EQ(cells.at(0), std::to_string(data));
    if (!out.empty()) out += ' ';
    out += std::to_string(data) + (shown ? "" : "-");
  });
  return out;
}

inline g::FlexGridModel::RowTest KeyIn(std::string keys) {
  return [keys](const std::vector<std::string>& cells, std::int64_t) {
    return keys.find(cells[1]) != std::string::npos;
  };
}

inline g::FlexGridModel::RowTest DataAbove(std::int64_t min) {
  return [min](const std::vector<std::string>&, std::int64_t data) { return data > min; };
}

inline void SortByColumn(g::FlexGridModel& grid, int col, int setting) {
  grid.SetRow(0);
  grid.SetCol(col);
  grid.Sort(setting);
}

}  // namespace grid_test
