// How many readers a scan uses: SORVANE_SCAN_READERS, else the settings
// file's [Scan] Readers, else the default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scan/scan_readers.h"
#include "platform/settings.h"

namespace {

using sorvane::scan::ReaderPlan;
using sorvane::scan::ScanReaderPlan;
using sorvane::platform::ReplaceSettingsForTesting;
using sorvane::platform::SiteSettings;

// The process's settings and the variable as one test sets them, put back
// after.
class ScanReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = sorvane::platform::Settings();
    const char* v = std::getenv("SORVANE_SCAN_READERS");
    hadVariable_ = v != nullptr;
    if (hadVariable_) variable_ = v;
  }
  void TearDown() override {
    ReplaceSettingsForTesting(saved_);
    if (hadVariable_) {
      ::setenv("SORVANE_SCAN_READERS", variable_.c_str(), 1);
    } else {
      ::unsetenv("SORVANE_SCAN_READERS");
    }
  }
  static void SettingsReaders(int n) {
    SiteSettings s;
    s.scanReaders = n;
    ReplaceSettingsForTesting(s);
  }

 private:
  SiteSettings saved_;
  bool hadVariable_ = false;
  std::string variable_;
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
    if (c.variable != nullptr) {
      ::setenv("SORVANE_SCAN_READERS", c.variable, 1);
    } else {
      ::unsetenv("SORVANE_SCAN_READERS");
    }
    EXPECT_EQ(ScanReaderPlan(), c.expected)
        << "settings " << c.settings << ", variable " << (c.variable ? c.variable : "(unset)");
  }
}

TEST_F(ScanReaders, ASettingsFileLineSetsTheCount) {
  SiteSettings s;
  sorvane::platform::SettingsDiagnostics problems;
  sorvane::platform::ParseSettings("[Scan]\nReaders = 6\n", "site.ini", s, problems);
  ASSERT_TRUE(problems.empty());
  ReplaceSettingsForTesting(s);
  ::unsetenv("SORVANE_SCAN_READERS");
  EXPECT_EQ(ScanReaderPlan(), (ReaderPlan{6, 6}));
}

}  // namespace
