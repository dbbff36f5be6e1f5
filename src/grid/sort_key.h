// The generic sort's comparison of two cells, for the model's sort and its
// sorted inserts: a cell is read once into a key (its number, or the folded
// first bytes of its text), and keys compare as the cells would. Pure
// functions, usable from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvane::grid {

// One cell read once: its number, or its text when it is none. A text's
// first kSortPrefixBytes are copied into the key, folded, big-endian and
// zero-padded, with one bit per byte that was an upper-case letter: most
// comparisons then end without touching the strings themselves.
inline constexpr std::size_t kSortPrefixWords = 3;
inline constexpr std::size_t kSortPrefixBytes = 8 * kSortPrefixWords;

struct SortKey {
  double number;
  std::array<std::uint64_t, kSortPrefixWords> folded;
  const std::string* text;  // the cell; must outlive the key
  std::size_t length;
  std::uint32_t upperMask;  // bit (kSortPrefixBytes - 1 - i) for byte i
  // A text longer than the prefix: its place among the long texts of one
  // sort (RankLongTexts), 0 when not ranked.
  std::uint32_t rank;
  bool isNumber;
};

SortKey MakeSortKey(const std::string& text);

// <0, 0, >0: numbers by value and before any text; texts with ASCII letters
// folded first, then by their bytes (a total order).
int CompareSortKeys(const SortKey& a, const SortKey& b);

// Ranks the texts longer than the prefix among `keys` (equal texts the same
// rank, in their order), so that comparing two of them no longer reads the
// texts: each text is read once here, not once per comparison. Texts that
// repeat (a sender of many jobs) cost one comparison each. Keys ranked
// together must only be compared with one another.
void RankLongTexts(const std::vector<SortKey*>& keys);

// The keys `keys[0..count)` against `cells` from column `left` on, left to
// right: the first difference decides.
int CompareKeysWithCells(const SortKey* keys, std::size_t count,
                         const std::vector<std::string>& cells, std::size_t left);

}  // namespace sorvane::grid
