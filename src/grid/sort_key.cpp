// The generic sort's keys and their comparison.
#include "grid/sort_key.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "grid/flex_grid_model.h"
#include "platform/ascii.h"

namespace sorvane::grid {

namespace {

// ASCII letters folded first, then the bytes decide, so the order is total.
// The first `from` bytes are known equal once folded.
int CompareText(const std::string& a, const std::string& b, std::size_t from = 0) {
  if (a.size() == b.size() && a == b) return 0;  // a repeated text: one memcmp
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = from; i < n; ++i) {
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
  if (a.length != b.length && std::min(a.length, b.length) <= kSortPrefixBytes)
    return a.length < b.length ? -1 : 1;
  if (a.length > kSortPrefixBytes) {
    if (a.rank != 0 && b.rank != 0) return a.rank < b.rank ? -1 : a.rank > b.rank ? 1 : 0;
    return CompareText(*a.text, *b.text, kSortPrefixBytes);
  }
  // Same length, equal but for letter case: the first upper-case letter
  // where they differ is the smaller byte.
  if (a.upperMask != b.upperMask) return a.upperMask > b.upperMask ? -1 : 1;
  return 0;
}

}  // namespace

SortKey MakeSortKey(const std::string& text) {
  SortKey key{};
  key.text = &text;
  key.length = text.size();
  key.isNumber = ReadsAsNumber(text, key.number);
  if (key.isNumber) return key;
  for (std::size_t i = 0; i < kSortPrefixBytes; ++i) {
    const char ch = i < text.size() ? text[i] : '\0';
    if (platform::IsAsciiUpper(ch)) key.upperMask |= 1u << (kSortPrefixBytes - 1 - i);
    auto& word = key.folded[i / 8];
    word = (word << 8) | static_cast<unsigned char>(platform::AsciiLower(ch));
  }
  return key;
}

int CompareSortKeys(const SortKey& a, const SortKey& b) {
  if (a.isNumber && b.isNumber) {
    if (a.number < b.number) return -1;
    return a.number > b.number ? 1 : 0;
  }
  if (a.isNumber != b.isNumber) return a.isNumber ? -1 : 1;
  return CompareTextKeys(a, b);
}

void RankLongTexts(const std::vector<SortKey*>& keys) {
  // One entry per distinct long text, then those sorted once.
  std::unordered_map<std::string_view, std::uint32_t> index;
  std::vector<SortKey*> distinct;
  std::vector<std::uint32_t> of;  // per key: its distinct text
  of.reserve(keys.size());
  for (SortKey* key : keys) {
    if (key->isNumber || key->length <= kSortPrefixBytes) {
      of.push_back(UINT32_MAX);
      continue;
    }
    const auto [it, added] =
        index.try_emplace(*key->text, static_cast<std::uint32_t>(distinct.size()));
    if (added) distinct.push_back(key);
    of.push_back(it->second);
  }
  std::vector<std::uint32_t> order(distinct.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareTextKeys(*distinct[a], *distinct[b]) < 0;
  });
  std::vector<std::uint32_t> rank(distinct.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) rank[order[i]] = i + 1;
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (of[k] != UINT32_MAX) keys[k]->rank = rank[of[k]];
}

int CompareKeysWithCells(const SortKey* keys, std::size_t count,
                         const std::vector<std::string>& cells, std::size_t left) {
  for (std::size_t k = 0; k < count; ++k) {
    const int c = CompareSortKeys(keys[k], MakeSortKey(cells[left + k]));
    if (c != 0) return c;
  }
  return 0;
}

}  // namespace sorvane::grid
