#include "platform/settings.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/launcher.h"
#include "platform/paths.h"
#include "site_settings.h"
#include "temp_drive.h"

namespace {

namespace fs = std::filesystem;
using sorvane::platform::CommandLineToArgv;
using sorvane::platform::LoadSettingsFile;
using sorvane::platform::LoadSettingsFiles;
using sorvane::platform::MapAsWritten;
using sorvane::platform::ParseSettings;
using sorvane::platform::PlacedValue;
using sorvane::platform::RemailerPair;
using sorvane::platform::SettingsDiagnostics;
using sorvane::platform::SettingsFilePaths;
using sorvane::platform::SiteSettings;

SiteSettings Parse(std::string_view text, SettingsDiagnostics& problems) {
  SiteSettings s;
  ParseSettings(text, "site.ini", s, problems);
  return s;
}

}  // namespace

namespace sorvane::platform {
void PrintTo(const PlacedValue& v, std::ostream* os) {
  *os << v.file << ":" << v.line << " \"" << v.value << "\"";
}
}  // namespace sorvane::platform

namespace {

std::string& Drive(SiteSettings& s, char letter) { return s.drives[letter - 'A']; }

TEST(Settings, ReadsEverySectionIgnoringCaseAndBlanks) {
  const std::string text =
      "\xEF\xBB\xBF; a comment\r\n"
      "  # another\r\n"
      "[Remailers]\r\n"
      "P:\\Mercury = mx1.example.org\r\n"
      "\t Q:\\Mercury=mx2.example.org \t\r\n"
      "[ drives ]\n"
      "p = /srv/share/\n"
      "q: = /srv/My Share #2;x\n"
      "[PROGRAMS]\r"
      "editor = /opt/My Editor/ed\r"
      "FileManager=nemo\r"
      "\n"
      "[Scan]\n"
      "READERS = 8";
  SettingsDiagnostics problems;
  const SiteSettings s = Parse(text, problems);
  EXPECT_EQ(problems, SettingsDiagnostics{});
  SiteSettings expected;
  expected.remailers = {{"P:\\Mercury", "mx1.example.org"}, {"Q:\\Mercury", "mx2.example.org"}};
  Drive(expected, 'P') = "/srv/share/";
  Drive(expected, 'Q') = "/srv/My Share #2;x";
  expected.editor = "/opt/My Editor/ed";
  expected.fileManager = "nemo";
  expected.scanReaders = {{"8", "site.ini", 13}};
  EXPECT_EQ(s, expected);
}

TEST(Settings, KeyGivenTwiceKeepsTheLastValueAndRemailerItsFirstPlace) {
  SettingsDiagnostics problems;
  const SiteSettings s = Parse(
      "[Remailers]\n"
      "P:\\Mercury = old.example.org\n"
      "Q:\\Mercury = mx2.example.org\n"
      "p:\\MERCURY = new.example.org\n"
      "[Programs]\nEditor = vi\nEDITOR = ed\n"
      "[Remailers]\n"
      "R:\\Mercury = mx3.example.org\n",
      problems);
  EXPECT_EQ(problems, SettingsDiagnostics{});
  EXPECT_EQ(s.remailers, (std::vector<RemailerPair>{{"P:\\Mercury", "new.example.org"},
                                                    {"Q:\\Mercury", "mx2.example.org"},
                                                    {"R:\\Mercury", "mx3.example.org"}}));
  EXPECT_EQ(s.editor, "ed");
}

// [Scan] Readers is kept line by line with its place, weakest file first,
// for the scan to judge; applying a file again gives the same settings.
TEST(Settings, ReadersLinesKeepTheirPlaceAndAFileAppliedAgainReplacesItsOwn) {
  SettingsDiagnostics problems;
  SiteSettings s;
  ParseSettings("[Scan]\nReaders = 2\n\nReaders = x\n", "system.ini", s, problems);
  ParseSettings("[Scan]\nReaders = 7\n", "user.ini", s, problems);
  const std::vector<PlacedValue> expected = {
      {"2", "system.ini", 2}, {"x", "system.ini", 4}, {"7", "user.ini", 2}};
  EXPECT_EQ(s.scanReaders, expected);
  ParseSettings("[Scan]\nReaders = 7\n", "user.ini", s, problems);
  EXPECT_EQ(s.scanReaders, expected);
  ParseSettings("[Scan]\nReaders = 3\n", "system.ini", s, problems);
  EXPECT_EQ(s.scanReaders,
            (std::vector<PlacedValue>{{"7", "user.ini", 2}, {"3", "system.ini", 2}}));
  EXPECT_EQ(problems, SettingsDiagnostics{});
}

// A faulty line: its one diagnostic, and the good lines around it still
// apply. Every case ends with "[Programs]\nEditor = ed" to show that.
struct FaultCase {
  const char* label;
  std::string text;
  std::vector<std::string> diagnostics;
  std::string fileManager = "";  // set by a good line before the fault, when any
  std::string readers = "";  // the value of the last [Scan] Readers line kept
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.label; }

class SettingsFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SettingsFault, NamesFileAndLineAndSkipsOnlyThatLine) {
  const FaultCase& c = GetParam();
  SettingsDiagnostics problems;
  const SiteSettings s = Parse(c.text + "\n[Programs]\nEditor = ed\n", problems);
  EXPECT_EQ(problems, c.diagnostics);
  EXPECT_EQ(s.editor, "ed");
  EXPECT_EQ(s.fileManager, c.fileManager);
  EXPECT_EQ(s.scanReaders.empty() ? "" : s.scanReaders.back().value, c.readers);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFault,
    ::testing::Values(
        FaultCase{"NoEquals", "[Programs]\nFileManager = fm\njust words",
                  {"site.ini:3: expected \"key = value\" or \"[section]\", found \"just words\"; "
                   "line ignored"},
                  "fm"},
        FaultCase{"KeyBeforeAnySection", "Editor = vi",
                  {"site.ini:1: key \"Editor\" before any [section]; line ignored"}},
        FaultCase{"NoKey", "[Programs]\n = vi\nFileManager = fm",
                  {"site.ini:2: no key before \"=\"; line ignored"}, "fm"},
        FaultCase{"NoValue", "[Programs]\nFileManager = fm\nFileManager =",
                  {"site.ini:3: no value for \"FileManager\"; line ignored"}, "fm"},
        FaultCase{"UnknownSection", "[Display]\nColour = red\nFont = x\n[Scan]\nReaders = 3",
                  {"site.ini:1: unknown section [Display] (known: Remailers, Drives, Programs, "
                   "Scan, Journal, Delete, Watch); its lines are ignored"},
                  "", "3"},
        FaultCase{"UnclosedHeader", "[Scan\nReaders = 3",
                  {"site.ini:1: section header \"[Scan\" has no closing \"]\"; it and its lines "
                   "are ignored"}},
        FaultCase{"UnknownProgram", "[Programs]\nBrowser = firefox",
                  {"site.ini:2: unknown key \"Browser\" in [Programs] (known: Editor, "
                   "FileManager); line ignored"}},
        FaultCase{"UnknownScanKey", "[Scan]\nThreads = 3",
                  {"site.ini:2: unknown key \"Threads\" in [Scan] (known: Readers); line ignored"}},
        // Readers is kept as written: its rule is the scan's.
        FaultCase{"ReadersKeptAsWritten", "[Scan]\nReaders = 2\nReaders = many", {}, "", "many"},
        FaultCase{"DriveNotALetter", "[Drives]\nPP = /srv\n1 = /srv",
                  {"site.ini:2: \"PP\" is no drive letter (A to Z); line ignored",
                   "site.ini:3: \"1\" is no drive letter (A to Z); line ignored"}},
        FaultCase{"DriveFolderRelative", "[Drives]\np: = srv/share",
                  {"site.ini:2: the folder of drive P: must be an absolute path, not "
                   "\"srv/share\"; line ignored"}},
        FaultCase{"RemailerWithComma", "[Remailers]\nP:\\Mercury = mx1,mx2",
                  {"site.ini:2: a remailer pair cannot hold \",\" (it separates the pairs); line "
                   "ignored"}},
        FaultCase{"LineNumbersCountEveryLineEnd",
                  "# one\r\n\r\n; three\r[Scan]\n\nThreads = none",
                  {"site.ini:6: unknown key \"Threads\" in [Scan] (known: Readers); line "
                   "ignored"}}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.label; });

// [Journal] Folder and [Delete] RecycleFolder: kept as written, the last
// line wins, a later file overrides an earlier one; an unknown key or an
// empty value is named and leaves the value before it.
struct FolderCase {
  const char* label;
  std::vector<std::string> files;  // applied in order, as "site1.ini", ...
  std::string journalFolder;
  std::string recycleFolder;
  std::vector<std::string> diagnostics = {};
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.label; }

class SettingsFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SettingsFolders, JournalAndRecycleFolder) {
  const FolderCase& c = GetParam();
  SettingsDiagnostics problems;
  SiteSettings s;
  for (std::size_t i = 0; i < c.files.size(); ++i)
    ParseSettings(c.files[i], "site" + std::to_string(i + 1) + ".ini", s, problems);
  EXPECT_EQ(s.journalFolder, c.journalFolder);
  EXPECT_EQ(s.recycleFolder, c.recycleFolder);
  EXPECT_EQ(problems, c.diagnostics);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFolders,
    ::testing::Values(
        FolderCase{"NotSet", {"[Programs]\nEditor = ed\n"}, "", ""},
        FolderCase{"Both",
                   {"[Journal]\nFolder = J:\\Sorvane\\Journal\n"
                    "[Delete]\nRecycleFolder = P:\\Mercury\\Recycle\n"},
                   "J:\\Sorvane\\Journal", "P:\\Mercury\\Recycle"},
        FolderCase{"LetterCaseAndBlanks",
                   {"[ journal ]\n\tFOLDER\t=  /srv/journal  \n[DELETE]\nrecyclefolder=/srv/bin\n"},
                   "/srv/journal", "/srv/bin"},
        FolderCase{"KeptAsWrittenWithCommentSigns",
                   {"[Journal]\nFolder = \\\\server\\share #1;x\\Journal\n"},
                   "\\\\server\\share #1;x\\Journal", ""},
        FolderCase{"LastLineWins",
                   {"[Journal]\nFolder = /a\nFolder = /b\n[Delete]\nRecycleFolder = /r1\n"
                    "[Journal]\nFolder = /c\n"},
                   "/c", "/r1"},
        FolderCase{"LaterFileOverridesKeyByKey",
                   {"[Journal]\nFolder = /system\n[Delete]\nRecycleFolder = /sysbin\n",
                    "[Delete]\nRecycleFolder = /userbin\n"},
                   "/system", "/userbin"},
        FolderCase{"UnknownKeysAndEmptyValue",
                   {"[Journal]\nFolder = /kept\nPath = /x\nFolder =\n"
                    "[Delete]\nRecycle = /y\nRecycleFolder = /bin\n"},
                   "/kept", "/bin",
                   {"site1.ini:3: unknown key \"Path\" in [Journal] (known: Folder); line ignored",
                    "site1.ini:4: no value for \"Folder\"; line ignored",
                    "site1.ini:6: unknown key \"Recycle\" in [Delete] (known: RecycleFolder); "
                    "line ignored"}},
        // The key belongs to its own section only.
        FolderCase{"KeyInTheWrongSection",
                   {"[Delete]\nFolder = /x\n[Journal]\nRecycleFolder = /y\n"},
                   "", "",
                   {"site1.ini:2: unknown key \"Folder\" in [Delete] (known: RecycleFolder); "
                    "line ignored",
                    "site1.ini:4: unknown key \"RecycleFolder\" in [Journal] (known: Folder); "
                    "line ignored"}}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.label; });

TEST(Settings, MalformedRemailerLineKeepsTheOtherPairs) {
  SettingsDiagnostics problems;
  const SiteSettings s = Parse(
      "[Remailers]\nP:\\Mercury = mx1.example.org\nQ:\\Mercury\nR:\\Mercury = mx3.example.org\n",
      problems);
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_EQ(s.remailers, (std::vector<RemailerPair>{{"P:\\Mercury", "mx1.example.org"},
                                                    {"R:\\Mercury", "mx3.example.org"}}));
}

// A folder of files removed at the end.
class SettingsFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    folder_.Write(name, text);
    return folder_.Native(name);
  }
  support::TempDrive folder_;
  const std::string dir_ = folder_.Root();
};

TEST_F(SettingsFiles, UserFileOverridesSystemFileKeyByKey) {
  const std::string system = Write("system.ini",
                                   "[Remailers]\nP:\\Mercury = sys1.example.org\n"
                                   "[Drives]\nP = /srv/p\nQ = /srv/q\n"
                                   "[Programs]\nEditor = vi\nFileManager = fm\n");
  const std::string user = Write("user.ini",
                                 "[Remailers]\nZ:\\Mercury = user.example.org\n"
                                 "[Drives]\nQ = /home/u/q\n[Programs]\nEditor = ed\n");
  SettingsDiagnostics problems;
  const SiteSettings s = LoadSettingsFiles({system, user}, problems);
  EXPECT_EQ(problems, SettingsDiagnostics{});
  // The user's pairs replace the system's list; the other keys one by one.
  EXPECT_EQ(s.remailers, (std::vector<RemailerPair>{{"Z:\\Mercury", "user.example.org"}}));
  EXPECT_EQ(s.drives['P' - 'A'], "/srv/p");
  EXPECT_EQ(s.drives['Q' - 'A'], "/home/u/q");
  EXPECT_EQ(s.editor, "ed");
  EXPECT_EQ(s.fileManager, "fm");
}

TEST_F(SettingsFiles, UserFileWithoutPairsKeepsTheSystemPairs) {
  const std::string system = Write("system.ini", "[Remailers]\nP:\\Mercury = sys.example.org\n");
  const std::string user = Write("user.ini", "[Remailers]\n; none here\n[Scan]\nReaders = 2\n");
  SettingsDiagnostics problems;
  const SiteSettings s = LoadSettingsFiles({system, user}, problems);
  EXPECT_EQ(s.remailers, (std::vector<RemailerPair>{{"P:\\Mercury", "sys.example.org"}}));
  EXPECT_EQ(s.scanReaders, (std::vector<PlacedValue>{{"2", user, 4}}));
}

TEST_F(SettingsFiles, DiagnosticsNameEachFileAndTheRestOfBothApplies) {
  const std::string system = Write("system.ini", "[Programs]\nEditor = vi\nBad line\n");
  const std::string user = Write("user.ini", "[Programs]\n\nFileManager =\n");
  SettingsDiagnostics problems;
  const SiteSettings s = LoadSettingsFiles({system, user}, problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].rfind(system + ":3: ", 0), 0u) << problems[0];
  EXPECT_EQ(problems[1].rfind(user + ":3: ", 0), 0u) << problems[1];
  EXPECT_EQ(s.editor, "vi");
}

TEST_F(SettingsFiles, MissingFileIsTheDefaultsWithoutAWord) {
  SettingsDiagnostics problems;
  const SiteSettings s = LoadSettingsFiles({dir_ + "/none.ini", dir_ + "/no/such/dir.ini"},
                                           problems);
  EXPECT_EQ(problems, SettingsDiagnostics{});
  EXPECT_EQ(s, SiteSettings{});
}

TEST_F(SettingsFiles, UnreadableFileIsNamedAndTheOthersStillApply) {
  fs::create_directories(dir_ + "/folder.ini");
  const std::string huge = Write("huge.ini", "[Scan]\nReaders = 2\n" + std::string(1 << 20, '#'));
  const std::string good = Write("good.ini", "[Scan]\nReaders = 5\n");
  SettingsDiagnostics problems;
  const SiteSettings s = LoadSettingsFiles({dir_ + "/folder.ini", huge, good}, problems);
  EXPECT_EQ(problems, (SettingsDiagnostics{
                          dir_ + "/folder.ini:0: is no regular file; the file is ignored",
                          huge + ":0: is larger than 1048576 bytes; the file is ignored"}));
  EXPECT_EQ(s.scanReaders, (std::vector<PlacedValue>{{"5", good, 2}}));
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The sample that ships: as it is, it sets nothing; with the ";" of its
// example keys removed, every example is valid and sets its key.
TEST_F(SettingsFiles, ShippedSampleSetsNothingAndItsExamplesAreValid) {
  const std::string sample =
      (fs::path(__FILE__).parent_path() / "../../data/sorvane.ini").lexically_normal().string();
  const std::string text = ReadAll(sample);
  ASSERT_FALSE(text.empty()) << sample;
  SettingsDiagnostics problems;
  EXPECT_EQ(Parse(text, problems), SiteSettings{});
  EXPECT_EQ(problems, SettingsDiagnostics{});

  std::string uncommented;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    uncommented += (line.rfind(';', 0) == 0 ? line.substr(1) : line) + "\n";
  const SiteSettings s = Parse(uncommented, problems);
  EXPECT_EQ(problems, SettingsDiagnostics{});
  EXPECT_EQ(s.remailers.size(), 2u);
  EXPECT_FALSE(s.drives['P' - 'A'].empty());
  EXPECT_FALSE(s.drives['Q' - 'A'].empty());
  EXPECT_FALSE(s.editor.empty());
  EXPECT_FALSE(s.fileManager.empty());
  EXPECT_FALSE(s.scanReaders.empty());
}

using support::ScopedVariable;

TEST(SettingsPaths, SystemFileThenTheUsersConfigFolder) {
  {
    ScopedVariable config("XDG_CONFIG_HOME", "/cfg");
    ScopedVariable home("HOME", "/home/u");
    EXPECT_EQ(SettingsFilePaths(),
              (std::vector<std::string>{"/etc/sorvane.ini", "/cfg/sorvane/sorvane.ini"}));
  }
  for (const char* config : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
    ScopedVariable xdg("XDG_CONFIG_HOME", config);
    ScopedVariable home("HOME", "/home/u");
    EXPECT_EQ(SettingsFilePaths(), (std::vector<std::string>{
                                       "/etc/sorvane.ini", "/home/u/.config/sorvane/sorvane.ini"}))
        << (config ? config : "(unset)");
  }
  ScopedVariable xdg("XDG_CONFIG_HOME", nullptr);
  ScopedVariable home("HOME", nullptr);
  EXPECT_EQ(SettingsFilePaths(), std::vector<std::string>{"/etc/sorvane.ini"});
}

// The process's settings replaced for one test, the earlier ones back after.
class ProcessSettings : public ::testing::Test {
 protected:
  support::ScopedSettings settings_;
};

TEST_F(ProcessSettings, DriveFolderComesFromTheSettingsUnlessTheVariableIsSet) {
  SiteSettings s;
  Drive(s, 'P') = "/srv/from-settings//";
  settings_.Replace(s);
  ScopedVariable q("SORVANE_DRIVE_Q", nullptr);
  {
    ScopedVariable p("SORVANE_DRIVE_P", nullptr);
    EXPECT_EQ(MapAsWritten("P:\\Mercury\\Queue").path, "/srv/from-settings/Mercury/Queue");
    EXPECT_EQ(MapAsWritten("p:\\x").path, "/srv/from-settings/x");
    EXPECT_EQ(MapAsWritten("Q:\\x").path, "/mnt/q/x");
  }
  {
    ScopedVariable p("SORVANE_DRIVE_P", "");
    EXPECT_EQ(MapAsWritten("P:\\x").path, "/srv/from-settings/x");
  }
  ScopedVariable p("SORVANE_DRIVE_P", "/srv/from-env");
  EXPECT_EQ(MapAsWritten("P:\\x").path, "/srv/from-env/x");
}

TEST_F(ProcessSettings, FilesAreFoundOnTheDriveTheSettingsGive) {
  support::TempDrive drive;  // no letter: only the settings point at it
  drive.Write("Mercury/Queue/AB.QDF", "x");
  SiteSettings s;
  Drive(s, 'M') = drive.Root();
  settings_.Replace(s);
  ScopedVariable m("SORVANE_DRIVE_M", nullptr);
  EXPECT_EQ(sorvane::platform::NativePath("M:\\mercury\\queue\\ab.qdf"),
            drive.Root() + "/Mercury/Queue/AB.QDF");
}

TEST_F(ProcessSettings, ProgramsComeFromTheSettingsUnlessTheVariablesAreSet) {
  SiteSettings s;
  s.editor = "site-editor";
  s.fileManager = "site-fm";
  settings_.Replace(s);
  ScopedVariable drive("SORVANE_DRIVE_P", "/p");
  {
    ScopedVariable editor("SORVANE_EDITOR", nullptr);
    ScopedVariable fm("SORVANE_FILE_MANAGER", "");
    EXPECT_EQ(CommandLineToArgv("EditPad.exe P:\\a.qdf"),
              (std::vector<std::string>{"site-editor", "/p/a.qdf"}));
    EXPECT_EQ(CommandLineToArgv("EXPLORER.EXE /n,/e,P:\\Mercury"),
              (std::vector<std::string>{"site-fm", "/p/Mercury"}));
    // Any other program is run as named.
    EXPECT_EQ(CommandLineToArgv("notepad.exe P:\\a"),
              (std::vector<std::string>{"notepad.exe", "P:\\a"}));
  }
  ScopedVariable editor("SORVANE_EDITOR", "env-editor");
  ScopedVariable fm("SORVANE_FILE_MANAGER", "env-fm");
  EXPECT_EQ(CommandLineToArgv("EditPad.exe P:\\a.qdf")[0], "env-editor");
  EXPECT_EQ(CommandLineToArgv("EXPLORER.EXE /n,/e,P:\\Mercury")[0], "env-fm");
}

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    if (fs::exists(path) && fs::file_size(path) > 0) return true;
    ::usleep(10000);
  }
  return false;
}

// The real launcher starts the editor the settings name.
TEST_F(ProcessSettings, RealLauncherStartsTheEditorOfTheSettings) {
  support::TempDrive drive('P');
  const std::string script = drive.Root() + "/site-editor.sh";
  const std::string out = drive.Root() + "/editor.out";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << ".tmp' && mv '"
                        << out << ".tmp' '" << out << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  SiteSettings s;
  s.editor = script;
  settings_.Replace(s);
  ScopedVariable editor("SORVANE_EDITOR", nullptr);
  ASSERT_TRUE(sorvane::platform::RealLauncher().Start("EditPad.exe P:\\My Queue\\A.QDF"));
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(ReadAll(out), "1|" + drive.Root() + "/My Queue/A.QDF");
}

}  // namespace
