#include "platform/listing.h"

#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using sorvane::platform::MatchesPattern;

struct PatternCase {
  std::string name;
  std::string pattern;
  bool matches;
};

void PrintTo(const PatternCase& c, std::ostream* os) {
  *os << '"' << c.name << "\" ~ \"" << c.pattern << '"';
}

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, Matches) {
  EXPECT_EQ(MatchesPattern(GetParam().name, GetParam().pattern), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatternTest,
    ::testing::Values(PatternCase{"AB.QDF", "*.qdf", true},
                      PatternCase{"ab.qdf", "*.QDF", true},
                      PatternCase{"Ab.QdF", "*.qdf", true},
                      PatternCase{"ab.qcf", "*.qdf", false},
                      PatternCase{"abqdf", "*.qdf", false},
                      PatternCase{"a.qdf.bak", "*.qdf", false},
                      PatternCase{"a.b.qdf", "*.qdf", true},
                      PatternCase{".qdf", "*.qdf", true},
                      PatternCase{"x", "?", true},
                      PatternCase{"xy", "?", false},
                      PatternCase{"", "?", false},
                      PatternCase{"", "*", true},
                      PatternCase{"", "", true},
                      PatternCase{"a", "", false},
                      PatternCase{"anything", "*", true},
                      PatternCase{"aXXbYYc", "a*b*c", true},
                      PatternCase{"aXXbYY", "a*b*c", false},
                      PatternCase{"abcbc", "*bc", true},
                      PatternCase{"ab.qdf", "a?.q?f", true},
                      PatternCase{"ab.qdf", "a**?.qdf", true},
                      // Only ASCII letters fold.
                      PatternCase{"\xe9.qdf", "\xc9.QDF", false},
                      PatternCase{"\xe9.qdf", "\xe9.QDF", true}));

// The pulse asks only once its interval has passed, then not again until
// it has passed once more, and hands on the answer; the clock is read once
// per few entries, so a pulse is late by a few entries at most.
TEST(ListingPulse, AsksOncePerInterval) {
  int asked = 0;
  bool answer = true;
  const sorvane::platform::KeepListing keepGoing = [&] {
    ++asked;
    return answer;
  };
  sorvane::platform::ListingPulse pulse(keepGoing, std::chrono::milliseconds(30));
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(pulse.KeepGoing());
  EXPECT_EQ(asked, 0);  // a thousand entries take far less than a pulse
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(pulse.KeepGoing());
  EXPECT_EQ(asked, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  answer = false;
  bool goOn = true;
  for (int i = 0; i < 100 && goOn; ++i) goOn = pulse.KeepGoing();
  EXPECT_FALSE(goOn);
  EXPECT_EQ(asked, 2);
}

TEST(ListingPulse, WithoutACallbackAlwaysGoesOn) {
  sorvane::platform::ListingPulse pulse(nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(pulse.KeepGoing());
}

// The listing order against a plain comparison of the upper-cased names:
// names alike in their first eight bytes, one the start of another, a
// difference just before, at and after the eighth byte, bytes past 0x7F
// and below the letters, names that fold alike.
TEST(ListingOrder, SameAsComparingUpperCasedNames) {
  using sorvane::platform::DirEntry;
  const std::vector<std::string> names = {
      "MO000001.QDF", "mo000001.qdf", "Mo000001.Qdf", "MO00000",  "MO000000",  "MO0000000",
      "MO000001",     "MO00000~",     "MO0000_1.QDF", "mo0000a1", "MO0000A1",  "MO0000a",
      "\xe9t\xe9.qdf", "\xc9T\xc9.qdf", "\x01x",       "a",        "A",         "_",
      "[",            "abcdefghij",   "ABCDEFGHIJ",   "abcdefgh", "abcdefgh\x01", "abcdefgI"};
  const auto reference = [](const DirEntry& a, const DirEntry& b) {
    const int c = sorvane::platform::CompareFolded(a.name, b.name);
    return c != 0 ? c < 0 : a.name < b.name;
  };
  std::vector<DirEntry> entries;
  for (const std::string& n : names) entries.push_back(DirEntry{n});
  for (int turn = 0; turn < 3; ++turn) {
    std::vector<DirEntry> sorted = entries;
    if (turn == 1) std::reverse(sorted.begin(), sorted.end());
    if (turn == 2) std::rotate(sorted.begin(), sorted.begin() + 7, sorted.end());
    sorvane::platform::SortInListingOrder(sorted);
    std::vector<DirEntry> expected = entries;
    std::sort(expected.begin(), expected.end(), reference);
    ASSERT_EQ(sorted.size(), expected.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
      EXPECT_EQ(sorted[i].name, expected[i].name) << "turn " << turn << " at " << i;
  }
}

}  // namespace
