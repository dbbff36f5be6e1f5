// The UTF-8 check: strict UTF-8 only, and each ill-formed stretch cut into
// the units one U+FFFD each stands for.
#include "platform/byte_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace p = sorvane::platform;
using namespace std::string_literals;

// The units of `bytes` in order: the length of each, negative when the
// unit is not a character.
std::vector<int> Units(const std::string& bytes) {
  std::vector<int> units;
  for (std::size_t i = 0; i < bytes.size();) {
    const p::Utf8Unit unit = p::Utf8UnitAt(bytes, i);
    units.push_back(unit.valid ? static_cast<int>(unit.length) : -static_cast<int>(unit.length));
    i += unit.length;
  }
  return units;
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::vector<int> units;  // as Units gives them; valid when all positive
};

TEST(Utf8Check, Table) {
  const Utf8Case cases[] = {
      {"empty", "", {}},
      {"ascii with NUL", "a\0b"s, {1, 1, 1}},
      {"lowest of two bytes", "\xC2\x80", {2}},
      {"highest of two bytes", "\xDF\xBF", {2}},
      {"lowest of three bytes", "\xE0\xA0\x80", {3}},
      {"below the surrogates", "\xED\x9F\xBF", {3}},
      {"above the surrogates", "\xEE\x80\x80", {3}},
      {"U+FFFF", "\xEF\xBF\xBF", {3}},
      {"lowest of four bytes", "\xF0\x90\x80\x80", {4}},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", {4}},
      // Overlong forms: every byte stands alone.
      {"overlong NUL", "\xC0\x80", {-1, -1}},
      {"overlong slash", "\xC1\xAF", {-1, -1}},
      {"overlong three bytes", "\xE0\x9F\xBF", {-1, -1, -1}},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", {-1, -1, -1, -1}},
      // Surrogates, alone or as a pair (CESU-8), are no characters.
      {"high surrogate", "\xED\xA0\x80", {-1, -1, -1}},
      {"low surrogate", "\xED\xBF\xBF", {-1, -1, -1}},
      {"surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", {-1, -1, -1, -1, -1, -1}},
      // Above U+10FFFF, and bytes that never lead.
      {"U+110000", "\xF4\x90\x80\x80", {-1, -1, -1, -1}},
      {"lead F5", "\xF5\x80\x80\x80", {-1, -1, -1, -1}},
      {"lead F7", "\xF7\xBF\xBF\xBF", {-1, -1, -1, -1}},
      {"five-byte form", "\xF8\x88\x80\x80\x80", {-1, -1, -1, -1, -1}},
      {"FE FF", "\xFE\xFF", {-1, -1}},
      {"stray continuation", "a\x80" "b", {1, -1, 1}},
      // Truncated: the lead and what still fits it make one unit.
      {"cut two bytes", "\xC3", {-1}},
      {"cut three bytes", "ab\xE2\x82", {1, 1, -2}},
      {"cut four bytes", "\xF0\x9F\x98", {-3}},
      {"cut then ascii", "\xF0\x9F\x98" "A", {-3, 1}},
      {"cut then a character", "\xE2\x82\xC3\xA9", {-2, 2}},
      {"lead then lead", "\xC3\xC3\xA9", {-1, 2}},
      {"cut at the first continuation's range", "\xF4\x8F\x7F", {-2, 1}},
      {"character after a stray byte", "\xE9\xC3\xA9", {-1, 2}},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(Units(c.bytes), c.units) << c.name;
    bool valid = true;
    for (int u : c.units) valid = valid && u > 0;
    EXPECT_EQ(p::IsValidUtf8(c.bytes), valid) << c.name;
    const std::size_t first = c.units.empty() || c.units[0] < 0 ? 0 : c.units[0];
    EXPECT_EQ(p::Utf8LengthAt(c.bytes, 0), first) << c.name;
  }
}

TEST(Utf8Check, NothingStartsPastTheEnd) {
  EXPECT_EQ(p::Utf8LengthAt("", 0), 0u);
  EXPECT_EQ(p::Utf8LengthAt("ab", 2), 0u);
  EXPECT_EQ(p::Utf8LengthAt("ab", 7), 0u);
}

// ASCII is skipped a word at a time: a bad byte, or a good character, at
// any offset around and across the word boundaries is still judged.
TEST(Utf8Check, EveryOffsetInLongAscii) {
  for (std::size_t at = 0; at < 26; ++at) {
    std::string bad(26, 'x');
    bad[at] = '\xE9';
    EXPECT_FALSE(p::IsValidUtf8(bad)) << "stray byte at " << at;
    std::string cut(at, 'x');
    cut += "\xE2\x82";
    EXPECT_FALSE(p::IsValidUtf8(cut)) << "cut sequence at " << at;
    std::string good(26, 'x');
    good.insert(at, "\xF0\x9F\x98\x80");
    EXPECT_TRUE(p::IsValidUtf8(good)) << "character at " << at;
  }
}

// The strict rule by decoding, written independently of the byte ranges
// the check uses: each character of its length's form, no overlong value,
// no surrogate, nothing above U+10FFFF.
bool ReferenceValid(const std::string& s) {
  const std::uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    const std::size_t len = b0 < 0x80         ? 1
                            : b0 >> 5 == 0x6  ? 2
                            : b0 >> 4 == 0xE  ? 3
                            : b0 >> 3 == 0x1E ? 4
                                              : 0;
    if (len == 0 || s.size() - i < len) return false;
    std::uint32_t cp = len == 1 ? b0 : b0 & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if (b >> 6 != 2) return false;
      cp = cp << 6 | (b & 0x3F);
    }
    if (cp < lowest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// Every one- and two-byte string, and every lead and second byte of the
// longer forms (with the rest taken from both ends of the continuation
// range), against the reference.
TEST(Utf8Check, AgreesWithDecodingOnEveryLeadAndSecondByte) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      std::string s{static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(p::IsValidUtf8(s), ReferenceValid(s)) << std::hex << a << ' ' << b;
      for (const char tail : {'\x80', '\xBF'}) {
        s.push_back(tail);
        ASSERT_EQ(p::IsValidUtf8(s), ReferenceValid(s)) << std::hex << a << ' ' << b;
        s.push_back(tail);
        ASSERT_EQ(p::IsValidUtf8(s), ReferenceValid(s)) << std::hex << a << ' ' << b;
        s.resize(2);
      }
    }
    ASSERT_EQ(p::IsValidUtf8(std::string(1, static_cast<char>(a))), a < 0x80) << a;
  }
}

}  // namespace

namespace {

// Each length's first and last code point: an encoder that picks the wrong
// length, or drops a high bit, shows at these edges.
TEST(CodePointUtf8, EncodesEachLengthsEdges) {
  using namespace std::string_view_literals;
  const struct {
    char32_t cp;
    std::string_view bytes;
  } cases[] = {
      {0x0, "\0"sv},
      {0x7F, "\x7F"sv},
      {0x80, "\xC2\x80"sv},
      {0x7FF, "\xDF\xBF"sv},
      {0x800, "\xE0\xA0\x80"sv},
      {0xFFFF, "\xEF\xBF\xBF"sv},
      {0x10000, "\xF0\x90\x80\x80"sv},
      {0x1F600, "\xF0\x9F\x98\x80"sv},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"sv},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    sorvane::platform::AppendCodePointUtf8(c.cp, out);
    EXPECT_EQ(out, "x" + std::string(c.bytes)) << std::hex << static_cast<unsigned>(c.cp);
    EXPECT_TRUE(sorvane::platform::IsValidUtf8(out)) << std::hex << static_cast<unsigned>(c.cp);
  }
}

}  // namespace
