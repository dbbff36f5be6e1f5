#include "batch/log_words.h"

namespace sorvane::batch {
namespace {

constexpr std::array<unsigned char, 256> MakeWordBytes() {
  std::array<unsigned char, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c - 'A' + 'a');
  return t;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

// The high bit of each byte of `low7` (bytes below 0x80) that lies in [lo, hi].
constexpr std::uint64_t InRange(std::uint64_t low7, unsigned lo, unsigned hi) {
  const std::uint64_t atLeast = low7 + (0x80 - lo) * kOnes;
  const std::uint64_t above = low7 + (0x7F - hi) * kOnes;
  return atLeast & ~above & kHigh;
}

// Bit i of the result: the high bit of byte i of `highBits` (little-endian order).
constexpr unsigned Gather(std::uint64_t highBits) {
  return static_cast<unsigned>(((highBits >> 7) * 0x0102040810204080ull) >> 56);
}

// The letters and digits of the 8 bytes of `x`, in the byte order they have in memory.
unsigned WordBits8(std::uint64_t x) {
  const std::uint64_t ascii = ~x & kHigh;
  const std::uint64_t low7 = x & ~kHigh;
  const std::uint64_t letters = InRange(low7 | 0x2020202020202020ull, 'a', 'z');
  const std::uint64_t digits = InRange(low7, '0', '9');
  return Gather((letters | digits) & ascii);
}

}  // namespace

const std::array<unsigned char, 256> kWordByte = MakeWordBytes();

std::uint64_t WordBits64(const char* at) {
  std::uint64_t bits = 0;
  for (int g = 0; g < 8; ++g)
    bits |= static_cast<std::uint64_t>(WordBits8(Load8(at + 8 * g))) << (8 * g);
  return bits;
}

std::vector<std::uint64_t> NeedleWords(std::string_view needle) {
  std::vector<std::uint64_t> out;
  std::size_t i = 0;
  while (i < needle.size()) {
    if (kWordByte[static_cast<unsigned char>(needle[i])] == 0) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < needle.size() && kWordByte[static_cast<unsigned char>(needle[i])] != 0) ++i;
    const std::size_t length = i - start;
    if (length < kMinIndexedWord || length > kMaxIndexedWord) continue;
    char padded[kMaxIndexedWord + kWordSlack] = {};
    std::memcpy(padded, needle.data() + start, length);
    out.push_back(HashWord(padded, length));
  }
  return out;
}

}  // namespace sorvane::batch
