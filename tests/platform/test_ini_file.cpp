// The one INI reader of sorvane.ini and window.ini: sections and lines with
// their numbers, comments, the byte-order mark and every line end, faults
// that drop only their line (or a bad header's lines), the size bounds.
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sorvane::platform::IniFault;
using sorvane::platform::IniLine;
using sorvane::platform::IniRules;
using sorvane::platform::IniSection;
using sorvane::platform::ParseIni;

TEST(IniFile, SectionsAndLinesWithTheirNumbersAcrossEveryLineEnd) {
  const auto ini = ParseIni(
      "\xEF\xBB\xBF" "before = 1\r\n; c\r\n  # c\r[ One ]\nk = v = w ;#\r\n\n[two]\nempty =\r"
      "[One]\nk=2");
  EXPECT_EQ(ini.faults, std::vector<IniFault>{});
  EXPECT_EQ(ini.sections, (std::vector<IniSection>{
                              {"", 0, {{1, "before", "1"}}},
                              {"One", 4, {{5, "k", "v = w ;#"}}},
                              {"two", 7, {{8, "empty", ""}}},
                              {"One", 9, {{10, "k", "2"}}}}));
}

TEST(IniFile, FaultsDropTheirLineAndABadHeaderItsLines) {
  const auto ini = ParseIni("[A]\nwords\n = x\n[B\nlost = 1\n[C]\nkept = 2\n");
  EXPECT_EQ(ini.faults,
            (std::vector<IniFault>{
                {2, "expected \"key = value\" or \"[section]\", found \"words\"; line ignored"},
                {3, "no key before \"=\"; line ignored"},
                {4, "section header \"[B\" has no closing \"]\"; it and its lines are ignored"}}));
  EXPECT_EQ(ini.sections, (std::vector<IniSection>{{"A", 1, {}}, {"C", 6, {{7, "kept", "2"}}}}));
}

TEST(IniFile, HashCommentsOnlyWhereTheRulesAllowThem) {
  EXPECT_TRUE(ParseIni("# note\n").faults.empty());
  const auto strict = ParseIni("# note\n", IniRules{.hashComments = false});
  ASSERT_EQ(strict.faults.size(), 1u);
  EXPECT_EQ(strict.faults[0].line, 1);
}

TEST(IniFile, ALineLongerThanTheBoundIsAFaultAndTheNextLineStillCounts) {
  const IniRules rules{.hashComments = true, .maxLineBytes = 8};
  const auto ini = ParseIni("[S]\nkey=1234\nkey=12345\nk=9", rules);
  EXPECT_EQ(ini.faults, (std::vector<IniFault>{{3, "line longer than 8 bytes; line ignored"}}));
  EXPECT_EQ(ini.sections, (std::vector<IniSection>{{"S", 1, {{2, "key", "1234"}, {4, "k", "9"}}}}));
}

// Long runs of what a hostile file may hold: one pass, nothing kept for
// the lines that are dropped.
TEST(IniFile, HostileRunsAreReadInOnePass) {
  const std::string brackets(1 << 20, '[');
  EXPECT_EQ(ParseIni(brackets).faults.size(), 1u);
  const std::string crs(1 << 20, '\r');
  const auto ini = ParseIni(crs);
  EXPECT_TRUE(ini.faults.empty());
  EXPECT_TRUE(ini.sections.empty());
}

}  // namespace
