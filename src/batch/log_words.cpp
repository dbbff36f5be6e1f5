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

}  // namespace

const std::array<unsigned char, 256> kWordByte = MakeWordBytes();

std::uint64_t WordFinal(std::uint64_t h, std::size_t length) {
  // The finaliser of MurmurHash3: every input bit moves every output bit.
  h ^= static_cast<std::uint64_t>(length) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

std::uint64_t WordHash(std::string_view word) {
  std::uint64_t h = 0;
  for (char c : word) h = WordStep(h, kWordByte[static_cast<unsigned char>(c)]);
  return WordFinal(h, word.size());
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
    if (i - start >= kMinIndexedWord) out.push_back(WordHash(needle.substr(start, i - start)));
  }
  return out;
}

}  // namespace sorvane::batch
