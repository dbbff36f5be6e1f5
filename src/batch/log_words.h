// The words of a log line and the small Bloom filter a block of log lines
// keeps of them, so that a search reads only the blocks that may hold its
// needle. A word is a maximal run of ASCII letters and digits, taken in
// lower case; words shorter than kMinIndexedWord or longer than
// kMaxIndexedWord are left out (the short ones are in nearly every block
// and would filter nothing; a needle's long word then just filters nothing).
// Pure functions and plain values: safe from any number of threads at once.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace sorvane::batch {

inline constexpr std::size_t kMinIndexedWord = 3;
inline constexpr std::size_t kMaxIndexedWord = 256;
// HashWord reads up to this many bytes past a word's end (and ignores them).
inline constexpr std::size_t kWordSlack = 8;

// The lower-case form of an ASCII letter or digit; 0 for every other byte.
extern const std::array<unsigned char, 256> kWordByte;

// The 8 bytes at `at`, the first in the lowest bits (one load where the
// machine is little-endian).
inline std::uint64_t Load8(const char* at) {
  std::uint64_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&x, at, 8);
  } else {
    for (int i = 7; i >= 0; --i) x = (x << 8) | static_cast<unsigned char>(at[i]);
  }
  return x;
}

// The hash of the word of `length` letters and digits at `at`; reads up to
// kWordSlack bytes past it. Eight bytes at a time: OR 0x20 is the lower
// case of a letter and leaves a digit as it is.
inline std::uint64_t HashWord(const char* at, std::size_t length) {
  constexpr std::uint64_t kLower = 0x2020202020202020ull;
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
  // One multiply for a word of up to 8 bytes, the most of a log's words.
  // Its last bytes land in the high bits, which a product spreads only
  // upwards: they are folded down first (names of one series differ there).
  std::uint64_t h = length;
  std::size_t i = 0;
  for (; i + 8 < length; i += 8) {
    h ^= Load8(at + i) | kLower;
    h = (h ^ (h >> 32)) * kMix;
  }
  const std::uint64_t keep = ~std::uint64_t{0} >> (8 * (8 - (length - i)));
  h ^= (Load8(at + i) | kLower) & keep;
  h = (h ^ (h >> 32)) * kMix;
  // The high half of a product depends on every bit multiplied; fold it
  // into the low half too (WordBloom takes its cell from there).
  return h ^ (h >> 32);
}

// The hashes of the indexed words of `needle`. A needle matches only where
// the bytes around it are no letters or digits, so each of these words is a
// whole word of every line it matches.
std::vector<std::uint64_t> NeedleWords(std::string_view needle);

// A blocked Bloom filter: each word sets the bits of one of kBloomMasks in
// one 64-bit cell, both chosen by independent bits of its hash.
inline constexpr std::size_t kBloomCells = 320;  // 2.5 KiB for ~64 KiB of log
inline constexpr int kBloomBitsPerWord = 4;

// The bit patterns a word may set in its cell: kBloomBitsPerWord bits each,
// drawn once by a fixed generator, so that a word costs one table look-up.
constexpr std::array<std::uint64_t, 1024> MakeBloomMasks() {
  std::array<std::uint64_t, 1024> masks{};
  std::uint64_t state = 0x243F6A8885A308D3ull;
  for (std::uint64_t& mask : masks) {
    state += 0x9E3779B97F4A7C15ull;  // splitmix64
    std::uint64_t r = state;
    r = (r ^ (r >> 30)) * 0xBF58476D1CE4E5B9ull;
    r = (r ^ (r >> 27)) * 0x94D049BB133111EBull;
    r ^= r >> 31;
    for (int i = 0; i < kBloomBitsPerWord; ++i) mask |= std::uint64_t{1} << ((r >> (6 * i)) & 63);
  }
  return masks;
}
inline constexpr std::array<std::uint64_t, 1024> kBloomMasks = MakeBloomMasks();

struct WordBloom {
  std::array<std::uint64_t, kBloomCells> cells{};

  static std::uint64_t Mask(std::uint64_t hash) { return kBloomMasks[hash >> 54]; }
  static std::size_t Cell(std::uint64_t hash) {
    return static_cast<std::size_t>(((hash & 0xFFFFFFFFu) * kBloomCells) >> 32);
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

// Which of the 64 bytes at `at` are letters or digits: bit i stands for
// byte i. Eight bytes at a time, without a branch per byte.
std::uint64_t WordBits64(const char* at);

}  // namespace sorvane::batch
