// [Remailers] as the window reads it: pairs in file order, a root given
// twice keeps its first place, a pair with "," is named and left out, and a
// later file that names any pair replaces the whole list.
#include "form/remailer_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/settings.h"

namespace {

using sorvane::form::ReadRemailers;
using sorvane::form::RemailerPair;
using sorvane::platform::AddSettingsText;
using sorvane::platform::InFileOrder;
using sorvane::platform::SettingsFromText;
using sorvane::platform::SettingsWarnings;
using sorvane::platform::SiteSettings;
using Pairs = std::vector<RemailerPair>;

// Copies the settings' own warnings so that ReadRemailers adds its findings to the copy and leaves
// s unchanged, then flattens them in file order into problems, replacing whatever it held.
Pairs Read(const SiteSettings& s, std::vector<std::string>& problems) {
  SettingsWarnings warnings = s.warnings;
  Pairs pairs = ReadRemailers(s, warnings);
  problems = InFileOrder(std::move(warnings));
  return pairs;
}

TEST(RemailerSettings, RootGivenTwiceKeepsTheLastHostInItsFirstPlace) {
  std::vector<std::string> problems;
  // "P:\\Mercury" and "p:\\MERCURY" count as one root despite their letter case, so the pair keeps
  // the first spelling and slot but takes the later host new.example.org. The Q line's tabs and
  // spaces are trimmed. The lower-case "[remailers]" after [Programs] adds R to the same list.
  const Pairs pairs = Read(SettingsFromText("[Remailers]\n"
                                            "P:\\Mercury = old.example.org\n"
                                            "\t Q:\\Mercury=mx2.example.org \t\n"
                                            "p:\\MERCURY = new.example.org\n"
                                            "[Programs]\nEditor = vi\n"
                                            "[remailers]\n"
                                            "R:\\Mercury = mx3.example.org\n"),
                           problems);
  EXPECT_EQ(problems, std::vector<std::string>{});
  EXPECT_EQ(pairs, (Pairs{{"P:\\Mercury", "new.example.org"},
                          {"Q:\\Mercury", "mx2.example.org"},
                          {"R:\\Mercury", "mx3.example.org"}}));
}

TEST(RemailerSettings, APairWithACommaOrNoHostIsNamedAndTheOthersStay) {
  std::vector<std::string> problems;
  const Pairs pairs = Read(SettingsFromText("[Remailers]\nP:\\Mercury = mx1.example.org\n"
                                            "Q:\\Mercury\nS:\\Mercury = mx1,mx2\n"
                                            "R:\\Mercury = mx3.example.org\n"),
                           problems);
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                "site.ini:3: expected \"key = value\" or \"[section]\", found \"Q:\\Mercury\"; "
                "line ignored",
                "site.ini:4: a remailer pair cannot hold \",\" (it separates the pairs); line "
                "ignored"}));
  EXPECT_EQ(pairs, (Pairs{{"P:\\Mercury", "mx1.example.org"}, {"R:\\Mercury", "mx3.example.org"}}));
}

TEST(RemailerSettings, ALaterFileWithPairsReplacesTheListOneWithoutKeepsIt) {
  std::vector<std::string> problems;
  SiteSettings s;
  AddSettingsText("[Remailers]\nP:\\Mercury = sys1.example.org\nQ:\\M = sys2\n", "system.ini", s);
  // Here a [Remailers] section holds only a comment, so it names no pair and the system.ini pairs
  // stay.
  AddSettingsText("[Remailers]\n; none here\n[Scan]\nReaders = 2\n", "user.ini", s);
  EXPECT_EQ(Read(s, problems), (Pairs{{"P:\\Mercury", "sys1.example.org"}, {"Q:\\M", "sys2"}}));
  AddSettingsText("[Remailers]\nZ:\\Mercury = user.example.org\n", "user2.ini", s);
  // One pair from user2.ini is enough to drop both earlier pairs.
  EXPECT_EQ(Read(s, problems), (Pairs{{"Z:\\Mercury", "user.example.org"}}));
  // This checks only the last Read, since each call overwrites problems.
  EXPECT_EQ(problems, std::vector<std::string>{});
}

}  // namespace
