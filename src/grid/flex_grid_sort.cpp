// The grid model's generic sort and the number reading it relies on.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "grid/flex_grid_model.h"

namespace sorvane::grid {

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

char FoldAscii(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch; }

// One cell read once per sort: its number, or its text when it is none.
struct SortKey {
  double number;
  const std::string* text;
  bool isNumber;
};

SortKey MakeKey(const std::string& text) {
  SortKey key{0.0, &text, false};
  key.isNumber = ReadsAsNumber(text, key.number);
  return key;
}

// ASCII letters folded first, then the bytes decide, so the order is total.
int CompareText(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
    const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

// Numbers by value and before any text; texts among themselves.
int CompareKeys(const SortKey& a, const SortKey& b) {
  if (a.isNumber && b.isNumber) {
    if (a.number < b.number) return -1;
    return a.number > b.number ? 1 : 0;
  }
  if (a.isNumber != b.isNumber) return a.isNumber ? -1 : 1;
  return CompareText(*a.text, *b.text);
}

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

void FlexGridModel::Sort(int setting) {
  if (setting != kSortGenericAscending && setting != kSortGenericDescending) return;
  int top = std::min(row_, rowSel_);
  int bottom = std::max(row_, rowSel_);
  if (row_ == rowSel_) {
    top = fixedRows_;
    bottom = Rows() - 1;
  }
  top = std::max(top, fixedRows_);
  const int left = std::min(col_, colSel_);
  const int right = std::max(col_, colSel_);
  if (bottom - top < 1 || left >= cols_) return;

  // Parse every key cell once; the comparisons then only look at the keys.
  const auto count = static_cast<std::size_t>(bottom - top + 1);
  const auto width = static_cast<std::size_t>(right - left + 1);
  std::vector<SortKey> keys;
  keys.reserve(count * width);
  for (int r = top; r <= bottom; ++r) {
    const auto& cells = rows_[static_cast<std::size_t>(r)]->cells;
    for (int c = left; c <= right; ++c) keys.push_back(MakeKey(cells[static_cast<std::size_t>(c)]));
  }

  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
  const bool descending = setting == kSortGenericDescending;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const SortKey* ka = &keys[a * width];
    const SortKey* kb = &keys[b * width];
    for (std::size_t k = 0; k < width; ++k) {
      const int c = CompareKeys(ka[k], kb[k]);
      if (c != 0) return descending ? c > 0 : c < 0;
    }
    return false;
  });

  std::vector<RowPtr> sorted;
  sorted.reserve(count);
  const auto base = rows_.begin() + top;
  for (std::uint32_t index : order) sorted.push_back(std::move(base[index]));
  std::move(sorted.begin(), sorted.end(), base);
  Changed();
}

}  // namespace sorvane::grid
