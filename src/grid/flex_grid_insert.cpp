// The grid model's sorted inserts: one row, or many in one pass (a watch
// tick's arrivals), at the places the remembered sort gives them.
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "grid/flex_grid_model.h"
#include "grid/sort_key.h"

namespace sorvane::grid {

namespace {

// The first of `rows[first, rows.size())` that a new row with `keys` (of
// columns left..) sorts before: the place after every equal key.
template <typename Rows>
std::size_t UpperBound(const Rows& rows, std::size_t first, const SortKey* keys, std::size_t width,
                       std::size_t left, bool descending) {
  std::size_t lo = first, hi = rows.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const int c = CompareKeysWithCells(keys, width, rows[mid]->cells, left);
    const bool before = descending ? c > 0 : c < 0;
    if (before) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// The remembered sort's key columns and direction, cut to the grid.
struct KeySpan {
  std::size_t left, width;
  bool descending;
};

}  // namespace

FlexGridModel::RowPtr FlexGridModel::NewRowOf(std::vector<std::string> cells,
                                              std::int64_t rowData) const {
  auto record = std::make_unique<RowRecord>(0);
  cells.resize(static_cast<std::size_t>(cols_));
  record->cells = std::move(cells);
  record->data = rowData;
  return record;
}

int FlexGridModel::InsertRowSorted(std::vector<std::string> cells, std::int64_t rowData) {
  const int row = PlaceSorted(NewRowOf(std::move(cells), rowData));
  Changed();
  const auto follow = [row](int r) { return r >= row ? r + 1 : r; };
  SetSelection(follow(row_), col_, follow(rowSel_), colSel_);
  return row;
}

// Puts `record` where InsertRowSorted puts it, raising nothing; its row.
int FlexGridModel::PlaceSorted(RowPtr record) {
  std::size_t at = rows_.size();
  std::size_t hiddenAt = filter_.Count();
  if (lastSort_ && lastSort_->left < cols_) {
    const auto left = static_cast<std::size_t>(lastSort_->left);
    const auto right = static_cast<std::size_t>(std::min(lastSort_->right, cols_ - 1));
    const bool descending = lastSort_->setting == kSortGenericDescending;
    std::vector<SortKey> keys;
    for (std::size_t c = left; c <= right; ++c) keys.push_back(MakeSortKey(record->cells[c]));
    at = UpperBound(rows_, static_cast<std::size_t>(fixedRows_), keys.data(), keys.size(), left,
                    descending);
    hiddenAt = UpperBound(filter_.Hidden(), 0, keys.data(), keys.size(), left, descending);
  }
  record->ordinal = filter_.OrdinalBetween(rows_, at, hiddenAt);
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
  return static_cast<int>(at);
}

void FlexGridModel::InsertRowsSorted(std::vector<NewRow> rows) {
  if (rows.empty()) return;
  std::vector<RowPtr> records;
  records.reserve(rows.size());
  for (NewRow& row : rows) records.push_back(NewRowOf(std::move(row.cells), row.data));
  std::vector<NewRow>().swap(rows);

  if (!lastSort_ || lastSort_->left >= cols_) {
    // Last in the full order, in the order given; no shown row moves.
    for (RowPtr& record : records) {
      record->ordinal = filter_.TakeOrdinal(rows_);
      rows_.push_back(std::move(record));
    }
    Changed();
    return;
  }
  const auto left = static_cast<std::size_t>(lastSort_->left);
  const KeySpan span{left,
                     static_cast<std::size_t>(std::min(lastSort_->right, cols_ - 1)) - left + 1,
                     lastSort_->setting == kSortGenericDescending};

  // The new rows' keys, read once; the rows in sorted order, ties as given.
  std::vector<SortKey> keys;
  keys.reserve(records.size() * span.width);
  for (const RowPtr& record : records)
    for (std::size_t k = 0; k < span.width; ++k)
      keys.push_back(MakeSortKey(record->cells[span.left + k]));
  const auto keysOf = [&](std::size_t i) { return keys.data() + i * span.width; };
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    int c = 0;
    for (std::size_t k = 0; c == 0 && k < span.width; ++k)
      c = CompareSortKeys(keysOf(a)[k], keysOf(b)[k]);
    return span.descending ? c > 0 : c < 0;
  });

  // Each place measured in the rows as they stand: the binary searches of
  // ordered queries give places that never decrease.
  std::vector<RowFilter::Place> places;
  places.reserve(order.size());
  for (const std::size_t i : order) {
    places.push_back(
        {UpperBound(rows_, static_cast<std::size_t>(fixedRows_), keysOf(i), span.width, span.left,
                    span.descending),
         UpperBound(filter_.Hidden(), 0, keysOf(i), span.width, span.left, span.descending)});
  }
  const std::vector<std::uint64_t> ordinals = filter_.OrdinalsBetween(rows_, places);
  if (ordinals.empty()) {
    // Out of order since the sort: one by one, as InsertRowSorted would.
    int row = row_, rowSel = rowSel_;
    for (RowPtr& record : records) {
      const int at = PlaceSorted(std::move(record));
      row = row >= at ? row + 1 : row;
      rowSel = rowSel >= at ? rowSel + 1 : rowSel;
    }
    Changed();
    SetSelection(row, col_, rowSel, colSel_);
    return;
  }

  // Merged from the back: each old row moves once, by the new rows above it.
  const std::size_t oldCount = rows_.size();
  rows_.resize(oldCount + records.size());
  std::size_t from = oldCount, to = rows_.size();
  for (std::size_t j = order.size(); j-- > 0;) {
    while (from > places[j].at) rows_[--to] = std::move(rows_[--from]);
    RowPtr& record = records[order[j]];
    record->ordinal = ordinals[j];
    rows_[--to] = std::move(record);
  }
  Changed();
  std::vector<std::size_t> at;
  at.reserve(places.size());
  for (const RowFilter::Place& place : places) at.push_back(place.at);
  FollowRowsInserted(at);
}

// Row and RowSel move down by the new rows inserted at or above them;
// `places` (ascending) are the rows' places before the insert.
void FlexGridModel::FollowRowsInserted(const std::vector<std::size_t>& places) {
  const auto follow = [&places](int r) {
    const auto above = std::upper_bound(places.begin(), places.end(), static_cast<std::size_t>(r));
    return r + static_cast<int>(above - places.begin());
  };
  SetSelection(follow(row_), col_, follow(rowSel_), colSel_);
}

}  // namespace sorvane::grid
