#include "platform/listing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>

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

}  // namespace
