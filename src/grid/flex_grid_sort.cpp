// The grid model's generic sort and the number reading it relies on.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "grid/flex_grid_model.h"
#include "platform/ascii.h"

namespace sorvane::grid {

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// One cell read once per sort: its number, or its text when it is none.
// A text's first kPrefixBytes are copied into the key, folded, big-endian
// and zero-padded, with one bit per byte that was an upper-case letter: most
// comparisons then end without touching the strings themselves.
constexpr std::size_t kPrefixWords = 3;
constexpr std::size_t kPrefixBytes = 8 * kPrefixWords;

struct SortKey {
  double number;
  std::array<std::uint64_t, kPrefixWords> folded;
  const std::string* text;
  std::size_t length;
  std::uint32_t upperMask;  // bit (kPrefixBytes - 1 - i) for byte i
  bool isNumber;
};

SortKey MakeKey(const std::string& text) {
  SortKey key{};
  key.text = &text;
  key.length = text.size();
  key.isNumber = ReadsAsNumber(text, key.number);
  if (key.isNumber) return key;
  for (std::size_t i = 0; i < kPrefixBytes; ++i) {
    const char ch = i < text.size() ? text[i] : '\0';
    if (platform::IsAsciiUpper(ch)) key.upperMask |= 1u << (kPrefixBytes - 1 - i);
    auto& word = key.folded[i / 8];
    word = (word << 8) | static_cast<unsigned char>(platform::AsciiLower(ch));
  }
  return key;
}

// ASCII letters folded first, then the bytes decide, so the order is total.
int CompareText(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(platform::AsciiLower(a[i]));
    const auto cb = static_cast<unsigned char>(platform::AsciiLower(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

// Two texts by their keys, as CompareText orders them.
int CompareTextKeys(const SortKey& a, const SortKey& b) {
  if (a.folded != b.folded) return a.folded < b.folded ? -1 : 1;
  // The shorter text lies wholly within the equal prefixes: it comes first.
  if (a.length != b.length && std::min(a.length, b.length) <= kPrefixBytes)
    return a.length < b.length ? -1 : 1;
  if (a.length > kPrefixBytes) return CompareText(*a.text, *b.text);
  // Same length, equal but for letter case: the first upper-case letter
  // where they differ is the smaller byte.
  if (a.upperMask != b.upperMask) return a.upperMask > b.upperMask ? -1 : 1;
  return 0;
}

// Numbers by value and before any text; texts among themselves.
int CompareKeys(const SortKey& a, const SortKey& b) {
  if (a.isNumber && b.isNumber) {
    if (a.number < b.number) return -1;
    return a.number > b.number ? 1 : 0;
  }
  if (a.isNumber != b.isNumber) return a.isNumber ? -1 : 1;
  return CompareTextKeys(a, b);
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

}  // namespace

void FlexGridModel::Sort(int setting) {
  if (setting != kSortGenericAscending && setting != kSortGenericDescending) return;
  const SortSpan span = SpanOf(row_, rowSel_, col_, colSel_, fixedRows_, Rows());
  if (span.bottom - span.top < 1 || span.left >= cols_) return;

  // Parse every key cell once; the comparisons then only look at the keys.
  // The first key travels with its row's offset, the others are looked up.
  const auto width = static_cast<std::size_t>(span.right - span.left);  // keys after the first
  struct Item {
    SortKey first;
    std::uint32_t offset;
  };
  std::vector<Item> items;
  std::vector<SortKey> more;  // the further keys of the row at offset i: [i * width, +width)
  items.reserve(static_cast<std::size_t>(span.bottom - span.top + 1));
  for (int r = span.top; r <= span.bottom; ++r) {
    const auto& cells = rows_[static_cast<std::size_t>(r)]->cells;
    const auto left = static_cast<std::size_t>(span.left);
    items.push_back({MakeKey(cells[left]), static_cast<std::uint32_t>(r - span.top)});
    for (std::size_t k = 1; k <= width; ++k) more.push_back(MakeKey(cells[left + k]));
  }

  const bool descending = setting == kSortGenericDescending;
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    int c = CompareKeys(a.first, b.first);
    for (std::size_t k = 0; c == 0 && k < width; ++k)
      c = CompareKeys(more[a.offset * width + k], more[b.offset * width + k]);
    return descending ? c > 0 : c < 0;
  });

  std::vector<RowPtr> sorted;
  sorted.reserve(items.size());
  const auto base = rows_.begin() + span.top;
  for (const Item& item : items) sorted.push_back(std::move(base[item.offset]));
  std::move(sorted.begin(), sorted.end(), base);
  Changed();
}

}  // namespace sorvane::grid
