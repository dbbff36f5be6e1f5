/*
 * Checks how INI site settings are parsed, layered and used on POSIX. Text or files become
 * SiteSettings, which hold each file's sections with numbered lines plus the form warnings.
 * ReadPlatformSettings then takes the platform's keys (drive folders, editor, file manager) and
 * adds its own warnings, which InFileOrder puts in order. A later file overrides an earlier one
 * key by key. A faulty line gets one diagnostic naming its file and line, and the rest still
 * applies. Other tests check where settings files are looked for, and that the process settings
 * feed path mapping and the launcher unless an environment variable is set.
 */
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
using sorvane::platform::AddSettingsText;
using sorvane::platform::CommandLineToArgv;
using sorvane::platform::InFileOrder;
using sorvane::platform::LoadSettingsFiles;
using sorvane::platform::MapAsWritten;
using sorvane::platform::PlatformSettings;
using sorvane::platform::ReadPlatformSettings;
using sorvane::platform::SettingsFilePaths;
using sorvane::platform::SettingsFromText;
using sorvane::platform::SettingsWarnings;
using sorvane::platform::SiteSettings;
using Diagnostics = std::vector<std::string>;

// The platform's keys of `s`, and every warning of its form and of those
// keys in file order.
PlatformSettings Platform(const SiteSettings& s, Diagnostics& problems) {
  // A copy is taken because s is const, while ReadPlatformSettings adds its key warnings to the
  // list it is given.
  SettingsWarnings warnings = s.warnings;
  PlatformSettings p = ReadPlatformSettings(s, warnings);
  problems = InFileOrder(std::move(warnings));
  return p;
}

// Text given without a file name appears as "site.ini" in diagnostics, as the fault cases expect.
PlatformSettings Parse(std::string_view text, Diagnostics& problems) {
  return Platform(SettingsFromText(text), problems);
}

// Drives are indexed by letter minus 'A', so 'P' is slot 15; the letter must be an uppercase A to
// Z.
std::string& Drive(PlatformSettings& s, char letter) { return s.drives[letter - 'A']; }


// Covers a leading byte order mark, comments starting with ";" or "#", all three line ends, tabs
// and blanks around keys and values, and section names in any case or padded with blanks. Keys "p"
// and "q:" name the same kind of drive entry. Inside a value, "#" and ";" are kept.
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
  Diagnostics problems;
  const SiteSettings site = SettingsFromText(text);
  const PlatformSettings s = Platform(site, problems);
  EXPECT_EQ(problems, Diagnostics{});
  // Remailers and Scan set no field here: only Drives and Programs reach PlatformSettings.
  PlatformSettings expected;
  Drive(expected, 'P') = "/srv/share/";
  Drive(expected, 'Q') = "/srv/My Share #2;x";
  expected.editor = "/opt/My Editor/ed";
  expected.fileManager = "nemo";
  EXPECT_EQ(s, expected);
  // Every section reaches its reader, its lines with their numbers.
  ASSERT_EQ(site.files.size(), 1u);
  std::vector<std::string> sections;
  for (const auto& section : site.files[0].sections) sections.push_back(section.name);
  // Section names keep their letters as written, but "[ drives ]" loses its padding blanks.
  EXPECT_EQ(sections, (std::vector<std::string>{"Remailers", "drives", "PROGRAMS", "Scan"}));
  EXPECT_EQ(site.files[0].sections[3].lines,
            (std::vector<sorvane::platform::IniLine>{{13, "READERS", "8"}}));
}

// Keys compare without regard to case, the last value wins even in a repeated section, and "p:"
// and "P" set the same drive.
TEST(Settings, KeyGivenTwiceKeepsTheLastValueAcrossSections) {
  Diagnostics problems;
  const PlatformSettings s =
      Parse("[Programs]\nEditor = vi\nEDITOR = ed\n[Drives]\nP = /a\n[Programs]\nEditor = ex\n"
            "[drives]\np: = /b\n",
            problems);
  EXPECT_EQ(problems, Diagnostics{});
  EXPECT_EQ(s.editor, "ex");
  EXPECT_EQ(s.drives['P' - 'A'], "/b");
}

// A file added again replaces what it gave before and becomes the
// strongest; its warnings go with it.
TEST(Settings, AFileAddedAgainReplacesItsOwnLinesAndWarnings) {
  SiteSettings s;
  AddSettingsText("[Programs]\nEditor = a\n\nBad\n", "system.ini", s);
  AddSettingsText("[Programs]\nEditor = b\nFileManager = fm\n", "user.ini", s);
  const SiteSettings before = s;
  // The same file with the same text again leaves everything equal, including the order of the
  // files.
  AddSettingsText("[Programs]\nEditor = b\nFileManager = fm\n", "user.ini", s);
  EXPECT_EQ(s, before);
  // The new system.ini text drops its "Bad" line and its warning, and the file moves after
  // user.ini, so its "c" beats the "b" from user.ini.
  AddSettingsText("[Programs]\nEditor = c\n", "system.ini", s);
  Diagnostics problems;
  const PlatformSettings p = Platform(s, problems);
  EXPECT_EQ(p.editor, "c");
  EXPECT_EQ(p.fileManager, "fm");
  EXPECT_EQ(problems, Diagnostics{});
  ASSERT_EQ(s.files.size(), 2u);
  EXPECT_EQ(s.files[1].name, "system.ini");
}

// A faulty line: its one diagnostic, and the good lines around it still
// apply. Every case ends with "[Programs]\nEditor = ed" to show that.
struct FaultCase {
  const char* label;
  std::string text;
  std::vector<std::string> diagnostics;
  std::string fileManager = "";  // set by a good line before the fault, when any
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.label; }

class SettingsFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SettingsFault, NamesFileAndLineAndSkipsOnlyThatLine) {
  const FaultCase& c = GetParam();
  Diagnostics problems;
  // The good section appended after the fault shows that parsing goes on past the faulty line.
  const PlatformSettings s = Parse(c.text + "\n[Programs]\nEditor = ed\n", problems);
  EXPECT_EQ(problems, c.diagnostics);
  EXPECT_EQ(s.editor, "ed");
  EXPECT_EQ(s.fileManager, c.fileManager);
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
        FaultCase{"UnknownSection",
                  "[Display]\nColour = red\nFont = x\n[Programs]\nFileManager = fm",
                  {"site.ini:1: unknown section [Display] (known: Remailers, Drives, Programs, "
                   "Scan, Journal, Delete, Watch, Logs, Alert, Grid); its lines are ignored"},
                  "fm"},
        FaultCase{"LineLongerThanAnyValue",
                  "[Programs]\nFileManager = " + std::string(64 * 1024, 'x') +
                      "\nFileManager = fm",
                  {"site.ini:2: line longer than 65536 bytes; line ignored"}, "fm"},
        FaultCase{"UnclosedHeader", "[Scan\nReaders = 3",
                  {"site.ini:1: section header \"[Scan\" has no closing \"]\"; it and its lines "
                   "are ignored"}},
        FaultCase{"UnknownProgram", "[Programs]\nBrowser = firefox",
                  {"site.ini:2: unknown key \"Browser\" in [Programs] (known: Editor, "
                   "FileManager); line ignored"}},
        // The values of the other layers' sections are theirs to judge.
        FaultCase{"OtherLayersKeysAreTheirs", "[Scan]\nReaders = many\n[Watch]\nOn = 7", {}},
        FaultCase{"DriveNotALetter", "[Drives]\nPP = /srv\n1 = /srv",
                  {"site.ini:2: \"PP\" is no drive letter (A to Z); line ignored",
                   "site.ini:3: \"1\" is no drive letter (A to Z); line ignored"}},
        FaultCase{"DriveFolderRelative", "[Drives]\np: = srv/share",
                  {"site.ini:2: the folder of drive P: must be an absolute path, not "
                   "\"srv/share\"; line ignored"}},
        FaultCase{"LineNumbersCountEveryLineEnd",
                  "# one\r\n\r\n; three\r[Programs]\n\nBrowser = none",
                  {"site.ini:6: unknown key \"Browser\" in [Programs] (known: Editor, "
                   "FileManager); line ignored"}}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.label; });

// A folder of files removed at the end.
class SettingsFiles : public ::testing::Test {
 protected:
  // Returns the native path of the written file, which is the name the diagnostics will show.
  std::string Write(const std::string& name, const std::string& text) {
    folder_.Write(name, text);
    return folder_.Native(name);
  }
  // A temporary folder with no drive letter; Root gives its native path.
  support::TempDrive folder_;
  const std::string dir_ = folder_.Root();
};

// P comes only from system.ini, Q and Editor are overridden by user.ini, and FileManager survives
// from system.ini because the override is per key.
TEST_F(SettingsFiles, UserFileOverridesSystemFileKeyByKey) {
  const std::string system = Write("system.ini",
                                   "[Remailers]\nP:\\Mercury = sys1.example.org\n"
                                   "[Drives]\nP = /srv/p\nQ = /srv/q\n"
                                   "[Programs]\nEditor = vi\nFileManager = fm\n");
  const std::string user = Write("user.ini",
                                 "[Remailers]\nZ:\\Mercury = user.example.org\n"
                                 "[Drives]\nQ = /home/u/q\n[Programs]\nEditor = ed\n");
  Diagnostics problems;
  const PlatformSettings s = Platform(LoadSettingsFiles({system, user}), problems);
  EXPECT_EQ(problems, Diagnostics{});
  EXPECT_EQ(s.drives['P' - 'A'], "/srv/p");
  EXPECT_EQ(s.drives['Q' - 'A'], "/home/u/q");
  EXPECT_EQ(s.editor, "ed");
  EXPECT_EQ(s.fileManager, "fm");
}

TEST_F(SettingsFiles, DiagnosticsNameEachFileAndTheRestOfBothApplies) {
  const std::string system = Write("system.ini", "[Programs]\nEditor = vi\nBad line\n");
  const std::string user = Write("user.ini", "[Programs]\n\nFileManager =\n");
  Diagnostics problems;
  const PlatformSettings s = Platform(LoadSettingsFiles({system, user}), problems);
  ASSERT_EQ(problems.size(), 2u);
  // rfind with start 0 tests for a prefix: each diagnostic must begin with the full file path and
  // the line number.
  EXPECT_EQ(problems[0].rfind(system + ":3: ", 0), 0u) << problems[0];
  EXPECT_EQ(problems[1].rfind(user + ":3: ", 0), 0u) << problems[1];
  EXPECT_EQ(s.editor, "vi");
}

TEST_F(SettingsFiles, MissingFileIsTheDefaultsWithoutAWord) {
  // A missing file, even one in a missing folder, adds no file and no warning, so the result
  // equals empty settings.
  EXPECT_EQ(LoadSettingsFiles({dir_ + "/none.ini", dir_ + "/no/such/dir.ini"}), SiteSettings{});
}

TEST_F(SettingsFiles, UnreadableFileIsNamedAndTheOthersStillApply) {
  fs::create_directories(dir_ + "/folder.ini");
  const std::string huge =
      Write("huge.ini", "[Programs]\nEditor = 2\n" + std::string(1 << 20, '#'));
  const std::string good = Write("good.ini", "[Programs]\nFileManager = 5\n");
  Diagnostics problems;
  const PlatformSettings s =
      Platform(LoadSettingsFiles({dir_ + "/folder.ini", huge, good}), problems);
  EXPECT_EQ(problems, (Diagnostics{
                          dir_ + "/folder.ini:0: is no regular file; the file is ignored",
                          huge + ":0: is larger than 1048576 bytes; the file is ignored"}));
  EXPECT_EQ(s, (PlatformSettings{{}, "", "5"}));
}

std::string ReadAll(const std::string& path) {
  // Binary mode keeps every byte as stored; a file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The sample that ships: as it is, it sets nothing; with the ";" of its
// example keys removed, every example is valid and sets its key.
TEST_F(SettingsFiles, ShippedSampleSetsNothingAndItsExamplesAreValid) {
  // The sample is found relative to this source file, so the test does not depend on the working
  // folder.
  const std::string sample =
      (fs::path(__FILE__).parent_path() / "../../data/sorvane.ini").lexically_normal().string();
  const std::string text = ReadAll(sample);
  ASSERT_FALSE(text.empty()) << sample;
  Diagnostics problems;
  EXPECT_EQ(Parse(text, problems), PlatformSettings{});
  EXPECT_EQ(problems, Diagnostics{});

  std::string uncommented;
  std::istringstream lines(text);
  // Strips one leading ";" from each line, turning every commented example key into a live one.
  for (std::string line; std::getline(lines, line);)
    uncommented += (line.rfind(';', 0) == 0 ? line.substr(1) : line) + "\n";
  const SiteSettings site = SettingsFromText(uncommented);
  const PlatformSettings s = Platform(site, problems);
  EXPECT_EQ(problems, Diagnostics{});
  ASSERT_EQ(site.files.size(), 1u);
  // At least the four sections the examples use must have been read.
  EXPECT_GE(site.files[0].sections.size(), 4u);  // Remailers, Drives, Programs, Scan
  EXPECT_FALSE(s.drives['P' - 'A'].empty());
  EXPECT_FALSE(s.drives['Q' - 'A'].empty());
  EXPECT_FALSE(s.editor.empty());
  EXPECT_FALSE(s.fileManager.empty());
}

using support::ScopedVariable;

// The system file comes first, then sorvane/sorvane.ini under XDG_CONFIG_HOME when that value is
// absolute.
TEST(SettingsPaths, SystemFileThenTheUsersConfigFolder) {
  {
    ScopedVariable config("XDG_CONFIG_HOME", "/cfg");
    ScopedVariable home("HOME", "/home/u");
    EXPECT_EQ(SettingsFilePaths(),
              (std::vector<std::string>{"/etc/sorvane.ini", "/cfg/sorvane/sorvane.ini"}));
  }
  // An unset, empty or relative XDG_CONFIG_HOME all fall back to .config under HOME.
  for (const char* config : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
    ScopedVariable xdg("XDG_CONFIG_HOME", config);
    ScopedVariable home("HOME", "/home/u");
    EXPECT_EQ(SettingsFilePaths(), (std::vector<std::string>{
                                       "/etc/sorvane.ini", "/home/u/.config/sorvane/sorvane.ini"}))
        << (config ? config : "(unset)");
  }
  // With neither variable set, only the system file is searched.
  ScopedVariable xdg("XDG_CONFIG_HOME", nullptr);
  ScopedVariable home("HOME", nullptr);
  EXPECT_EQ(SettingsFilePaths(), std::vector<std::string>{"/etc/sorvane.ini"});
}

// The process's settings replaced for one test, the earlier ones back after.
class ProcessSettings : public ::testing::Test {
 protected:
  // Replaces the settings seen by the whole process for the length of one test.
  support::ScopedSettings settings_;
};

TEST_F(ProcessSettings, DriveFolderComesFromTheSettingsUnlessTheVariableIsSet) {
  // Doubled trailing slashes in the folder are dropped: P:\Mercury\Queue becomes
  // "/srv/from-settings/Mercury/Queue".
  settings_.Replace(SettingsFromText("[Drives]\nP = /srv/from-settings//\n"));
  ScopedVariable q("SORVANE_DRIVE_Q", nullptr);
  {
    ScopedVariable p("SORVANE_DRIVE_P", nullptr);
    EXPECT_EQ(MapAsWritten("P:\\Mercury\\Queue").path, "/srv/from-settings/Mercury/Queue");
    EXPECT_EQ(MapAsWritten("p:\\x").path, "/srv/from-settings/x");
    EXPECT_EQ(MapAsWritten("Q:\\x").path, "/mnt/q/x");
  }
  {
    // An empty variable counts as unset, so the settings folder is still used.
    ScopedVariable p("SORVANE_DRIVE_P", "");
    EXPECT_EQ(MapAsWritten("P:\\x").path, "/srv/from-settings/x");
  }
  ScopedVariable p("SORVANE_DRIVE_P", "/srv/from-env");
  EXPECT_EQ(MapAsWritten("P:\\x").path, "/srv/from-env/x");
}

TEST_F(ProcessSettings, FilesAreFoundOnTheDriveTheSettingsGive) {
  support::TempDrive drive;  // no letter: only the settings point at it
  drive.Write("Mercury/Queue/AB.QDF", "x");
  settings_.Replace(SettingsFromText("[Drives]\nM = " + drive.Root() + "\n"));
  // Unset so that only the settings' [Drives] entry can give M: its folder.
  ScopedVariable m("SORVANE_DRIVE_M", nullptr);
  EXPECT_EQ(sorvane::platform::NativePath("M:\\mercury\\queue\\ab.qdf"),
            drive.Root() + "/Mercury/Queue/AB.QDF");
}

TEST_F(ProcessSettings, ProgramsComeFromTheSettingsUnlessTheVariablesAreSet) {
  settings_.Replace(
      SettingsFromText("[Programs]\nEditor = site-editor\nFileManager = site-fm\n"));
  // P: is given by the variable here, so the mapped argument is predictable.
  ScopedVariable drive("SORVANE_DRIVE_P", "/p");
  {
    ScopedVariable editor("SORVANE_EDITOR", nullptr);
    // Empty counts as unset, so the settings' FileManager applies.
    ScopedVariable fm("SORVANE_FILE_MANAGER", "");
    EXPECT_EQ(CommandLineToArgv("EditPad.exe P:\\a.qdf"),
              (std::vector<std::string>{"site-editor", "/p/a.qdf"}));
    // The "/n,/e," switches in front of the folder are dropped, and the folder is mapped like any
    // other path.
    EXPECT_EQ(CommandLineToArgv("EXPLORER.EXE /n,/e,P:\\Mercury"),
              (std::vector<std::string>{"site-fm", "/p/Mercury"}));
    // Any other program is run as named.
    EXPECT_EQ(CommandLineToArgv("notepad.exe P:\\a"),
              (std::vector<std::string>{"notepad.exe", "P:\\a"}));
  }
  ScopedVariable editor("SORVANE_EDITOR", "env-editor");
  ScopedVariable fm("SORVANE_FILE_MANAGER", "env-fm");
  // Non-empty variables win over the settings for both programs.
  EXPECT_EQ(CommandLineToArgv("EditPad.exe P:\\a.qdf")[0], "env-editor");
  EXPECT_EQ(CommandLineToArgv("EXPLORER.EXE /n,/e,P:\\Mercury")[0], "env-fm");
}

// Polls up to 500 times at 10 ms, about five seconds, and requires a non-empty file, not just an
// existing one.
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
  // The script writes "<argument count>|<first argument>" to a temporary file and then moves it
  // into place, so a non-empty output file is already complete when it is seen.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << ".tmp' && mv '"
                        << out << ".tmp' '" << out << "'\n";
  // Gives the owner execute rights so the launcher can run the script.
  fs::permissions(script, fs::perms::owner_all);
  settings_.Replace(SettingsFromText("[Programs]\nEditor = " + script + "\n"));
  ScopedVariable editor("SORVANE_EDITOR", nullptr);
  ASSERT_TRUE(sorvane::platform::RealLauncher().Start("EditPad.exe P:\\My Queue\\A.QDF"));
  ASSERT_TRUE(WaitForFile(out));
  // "1|" shows the path with a blank in it reached the editor as a single mapped argument.
  EXPECT_EQ(ReadAll(out), "1|" + drive.Root() + "/My Queue/A.QDF");
}

}  // namespace
