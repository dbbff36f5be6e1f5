// ASCII letter case, the one folding every layer uses: only A-Z and a-z
// have another case; punctuation next to them and bytes past 127 stand for
// themselves, whatever the locale.
#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace p = sorvane::platform;
using namespace std::string_literals;

TEST(AsciiCase, EveryByteFoldsOnlyWhenALetter) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool upper = b >= 'A' && b <= 'Z', lower = b >= 'a' && b <= 'z';
    EXPECT_EQ(p::AsciiLower(c), upper ? static_cast<char>(b + 32) : c) << b;
    EXPECT_EQ(p::AsciiUpper(c), lower ? static_cast<char>(b - 32) : c) << b;
    EXPECT_EQ(p::IsAsciiLetter(c), upper || lower) << b;
  }
}

TEST(AsciiCase, Strings) {
  EXPECT_EQ(p::AsciiUpper("Xe1b27e9.qdf \xe9@[`{"s), "XE1B27E9.QDF \xe9@[`{"s);
  EXPECT_EQ(p::AsciiLower("XE1B27E9.QDF \xc9@[`{"s), "xe1b27e9.qdf \xc9@[`{"s);
  EXPECT_TRUE(p::HasAsciiLower("ABc"));
  EXPECT_FALSE(p::HasAsciiLower("AB.QDF \xe9"));
}

struct EqualsCase {
  std::string a, b;
  bool equal;
};

// Bytes 32 apart that are no letter pair ('@' and '`', '[' and '{', 'É'
// and 'é' in Latin-1) stay different: folding by setting bit 5 would not.
TEST(AsciiCase, EqualsIgnoringCase) {
  const EqualsCase cases[] = {
      {"", "", true},
      {"Queue", "QUEUE", true},
      {"xe1b27e9.qdf", "XE1B27E9.QDF", true},
      {"@", "`", false},
      {"[", "{", false},
      {"\xc9", "\xe9", false},
      {"Queue", "Queues", false},
      {"a\0b"s, "A\0B"s, true},
  };
  for (const EqualsCase& c : cases) {
    EXPECT_EQ(p::EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(p::EqualsIgnoringCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
  EXPECT_TRUE(p::StartsWithIgnoringCase("P:\\Mercury\\Queue", "p:\\MERCURY"));
  EXPECT_FALSE(p::StartsWithIgnoringCase("P:\\", "p:\\MERCURY"));
  EXPECT_TRUE(p::EndsWithIgnoringCase("XE1B27E9.Qdf", ".QDF"));
  EXPECT_FALSE(p::EndsWithIgnoringCase("XE1B27E9.QCF", ".qdf"));
  EXPECT_FALSE(p::EndsWithIgnoringCase("df", ".qdf"));
}

struct CompareCase {
  std::string a, b;
  int sign;
};

int Sign(int v) { return (v > 0) - (v < 0); }

// The order of an NTFS listing: upper-cased, bytes unsigned. Differences
// inside, at and past the first eight bytes, which are compared as a word.
TEST(AsciiCase, CompareFolded) {
  const CompareCase cases[] = {
      {"", "", 0},
      {"abc", "ABC", 0},
      {"abcdefghij", "ABCDEFGHIJ", 0},
      {"abcdefgH", "abcdefgh", 0},
      {"abcdefgh", "abcdefgi", -1},
      {"abcdefghA", "abcdefghB", -1},
      {"abcdefghijklmnoP", "ABCDEFGHIJKLMNOq", -1},
      {"abcdefghijklmnopz", "ABCDEFGHIJKLMNOPa", 1},
      {"abc", "abcd", -1},
      {"abcdefgh", "abcdefgh0", -1},
      {"_", "a", 1},    // '_' sorts after 'A'
      {"z", "\xe9", -1},  // past 127 sorts last
      {"XE1B27E9.QDF", "xe1b27e9.qdf", 0},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(Sign(p::CompareFolded(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(p::CompareFolded(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
  }
}

}  // namespace
