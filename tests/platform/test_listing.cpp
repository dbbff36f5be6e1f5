#include "platform/listing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

}  // namespace
