// The settings' warnings as the window gives them: every layer's, in the
// file's line order, in one message; nothing shown for a clean file.
#include "form/site_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "environment.h"
#include "fake_view.h"
#include "platform/settings.h"
#include "site_settings.h"

namespace {

TEST(SiteWarnings, EveryLayersWarningInLineOrderInOneMessage) {
  // The variable is cleared for this test, so the list holds the file's warnings and nothing else.
  const support::ScopedVariable readers("SORVANE_SCAN_READERS", nullptr);
  const support::ScopedSettings settings(sorvane::platform::SettingsFromText(
      "[Watch]\nOn = maybe\n[Scan]\nReaders = 0\n[Display]\n[Delete]\nBin = /x\n"
      "[Remailers]\nP:\\M = a,b\n[Programs]\nBrowser = b\n[Journal]\nPath = /j\n"
      "[Logs]\nFolders = Logs\\..\\x\n[Grid]\nDecoded = 2\n"));
  const std::vector<std::string> expected = {
      "site.ini:2: [Watch] On must be 1, 0, yes, no, true or false, not \"maybe\"; line ignored",
      "site.ini:4: Readers must be a whole number from 1 to 128, not \"0\"; line ignored",
      "site.ini:5: unknown section [Display] (known: Remailers, Drives, Programs, Scan, Journal, "
      "Delete, Watch, Logs, Alert, Grid); its lines are ignored",
      "site.ini:7: unknown key \"Bin\" in [Delete] (known: RecycleFolder, ConfirmAbove); line "
      "ignored",
      "site.ini:9: a remailer pair cannot hold \",\" (it separates the pairs); line ignored",
      "site.ini:11: unknown key \"Browser\" in [Programs] (known: Editor, FileManager); line "
      "ignored",
      "site.ini:13: unknown key \"Path\" in [Journal] (known: Folder); line ignored",
      "site.ini:15: [Logs] Folders holds a \".\" or \"..\" step (\"Logs\\..\\x\"); line "
      "ignored",
      "site.ini:17: [Grid] Decoded must be 1, 0, yes, no, true or false, not \"2\"; line "
      "ignored"};
  EXPECT_EQ(sorvane::form::SiteSettingsWarnings(), expected);
  form_test::FakeView view;
  sorvane::form::ShowSiteSettingsWarnings(view);
  std::string joined;
  // One message only: the warnings joined by newlines, with none leading or trailing.
  for (const std::string& w : expected) joined += (joined.empty() ? "" : "\n") + w;
  EXPECT_EQ(view.messages, std::vector<std::string>{joined});
}

// A valid variable over a valid file gives no message at all, not an empty one.
TEST(SiteWarnings, ACleanFileAndAGoodVariableShowNothing) {
  const support::ScopedVariable readers("SORVANE_SCAN_READERS", "4");
  const support::ScopedSettings settings(
      sorvane::platform::SettingsFromText("[Watch]\nOn = 1\n[Scan]\nReaders = 2\n"));
  form_test::FakeView view;
  sorvane::form::ShowSiteSettingsWarnings(view);
  EXPECT_TRUE(view.messages.empty());
}

TEST(SiteWarnings, ABadVariableComesLast) {
  const support::ScopedVariable readers("SORVANE_SCAN_READERS", "lots");
  const support::ScopedSettings settings(
      sorvane::platform::SettingsFromText("[Scan]\nReaders = 3\n[Watch]\nSeconds = 0\n"));
  // The file's "Seconds = 0" warning comes first. The variable's warning comes second and says the
  // file's Readers value 3 is used instead.
  const std::vector<std::string> w = sorvane::form::SiteSettingsWarnings();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1], "SORVANE_SCAN_READERS=\"lots\" ignored: a whole number from 1 to 128; using 3");
}

}  // namespace
