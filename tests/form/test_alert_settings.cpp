// [Alert] in the settings file: OlderThan, a duration as --older-than.
#include "form/alert_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "form/site_warnings.h"
#include "platform/settings.h"
#include "site_settings.h"

namespace {

using sorvane::form::AlertSettings;
using sorvane::form::ReadAlertSettings;
using sorvane::platform::InFileOrder;
using sorvane::platform::SettingsFromText;
using sorvane::platform::SettingsWarnings;

struct AlertCase {
  const char* text;
  std::optional<std::int64_t> olderThan;
  std::string shown;
  std::vector<std::string> problems;
};

class AlertSettingsTest : public ::testing::TestWithParam<AlertCase> {};

// The warnings start as a copy of those the settings reader already made, so ReadAlertSettings
// adds its own to them and the test compares the whole list.
TEST_P(AlertSettingsTest, ParsesOrNamesTheLine) {
  const AlertCase& c = GetParam();
  const sorvane::platform::SiteSettings s = SettingsFromText(c.text);
  SettingsWarnings warnings = s.warnings;
  const AlertSettings a = ReadAlertSettings(s, warnings);
  EXPECT_EQ(InFileOrder(std::move(warnings)), c.problems);
  EXPECT_EQ(a.olderThan, c.olderThan);
  EXPECT_EQ(a.olderThanText, c.shown);
}

// The start of each rejected-value warning; each case appends the quoted value and "; line
// ignored".
const char kBad[] =
    "[Alert] OlderThan must be a whole number above 0 followed by s, m, h or d (e.g. 2h), not ";

// Later valid lines win: "7d" then "15m" gives 900 seconds and "15m" shown. Section and key match
// in any case, but the unit letter must be lower case, so "2H" is rejected. A rejected line, or an
// unknown key like Errors, leaves the earlier value.
INSTANTIATE_TEST_SUITE_P(
    Lines, AlertSettingsTest,
    ::testing::Values(
        AlertCase{"", std::nullopt, "", {}}, AlertCase{"[Alert]\nOlderThan = 2h\n", 7200, "2h", {}},
        AlertCase{"[alert]\nolderthan=90s", 90, "90s", {}},
        AlertCase{"[Alert]\nOlderThan = 7d\nOlderThan = 15m", 900, "15m", {}},
        // Not a duration, or zero: the line goes, the value before stays.
        AlertCase{"[Alert]\nOlderThan = 3h\nOlderThan = 2 h\nOlderThan = 0m\nOlderThan = -1h\n"
                  "OlderThan = 2H\nOlderThan = 99999999999d",
                  10800,
                  "3h",
                  {std::string("site.ini:3: ") + kBad + "\"2 h\"; line ignored",
                   std::string("site.ini:4: ") + kBad + "\"0m\"; line ignored",
                   std::string("site.ini:5: ") + kBad + "\"-1h\"; line ignored",
                   std::string("site.ini:6: ") + kBad + "\"2H\"; line ignored",
                   std::string("site.ini:7: ") + kBad + "\"99999999999d\"; line ignored"}},
        AlertCase{"[Alert]\nErrors = 1\nOlderThan = 1h",
                  3600,
                  "1h",
                  {"site.ini:2: unknown key \"Errors\" in [Alert] (known: OlderThan); line "
                   "ignored"}}));

// The window's start-up message holds the [Alert] warnings with the rest.
TEST(AlertSettings, TheWindowsWarningsHoldThem) {
  const support::ScopedSettings settings(SettingsFromText("[Alert]\nOlderThan = soon\n"));
  // Only the one warning for "soon" is expected, so no other source adds a warning for this text.
  EXPECT_EQ(
      sorvane::form::SiteSettingsWarnings(),
      std::vector<std::string>{std::string("site.ini:2: ") + kBad + "\"soon\"; line ignored"});
}

}  // namespace
