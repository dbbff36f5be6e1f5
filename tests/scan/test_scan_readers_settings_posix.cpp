// How many readers a scan uses: SORVANE_SCAN_READERS, else the settings
// file's [Scan] Readers, else the default.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "environment.h"
#include "platform/settings.h"
#include "scan/scan_readers.h"
#include "scan/scan_settings.h"
#include "site_settings.h"

namespace {

using sorvane::scan::ReaderPlan;
using sorvane::scan::ScanReaderPlan;
using sorvane::platform::SiteSettings;

// The process's settings and the variable as one test sets them, put back
// after; the variable starts removed.
class ScanReaders : public ::testing::Test {
 protected:
  void SettingsReaders(int n) const {
    settings_.Replace(sorvane::platform::SettingsFromText(
        n > 0 ? "[Scan]\nReaders = " + std::to_string(n) + "\n" : ""));
  }

  support::ScopedSettings settings_;
  support::ScopedVariable variable_{"SORVANE_SCAN_READERS", nullptr};
};

TEST_F(ScanReaders, VariableThenSettingsThenDefault) {
  struct Case {
    int settings;          // 0: not set
    const char* variable;  // null: unset
    ReaderPlan expected;
  };
  const ReaderPlan growing{};  // nothing fixes the count: it follows the share
  const Case cases[] = {
      {5, nullptr, {5, 5}},  {5, "", {5, 5}},   {5, "3", {3, 3}},     {5, "many", {5, 5}},
      {5, "0", {5, 5}},      {0, nullptr, growing}, {0, "7", {7, 7}}, {0, "x", growing},
      {1, nullptr, {1, 1}},  {128, nullptr, {128, 128}},
  };
  for (const Case& c : cases) {
    SettingsReaders(c.settings);
    variable_.Set(c.variable);
    EXPECT_EQ(ScanReaderPlan(), c.expected)
        << "settings " << c.settings << ", variable " << (c.variable ? c.variable : "(unset)");
  }
}

TEST_F(ScanReaders, ASettingsFileLineSetsTheCount) {
  const SiteSettings s = sorvane::platform::SettingsFromText("[Scan]\nReaders = 6\n");
  ASSERT_TRUE(s.warnings.empty());
  settings_.Replace(s);
  variable_.Set(nullptr);
  EXPECT_EQ(ScanReaderPlan(), (ReaderPlan{6, 6}));
}

// The [Scan] Readers lines of a settings file as the scan judges them: the
// last valid one sets the count, each refused one is named by its file and
// line, and the lines the settings kept around them still apply.
struct ReadersCase {
  const char* label;
  std::string text;
  int readers;
  std::vector<std::string> diagnostics;
};

void PrintTo(const ReadersCase& c, std::ostream* os) { *os << c.label; }

class SettingsReadersLine : public ::testing::TestWithParam<ReadersCase> {};

TEST_P(SettingsReadersLine, LastValidLineSetsTheCountAndEachBadOneIsNamed) {
  const ReadersCase& c = GetParam();
  const SiteSettings s =
      sorvane::platform::SettingsFromText(c.text + "\n[Programs]\nEditor = ed\n");
  ASSERT_EQ(s.warnings, sorvane::platform::SettingsWarnings{});
  sorvane::platform::SettingsWarnings warnings;
  EXPECT_EQ(sorvane::platform::ReadPlatformSettings(s, warnings).editor, "ed");
  EXPECT_EQ(sorvane::scan::ReadScanSettings(s, warnings).readers, c.readers);
  EXPECT_EQ(sorvane::platform::InFileOrder(warnings), c.diagnostics);
}

std::string Refused(int line, const std::string& value) {
  return "site.ini:" + std::to_string(line) + ": Readers must be a whole number from 1 to 128, " +
         "not \"" + value + "\"; line ignored";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsReadersLine,
    ::testing::Values(
        ReadersCase{"Valid", "[Scan]\nReaders = 6", 6, {}},
        ReadersCase{"Largest", "[Scan]\nReaders = 128", 128, {}},
        ReadersCase{"LastValidWins", "[Scan]\nReaders = 6\nReaders = 2", 2, {}},
        ReadersCase{"NotANumberKeepsTheEarlierLine", "[Scan]\nReaders = 2\nReaders = many", 2,
                    {Refused(3, "many")}},
        ReadersCase{"TrailingText", "[Scan]\nReaders = 4x", 0, {Refused(2, "4x")}},
        ReadersCase{"Zero", "[Scan]\nReaders = 0", 0, {Refused(2, "0")}},
        ReadersCase{"Negative", "[Scan]\nReaders = -4", 0, {Refused(2, "-4")}},
        ReadersCase{"TooMany", "[Scan]\nReaders = 129", 0, {Refused(2, "129")}},
        ReadersCase{"Overflow", "[Scan]\nReaders = 99999999999999999999", 0,
                    {Refused(2, "99999999999999999999")}},
        ReadersCase{"EveryBadLineInOrder", "[Scan]\nReaders = a\nReaders = 5\nReaders = b", 5,
                    {Refused(2, "a"), Refused(4, "b")}},
        ReadersCase{"LineNumbersCountEveryLineEnd", "# one\r\n\r\n; three\r[Scan]\n\nReaders = none",
                    0, {Refused(6, "none")}}),
    [](const ::testing::TestParamInfo<ReadersCase>& info) { return info.param.label; });

// A bad line of a later file leaves the count of an earlier one.
TEST(SettingsReadersFiles, ALaterFilesBadLineKeepsTheEarlierCount) {
  SiteSettings s;
  sorvane::platform::AddSettingsText("[Scan]\nReaders = 4\n", "system.ini", s);
  sorvane::platform::AddSettingsText("[Scan]\nReaders = lots\n", "user.ini", s);
  sorvane::platform::SettingsWarnings warnings;
  EXPECT_EQ(sorvane::scan::ReadScanSettings(s, warnings).readers, 4);
  EXPECT_EQ(sorvane::platform::InFileOrder(warnings), (std::vector<std::string>{
                          "user.ini:2: Readers must be a whole number from 1 to 128, not "
                          "\"lots\"; line ignored"}));
}

}  // namespace
