// The words of a log line and the small Bloom filter a block of log lines
// keeps of them, so that a search reads only the blocks that may hold its
// needle. A word is a maximal run of ASCII letters and digits, taken in
// lower case; words shorter than kMinIndexedWord are left out (they are in
// nearly every block and would filter nothing).
// Pure functions and plain values: safe from any number of threads at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sorvane::batch {

inline constexpr std::size_t kMinIndexedWord = 3;

// The lower-case form of an ASCII letter or digit; 0 for every other byte.
extern const std::array<unsigned char, 256> kWordByte;

// The running hash of a word: Step per byte (its kWordByte), Final at the
// end. Step is one rotate and one xor, cheap enough for every byte of a
// log; Final mixes the bits and the length.
constexpr std::uint64_t WordStep(std::uint64_t h, unsigned char lower) {
  return ((h << 7) | (h >> 57)) ^ lower;
}
std::uint64_t WordFinal(std::uint64_t h, std::size_t length);

// The hash of `word` (any bytes; letters in either case), as the running
// hash gives it for the same word in a log.
std::uint64_t WordHash(std::string_view word);

// The hashes of the indexed words of `needle`. A needle matches only where
// the bytes around it are no letters or digits, so each of these words is a
// whole word of every line it matches.
std::vector<std::uint64_t> NeedleWords(std::string_view needle);

// A blocked Bloom filter: each word sets kBloomBitsPerWord bits of one
// 64-bit cell.
inline constexpr std::size_t kBloomCells = 320;  // 2.5 KiB for ~64 KiB of log
inline constexpr int kBloomBitsPerWord = 5;

struct WordBloom {
  std::array<std::uint64_t, kBloomCells> cells{};

  static std::uint64_t Mask(std::uint64_t hash) {
    std::uint64_t mask = 0;
    for (int i = 0; i < kBloomBitsPerWord; ++i) mask |= std::uint64_t{1} << ((hash >> (6 * i)) & 63);
    return mask;
  }
  static std::size_t Cell(std::uint64_t hash) {
    return static_cast<std::size_t>(((hash >> 32) * kBloomCells) >> 32);
  }
  void Add(std::uint64_t hash) { cells[Cell(hash)] |= Mask(hash); }
  bool MayHold(std::uint64_t hash) const {
    const std::uint64_t mask = Mask(hash);
    return (cells[Cell(hash)] & mask) == mask;
  }
  // True when every one of `words` may be held (true for none).
  bool MayHoldAll(const std::vector<std::uint64_t>& words) const {
    for (std::uint64_t w : words) {
      if (!MayHold(w)) return false;
    }
    return true;
  }
};

}  // namespace sorvane::batch
