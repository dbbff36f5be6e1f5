// The fixtures every layer's tests share: what they change comes back as it
// was, whatever the test did in between.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "environment.h"
#include "platform/settings.h"
#include "queue_files.h"
#include "site_settings.h"
#include "temp_drive.h"

namespace {

using sorvane::platform::Settings;
using sorvane::platform::LoadSettingsFiles;
using sorvane::platform::ReadPlatformSettings;
using sorvane::platform::SettingsFromText;
using sorvane::platform::SiteSettings;
using support::ScopedVariable;
using support::SetVariable;
using support::Variable;

// The one variable every ScopedVariableRestores case sets and clears, so no case depends on
// another except through it, and TearDown leaves it unset.
constexpr char kName[] = "SORVANE_TEST_FIXTURE_VARIABLE";

// One table row: `before` is the variable's value before the guard (nullopt: unset), and `label`
// becomes the test's name.
struct VariableCase {
  const char* label;
  std::optional<std::string> before;
  const char* during;  // nullptr: removed
};

class ScopedVariableRestores : public ::testing::TestWithParam<VariableCase> {
 protected:
  // Runs even when an expectation fails partway, so the next case never starts from this case's
  // value.
  void TearDown() override { SetVariable(kName, std::nullopt); }
};

TEST_P(ScopedVariableRestores, EarlierValueOrItsAbsence) {
  const VariableCase& c = GetParam();
  // Sets the earlier state first, a value or its absence, so the guard has something to remember.
  SetVariable(kName, c.before);
  {
    // The guard takes the variable to `during`, and Set changes it again through a const guard;
    // leaving the block must give back `before`, not `during` or the later value.
    const ScopedVariable v(kName, c.during);
    // A removed variable reads as nullopt, so nullptr is mapped to nullopt rather than turned into
    // a string.
    EXPECT_EQ(Variable(kName), c.during ? std::optional<std::string>(c.during) : std::nullopt);
    v.Set("changed in between");
    EXPECT_EQ(Variable(kName), "changed in between");
  }
  EXPECT_EQ(Variable(kName), c.before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScopedVariableRestores,
    ::testing::Values(VariableCase{"UnsetThenSet", std::nullopt, "new"},
                      VariableCase{"UnsetThenRemoved", std::nullopt, nullptr},
                      VariableCase{"SetThenChanged", "old", "new"},
                      VariableCase{"SetThenRemoved", "old", nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ScopedSettingsFixture, NestedReplacementsComeBackInTurn) {
  // Taken before any guard so the end can check the suite's own settings return.
  const SiteSettings original = Settings();
  const SiteSettings outer = SettingsFromText("[Programs]\nEditor = outer-editor\n");
  const SiteSettings inner =
      SettingsFromText("[Programs]\nFileManager = inner-fm\n[Drives]\nP = /srv/inner\n");
  {
    // The derived readings, SitePlatformSettings and SettingsDriveFolder, must follow each guard
    // too, not only Settings().
    const support::ScopedSettings first(outer);
    EXPECT_EQ(Settings(), outer);
    EXPECT_EQ(sorvane::platform::SitePlatformSettings().editor, "outer-editor");
    {
      const support::ScopedSettings second(inner);
      EXPECT_EQ(Settings(), inner);
      EXPECT_EQ(sorvane::platform::SettingsDriveFolder('p'), "/srv/inner");
      // Replace swaps the inner settings again; leaving the block still goes back to outer, not to
      // what inner held.
      second.Replace(SiteSettings{});
      EXPECT_EQ(Settings(), SiteSettings{});
    }
    EXPECT_EQ(Settings(), outer);
  }
  EXPECT_EQ(Settings(), original);
}

// The file lies where the platform looks for the user's file, holds the
// text, and the folder variables come back afterwards.
TEST(UserSettingsFileFixture, WrittenWhereThePlatformLooksAndUndone) {
  // Both folder variables are read first so the end can check each comes back, set or unset.
  const std::optional<std::string> xdg = Variable("XDG_CONFIG_HOME");
  const std::optional<std::string> appData = Variable("APPDATA");
  std::string path;
  {
    const support::UserSettingsFile file("[Programs]\nFileManager = fm\n");
    path = file.Path();
    // The fixture's path must be the last of SettingsFilePaths, the place the platform reads the
    // user's file from.
    EXPECT_EQ(sorvane::platform::SettingsFilePaths().back(), path);
    sorvane::platform::SettingsWarnings problems;
    EXPECT_EQ(ReadPlatformSettings(LoadSettingsFiles({path}), problems).fileManager, "fm");
    // Write replaces the whole text: afterwards Editor is "ed" and FileManager is empty, so
    // nothing of the first text is left.
    file.Write("[Programs]\nEditor = ed\n");
    const SiteSettings rewritten = LoadSettingsFiles({path});
    EXPECT_EQ(ReadPlatformSettings(rewritten, problems).editor, "ed");
    EXPECT_EQ(ReadPlatformSettings(rewritten, problems).fileManager, "");
    EXPECT_EQ(problems, sorvane::platform::SettingsWarnings{});
    EXPECT_EQ(rewritten.warnings, sorvane::platform::SettingsWarnings{});
  }
  EXPECT_EQ(Variable("XDG_CONFIG_HOME"), xdg);
  EXPECT_EQ(Variable("APPDATA"), appData);
  // After the block, loading the old path gives default settings, so the fixture leaves nothing
  // there to read.
  EXPECT_EQ(LoadSettingsFiles({path}), SiteSettings{});
}

TEST(QueueDriveFixture, HoldsTheThreeQueueFoldersAndWritesJobsIntoThem) {
  const support::QueueDrive drive;
  // Tree marks folders with a trailing slash; a fresh drive holds the three queue folders and no
  // files.
  EXPECT_EQ(support::Tree(drive),
            (std::vector<std::string>{"Mercury/", "Mercury/Queue/", "Mercury/Queue/Errors/",
                                      "Mercury/Queue/Wait/"}));
  // A job goes to the queue folder unless its folder is set, and each job writes a .QCF and a .QDF
  // file.
  support::JobSpec waiting = support::Job("W1");
  waiting.folder = drive.Wait();
  drive.Write(waiting);
  drive.Write(support::Job("Q1"));
  EXPECT_EQ(drive.List(drive.Queue()), (std::vector<std::string>{"Q1.QCF", "Q1.QDF"}));
  EXPECT_EQ(drive.List(drive.Wait()), (std::vector<std::string>{"W1.QCF", "W1.QDF"}));
  EXPECT_EQ(drive.List(drive.Errors()), std::vector<std::string>{});
  // kWait is the full path on drive P, while Wait() gives it without the "P:\" prefix.
  EXPECT_EQ(std::string(support::QueueDrive::kWait), "P:\\" + drive.Wait());
}

}  // namespace
