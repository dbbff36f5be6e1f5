// sorvane-list and the site settings file: the drive folder it gives, its
// faults named once on standard error while the listing goes on, and the
// version the tool reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scan_fixtures.h"

namespace {

using scan_test::RunTool;
using scan_test::TempDrive;

const std::string kBin = SORVANE_LIST_BIN;

// XDG_CONFIG_HOME and SORVANE_DRIVE_P as one test sets them, put back after.
class ListSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    Save("XDG_CONFIG_HOME", config_);
    Save("SORVANE_DRIVE_P", drive_);
    ::setenv("XDG_CONFIG_HOME", (home_.Root() + "/config").c_str(), 1);
    ::unsetenv("SORVANE_DRIVE_P");
  }
  void TearDown() override {
    Restore("XDG_CONFIG_HOME", config_);
    Restore("SORVANE_DRIVE_P", drive_);
  }
  void WriteSettings(const std::string& text) { home_.Write("config/sorvane/sorvane.ini", text); }
  std::string SettingsPath() const { return home_.Native("config/sorvane/sorvane.ini"); }

  TempDrive home_;  // holds the configuration folder and the tool's output files

 private:
  using Saved = std::pair<bool, std::string>;
  static void Save(const char* name, Saved& into) {
    const char* v = std::getenv(name);
    into = {v != nullptr, v != nullptr ? v : ""};
  }
  static void Restore(const char* name, const Saved& saved) {
    if (saved.first) {
      ::setenv(name, saved.second.c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  Saved config_, drive_;
};

TEST_F(ListSettings, ListsTheDriveTheSettingsGiveAndNamesEachFaultOnce) {
  TempDrive share;  // no letter: only the settings file points at it
  share.Write("Mercury/Queue/ONE.QDF", "Subject: hello\r\n\r\n");
  WriteSettings("[Drives]\nP = " + share.Root() + "\n[Programs]\nBrowser = firefox\n[Scan\n");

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
