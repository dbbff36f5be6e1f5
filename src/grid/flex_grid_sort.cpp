// The grid model's generic sort and the number reading it relies on. The
// sorted inserts live in flex_grid_insert.cpp.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "grid/flex_grid_model.h"
#include "grid/sort_key.h"

namespace sorvane::grid {

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

bool ReadsAsNumber(std::string_view text, double& value) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  std::size_t i = begin;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t numberStart = i;
  int digits = 0;
  bool dot = false;
  for (; i < end; ++i) {
    if (IsDigit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  bool negativeExponent = false;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    const std::size_t exponentStart = i;
    while (i < end && IsDigit(text[i])) ++i;
    if (i == exponentStart) return false;
  }
  if (i != end) return false;

  // Whole numbers of up to 15 digits (sizes, counts, row numbers) are exact
  // in a double: read them directly, as from_chars would, only faster.
  if (!dot && digits <= 15 && i == numberStart + static_cast<std::size_t>(digits)) {
    std::int64_t whole = 0;
    for (std::size_t k = numberStart; k < end; ++k) whole = whole * 10 + (text[k] - '0');
    value = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    return true;
  }

  double magnitude = 0.0;
  const char* first = text.data() + numberStart;
  const char* last = text.data() + end;
  const auto [ptr, ec] = std::from_chars(first, last, magnitude);
  if (ec == std::errc::result_out_of_range) {
    magnitude = negativeExponent ? 0.0 : HUGE_VAL;
  } else if (ec != std::errc() || ptr != last) {
    return false;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

namespace {

// The rows and key columns a sort covers: Row..RowSel ordered, all non-fixed
// rows when Row == RowSel, never a fixed row; keys Col..ColSel ordered.
struct SortSpan {
  int top, bottom, left, right;
};

SortSpan SpanOf(int row, int rowSel, int col, int colSel, int fixedRows, int rows) {
  SortSpan span{std::min(row, rowSel), std::max(row, rowSel), std::min(col, colSel),
                std::max(col, colSel)};
  if (row == rowSel) {
    span.top = fixedRows;
    span.bottom = rows - 1;
  }
  span.top = std::max(span.top, fixedRows);
  return span;
}

// Parses the key cells of `count` rows (cellsOf(i) gives row i's cells)
// once, then returns the rows' indexes in stable sorted order.
template <typename CellsOf>
std::vector<std::uint32_t> SortedOrder(std::size_t count, CellsOf cellsOf, int left, int right,
                                       bool descending) {
  // The first key travels with its row's index, the others are looked up.
  const auto width = static_cast<std::size_t>(right - left);  // keys after the first
  struct Item {
    SortKey first;
    std::uint32_t offset;
  };
  std::vector<Item> items;
  std::vector<SortKey> more;  // the further keys of the row at offset i: [i * width, +width)
  items.reserve(count);
  more.reserve(count * width);
  const auto l = static_cast<std::size_t>(left);
  for (std::size_t i = 0; i < count; ++i) {
    const std::vector<std::string>& cells = cellsOf(i);
    items.push_back({MakeSortKey(cells[l]), static_cast<std::uint32_t>(i)});
    for (std::size_t k = 1; k <= width; ++k) more.push_back(MakeSortKey(cells[l + k]));
  }
  // Each key column ranked apart: long texts then compare by rank.
  std::vector<SortKey*> column;
  column.reserve(count);
  for (Item& item : items) column.push_back(&item.first);
  RankLongTexts(column);
  for (std::size_t k = 0; k < width; ++k) {
    column.clear();
    for (std::size_t i = 0; i < count; ++i) column.push_back(&more[i * width + k]);
    RankLongTexts(column);
  }
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    int c = CompareSortKeys(a.first, b.first);
    for (std::size_t k = 0; c == 0 && k < width; ++k)
      c = CompareSortKeys(more[a.offset * width + k], more[b.offset * width + k]);
    return descending ? c > 0 : c < 0;
  });
  std::vector<std::uint32_t> order;
  order.reserve(items.size());
  for (const Item& item : items) order.push_back(item.offset);
  return order;
}

}  // namespace

void FlexGridModel::Sort(int setting) {
  if (setting != kSortGenericAscending && setting != kSortGenericDescending) return;
  lastSort_.reset();
  const SortSpan span = SpanOf(row_, rowSel_, col_, colSel_, fixedRows_, Rows());
  if (span.left >= cols_) return;
  const bool descending = setting == kSortGenericDescending;
  if (row_ == rowSel_) {
    lastSort_ = WholeSort{span.left, span.right, setting};
    SortWhole(span.left, span.right, descending);
    return;
  }
  if (span.bottom - span.top < 1) return;
  SortRange(span.top, span.bottom, span.left, span.right, descending);
}

// Every non-fixed row, shown or hidden, sorted as one list; each keeps its
// shown or hidden state, and the full order becomes the sorted order.
void FlexGridModel::SortWhole(int left, int right, bool descending) {
  // The filter hands the rows over in full order, so equal keys keep their
  // full-order sequence.
  const bool sorted = filter_.Reorder(rows_, [&](const std::vector<RowPtr>& all) {
    const auto cellsOf = [&](std::size_t i) -> const std::vector<std::string>& {
      return all[i]->cells;
    };
    return SortedOrder(all.size(), cellsOf, left, right, descending);
  });
  if (sorted) Changed();
}

// Shown rows top..bottom sorted among themselves, into the full-order
// places they had.
void FlexGridModel::SortRange(int top, int bottom, int left, int right, bool descending) {
  const auto first = rows_.begin() + top;
  const auto count = static_cast<std::size_t>(bottom - top + 1);
  const std::vector<std::uint32_t> order = SortedOrder(
      count, [&](std::size_t i) -> const std::vector<std::string>& { return first[i]->cells; },
      left, right, descending);
  std::vector<std::uint64_t> ordinals;
  std::vector<RowPtr> sorted;
  ordinals.reserve(count);
  sorted.reserve(count);
  for (std::size_t i = 0; i < count; ++i) ordinals.push_back(first[i]->ordinal);
  for (const std::uint32_t i : order) sorted.push_back(std::move(first[i]));
  for (std::size_t i = 0; i < count; ++i) sorted[i]->ordinal = ordinals[i];
  std::move(sorted.begin(), sorted.end(), first);
  Changed();
}

}  // namespace sorvane::grid
