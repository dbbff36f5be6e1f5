// One row of the grid model as the model and its row filter hold it: the
// row's cells, pictures and row data behind one pointer, so that removing,
// hiding or sorting rows moves pointers, not cells, and pictures travel with
// their row.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace sorvane::grid {

// An opaque picture handle; 0 is "no picture". Pictures are equal when their
// handles are. The view maps handles to images.
using PictureHandle = std::uintptr_t;

struct CellPictureEntry {
  int col;
  PictureHandle picture;
  int alignment;
};

struct GridRow {
  explicit GridRow(int cols) : cells(static_cast<std::size_t>(cols)) {}
  std::vector<std::string> cells;
  std::vector<CellPictureEntry> pictures;  // rare: kept apart from the text
  std::int64_t data = 0;
  // The row's place in the full order, given and kept by the RowFilter;
  // meaningless on a fixed row.
  std::uint64_t ordinal = 0;
};

using GridRowPtr = std::unique_ptr<GridRow>;
// A deque, so a removal moves only the pointers on the shorter side.
using GridRows = std::deque<GridRowPtr>;

}  // namespace sorvane::grid
