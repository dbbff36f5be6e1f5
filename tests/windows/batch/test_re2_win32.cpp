// RE2 as cross-built for Windows (scripts/build-re2-mingw.sh): its Unicode
// case-folding tables are made at build time from Debian's Unicode data, so
// a missing or wrong table, or a library that reads text as Latin-1, shows
// up here under Wine rather than as selections that quietly miss mail.
#include <re2/re2.h>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Re2Case {
  const char* pattern;
  const char* text;
  bool ignore_case;
  bool found;
};

void PrintTo(const Re2Case& c, std::ostream* os) {
  *os << '"' << c.pattern << "\" in \"" << c.text << '"'
      << (c.ignore_case ? " ignoring case" : "");
}

class Re2Win32Test : public testing::TestWithParam<Re2Case> {};

TEST_P(Re2Win32Test, FindsTextByUnicodeLetterCase) {
  const Re2Case& c = GetParam();
  RE2::Options options;
  options.set_case_sensitive(!c.ignore_case);
  const RE2 re(c.pattern, options);
  ASSERT_TRUE(re.ok()) << re.error();
  EXPECT_EQ(RE2::PartialMatch(c.text, re), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Re2Win32Test,
    testing::Values(
        Re2Case{"MÄRZ", "Termin im März", true, true},
        Re2Case{"MÄRZ", "Termin im März", false, false},
        // Ä and A are different letters, not cases of one.
        Re2Case{"MÄRZ", "Termin im Marz", true, false},
        Re2Case{"ΣΟΦΊΑ", "η σοφία", true, true},
        // Σ folds to both σ and the final ς.
        Re2Case{"ΣΟΦΊΑΣ", "της σοφίας", true, true},
        // Folding is by letter case only: the accent still counts (as on Linux).
        Re2Case{"ΣΟΦΙΑ", "η σοφία", true, false},
        Re2Case{"straße", "STRASSE", true, false},
        Re2Case{"ǅ", "ǆ", true, true}));

TEST(Re2Win32, DotTakesAWholeUtf8Character) {
  EXPECT_TRUE(RE2::FullMatch("ü", "."));
  EXPECT_TRUE(RE2::FullMatch("Müller", "M.ller"));
  EXPECT_FALSE(RE2::FullMatch("Müller", "M..ller"));
  EXPECT_TRUE(RE2::FullMatch("日本", ".."));
}

TEST(Re2Win32, UnicodeClassesKnowLettersBeyondAscii) {
  EXPECT_TRUE(RE2::FullMatch("Ωmega", R"(\p{Lu}\p{Ll}+)"));
  EXPECT_FALSE(RE2::FullMatch("ωmega", R"(\p{Lu}\p{Ll}+)"));
}

}  // namespace
