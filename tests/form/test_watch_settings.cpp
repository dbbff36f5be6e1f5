// [Watch] in the settings file: On and Seconds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/watch_settings.h"
#include "platform/settings.h"

namespace {

using sorvane::form::ReadWatchSettings;
using sorvane::form::WatchSettings;
using sorvane::platform::AddSettingsText;
using sorvane::platform::InFileOrder;
using sorvane::platform::SettingsFromText;
using sorvane::platform::SettingsWarnings;
using sorvane::platform::SiteSettings;

// The file's own warnings (its form), then the watch's, in line order.
std::vector<std::string> Warnings(const SiteSettings& s, WatchSettings& into) {
  // Copies the file's own warnings so that ReadWatchSettings adds its warnings after them and
  // leaves s untouched; InFileOrder returns the combined list in the file's line order, which is
  // the order the expected lists use.
  SettingsWarnings warnings = s.warnings;
  into = ReadWatchSettings(s, warnings);
  return InFileOrder(std::move(warnings));
}

// One case holds the settings text, the On and Seconds values expected afterwards, and the exact
// warnings expected, where an empty list means none.
struct WatchCase {
  const char* text;
  bool on;
  int seconds;
  std::vector<std::string> problems;
};

class WatchSettingsTest : public ::testing::TestWithParam<WatchCase> {};

// Each case checks all three outputs together, so a line that warns must also leave the value from
// before it in place.
TEST_P(WatchSettingsTest, ParsesOrNamesTheLine) {
  const WatchCase& c = GetParam();
  WatchSettings w;
  EXPECT_EQ(Warnings(SettingsFromText(c.text), w), c.problems);
  EXPECT_EQ(w.on, c.on);
  EXPECT_EQ(w.seconds, c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WatchSettingsTest,
    ::testing::Values(
        WatchCase{"", false, 5, {}},
        WatchCase{"[Watch]\nOn = 1\nSeconds = 30\n", true, 30, {}},
        WatchCase{"[watch]\non = Yes\nSECONDS=1", true, 1, {}},
        WatchCase{"[Watch]\nOn = TRUE\nSeconds = 3600", true, 3600, {}},
        WatchCase{"[Watch]\nOn = yes\nOn = 0", false, 5, {}},
        WatchCase{"[Watch]\nOn = no", false, 5, {}},
        WatchCase{"[Watch]\nOn = false", false, 5, {}},
        WatchCase{"[Watch]\nOn = 1\nOn = maybe",
                  true,
                  5,
                  {"site.ini:3: [Watch] On must be 1, 0, yes, no, true or false, not "
                   "\"maybe\"; line ignored"}},
        WatchCase{"[Watch]\nOn = 2", false, 5,
                  {"site.ini:2: [Watch] On must be 1, 0, yes, no, true or false, not \"2\"; "
                   "line ignored"}},
        // Out of range, signed, fractional or huge: the line goes, the
        // value before it stays.
        WatchCase{"[Watch]\nSeconds = 9\nSeconds = 0\nSeconds = 3601\nSeconds = -5\n"
                  "Seconds = 2.5\nSeconds = 99999999999999999999\nSeconds = 1 0",
                  false,
                  9,
                  {"site.ini:3: [Watch] Seconds must be a whole number from 1 to 3600, not "
                   "\"0\"; line ignored",
                   "site.ini:4: [Watch] Seconds must be a whole number from 1 to 3600, not "
                   "\"3601\"; line ignored",
                   "site.ini:5: [Watch] Seconds must be a whole number from 1 to 3600, not "
                   "\"-5\"; line ignored",
                   "site.ini:6: [Watch] Seconds must be a whole number from 1 to 3600, not "
                   "\"2.5\"; line ignored",
                   "site.ini:7: [Watch] Seconds must be a whole number from 1 to 3600, not "
                   "\"99999999999999999999\"; line ignored",
                   "site.ini:8: [Watch] Seconds must be a whole number from 1 to 3600, not "
                   "\"1 0\"; line ignored"}},
        WatchCase{"[Watch]\nInterval = 5\nSeconds =", false, 5,
                  {"site.ini:2: unknown key \"Interval\" in [Watch] (known: On, Seconds); "
                   "line ignored",
                   "site.ini:3: no value for \"Seconds\"; line ignored"}}));

// A later file overrides an earlier one key by key.
TEST(WatchSettingsFilesTest, LaterFileOverridesKeyByKey) {
  // Starts from an empty SiteSettings and adds two files in turn, first the system file and then
  // the user file.
  SiteSettings s;
  AddSettingsText("[Watch]\nOn = 1\nSeconds = 20\n", "system.ini", s);
  // The user file sets only Seconds, so On = 1 from system.ini must survive while Seconds changes
  // from 20 to 2.
  AddSettingsText("[Watch]\nSeconds = 2\n", "user.ini", s);
  WatchSettings w;
  // Neither file has a fault, so the combined warnings are empty.
  EXPECT_TRUE(Warnings(s, w).empty());
  EXPECT_TRUE(w.on);
  EXPECT_EQ(w.seconds, 2);
}

}  // namespace
