// sorvane-list and the site settings file: the drive folder it gives, its
// faults named once on standard error while the listing goes on, and the
// version the tool reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "environment.h"
#include "scan_fixtures.h"
#include "site_settings.h"

namespace {

using scan_test::RunTool;
using scan_test::TempDrive;

const std::string kBin = SORVANE_LIST_BIN;

// A user settings file of the test's own, and no SORVANE_DRIVE_P, while one
// test runs; both put back after.
class ListSettings : public ::testing::Test {
 protected:
  void WriteSettings(const std::string& text) const { settings_.Write(text); }
  const std::string& SettingsPath() const { return settings_.Path(); }

  TempDrive home_;  // holds the tool's output files

 private:
  support::ScopedVariable noDrive_{"SORVANE_DRIVE_P", nullptr};
  support::UserSettingsFile settings_{""};
};

TEST_F(ListSettings, ListsTheDriveTheSettingsGiveAndNamesEachFaultOnce) {
  TempDrive share;  // no letter: only the settings file points at it
  share.Write("Mercury/Queue/ONE.QDF", "Subject: hello\r\n\r\n");
  WriteSettings("[Drives]\nP = " + share.Root() + "\n[Programs]\nBrowser = firefox\n[Scan\n" +
                "[Logs]\nFolders = Logs|x\n");

  const scan_test::RunResult r = RunTool(kBin, {}, home_.Root());

  EXPECT_EQ(r.exitCode, 0);
  const std::vector<std::string> lines = scan_test::Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[1].substr(0, 10), "1\tONE.QDF\t");
  EXPECT_EQ(r.err,
            "sorvane: " + SettingsPath() +
                ":4: unknown key \"Browser\" in [Programs] (known: Editor, FileManager); line "
                "ignored\n"
                "sorvane: " + SettingsPath() +
                ":5: section header \"[Scan\" has no closing \"]\"; it and its lines are "
                "ignored\n"
                "sorvane: " + SettingsPath() +
                ":7: [Logs] Folders holds a character no Windows path holds (\"Logs|x\"); line "
                "ignored\n");
}

TEST_F(ListSettings, DriveVariableOverridesTheSettings) {
  TempDrive share;
  share.Write("Mercury/Queue/FROMFILE.QDF", "x");
  TempDrive env('P');
  env.Write("Mercury/Queue/FROMENV.QDF", "x");
  WriteSettings("[Drives]\nP = " + share.Root() + "\n");

  const scan_test::RunResult r = RunTool(kBin, {}, home_.Root());

  const std::vector<std::string> lines = scan_test::Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(scan_test::Fields(lines[1]).at(1), "FROMENV.QDF");
  EXPECT_EQ(r.err, "");
}

// The VERSION of project() in the top CMakeLists.txt.
std::string ProjectVersion() {
  const std::string lists = scan_test::ReadAll(
      (std::filesystem::path(__FILE__).parent_path() / "../../CMakeLists.txt").string());
  const std::string key = "project(Sorvane VERSION ";
  const std::size_t at = lists.find(key);
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size();
  return lists.substr(from, lists.find_first_of(" )", from) - from);
}

TEST_F(ListSettings, VersionIsTheProjectVersion) {
  const std::string version = ProjectVersion();
  ASSERT_FALSE(version.empty());
  const scan_test::RunResult r = RunTool(kBin, {"--version"}, home_.Root());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "sorvane-list " + version + "\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
