// [Logs] Folders in the settings file, the log folders of a root, and the
// root of a queue folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/log_settings.h"
#include "platform/settings.h"

namespace {

using sorvane::batch::LogFoldersOf;
using sorvane::batch::LogSettings;
using sorvane::batch::ReadLogSettings;
using sorvane::batch::RootOfQueueFolder;
using sorvane::platform::InFileOrder;
using sorvane::platform::SettingsFromText;
using sorvane::platform::SettingsWarnings;

using Folders = std::vector<std::string>;
// Checks three settings helpers against tables of cases: reading the [Logs] section, placing its
// folders under a root, and finding the root above a queue folder. Each parameterized test runs
// one case. ReadLogSettings gets settings parsed from text plus the parser's warnings, and the
// test compares its folders and the warnings, in file order, with the case. LogFoldersOf and
// RootOfQueueFolder are called directly with plain values. kDefault is the folder list expected
// when the text sets no folders or when every Folders line is refused.
const Folders kDefault = {"Logs\\Mercury_C", "Logs\\Mercury_E"};

// One case: the settings text, the folders it should yield, and the exact warnings, each starting
// with "site.ini:" and the line number of the offending line.
struct LogsCase {
  const char* text;
  Folders folders;
  std::vector<std::string> warnings;
};

class LogSettingsTest : public ::testing::TestWithParam<LogsCase> {};

// The parser's warnings are copied first so that ReadLogSettings adds to them, and the combined
// list goes through InFileOrder before it is compared.
TEST_P(LogSettingsTest, ReadsOrWarnsAndKeepsTheValueBefore) {
  const LogsCase& c = GetParam();
  const auto settings = SettingsFromText(c.text);
  SettingsWarnings warnings = settings.warnings;
  const LogSettings read = ReadLogSettings(settings, warnings);
  EXPECT_EQ(read.folders, c.folders);
  EXPECT_EQ(InFileOrder(std::move(warnings)), c.warnings);
}

// A later valid Folders line replaces an earlier one. A refused line leaves the value that stood
// before it, either "A" or kDefault. One bad entry refuses the whole line: "Logs; \Logs" yields
// kDefault, not "Logs".
INSTANTIATE_TEST_SUITE_P(
    Lines, LogSettingsTest,
    ::testing::Values(
        LogsCase{"", kDefault, {}}, LogsCase{"[Logs]\nFolders = Logs\\Core\n", {"Logs\\Core"}, {}},
        // Blanks around entries, an empty entry, trailing "\" and letter case of the key.
        LogsCase{"[logs]\nFOLDERS =  D:\\Logs\\ ;; Mercury\\Logs ;\n",
                 {"D:\\Logs", "Mercury\\Logs"},
                 {}},
        LogsCase{"[Logs]\nFolders = \\\\srv\\logs\\C; d:\\\n", {"\\\\srv\\logs\\C", "d:\\"}, {}},
        LogsCase{"[Logs]\nFolders = A\nFolders = B\n", {"B"}, {}},
        // A bad line goes; the folders before it stay.
        LogsCase{"[Logs]\nFolders = A\nFolders = ..\\Other\n",
                 {"A"},
                 {"site.ini:3: [Logs] Folders holds a \".\" or \"..\" step (\"..\\Other\"); "
                  "line ignored"}},
        LogsCase{"[Logs]\nFolders = Logs; \\Logs\n",
                 kDefault,
                 {"site.ini:2: [Logs] Folders holds a folder rooted without a drive letter "
                  "(\"\\Logs\"); line ignored"}},
        LogsCase{"[Logs]\nFolders = Lo:gs\n",
                 kDefault,
                 {"site.ini:2: [Logs] Folders holds a character no Windows path holds "
                  "(\"Lo:gs\"); line ignored"}},
        LogsCase{"[Logs]\nFolders = Logs/C\n",
                 kDefault,
                 {"site.ini:2: [Logs] Folders holds a character no Windows path holds "
                  "(\"Logs/C\"); line ignored"}},
        LogsCase{"[Logs]\nFolders = D:Logs\n",
                 kDefault,
                 {"site.ini:2: [Logs] Folders holds a drive letter without \"\\\" after it "
                  "(\"D:Logs\"); line ignored"}},
        LogsCase{"[Logs]\nFolders = A\\\\B\n",
                 kDefault,
                 {"site.ini:2: [Logs] Folders holds an empty step (\"\\\\\") (\"A\\\\B\"); "
                  "line ignored"}},
        LogsCase{"[Logs]\nFolders = ; ;\n",
                 kDefault,
                 {"site.ini:2: [Logs] Folders holds no folder; line ignored"}},
        LogsCase{"[Logs]\nFolder = A\n",
                 kDefault,
                 {"site.ini:2: unknown key \"Folder\" in [Logs] (known: Folders); "
                  "line ignored"}}));

// The trailing ";" adds an empty entry, which is skipped as in the ";;" case, so 17 real folders
// go over the limit of 16. The line is refused with one warning, and kDefault stays.
TEST(LogSettings, SeventeenFoldersAreRefused) {
  std::string many = "[Logs]\nFolders = ";
  for (int i = 0; i < 17; ++i) many += "L" + std::to_string(i) + ";";
  SettingsWarnings warnings;
  EXPECT_EQ(ReadLogSettings(SettingsFromText(many), warnings).folders, kDefault);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].text.find("more than 16 folders"), std::string::npos);
}

// One case: the configured folders, the root, and the folder list expected back.
struct FoldersCase {
  Folders settings;
  const char* root;
  Folders folders;
};

class LogFoldersOfTest : public ::testing::TestWithParam<FoldersCase> {};

// The cases show how folders are placed. A relative folder is joined to the root with one
// backslash, whether the root is "P:" or "P:\". Drive and UNC paths are kept as written. Repeats
// that differ only in letter case collapse to their first spelling. An empty root leaves relative
// folders unchanged.
TEST_P(LogFoldersOfTest, RelativeUnderTheRootAbsoluteAsWritten) {
  const FoldersCase& c = GetParam();
  LogSettings settings;
  settings.folders = c.settings;
  EXPECT_EQ(LogFoldersOf(settings, c.root), c.folders);
}

INSTANTIATE_TEST_SUITE_P(
    Roots, LogFoldersOfTest,
    ::testing::Values(
        FoldersCase{kDefault,
                    "P:\\Mercury",
                    {"P:\\Mercury\\Logs\\Mercury_C", "P:\\Mercury\\Logs\\Mercury_E"}},
        FoldersCase{{"Logs"}, "P:", {"P:\\Logs"}}, FoldersCase{{"Logs"}, "P:\\", {"P:\\Logs"}},
        FoldersCase{
            {"D:\\Logs", "Logs", "\\\\srv\\l"}, "P:\\M", {"D:\\Logs", "P:\\M\\Logs", "\\\\srv\\l"}},
        // The same folder twice, in other letters or spelled both ways, is searched once.
        FoldersCase{{"Logs", "LOGS", "P:\\M\\logs"}, "P:\\M", {"P:\\M\\Logs"}},
        FoldersCase{{"Logs"}, "", {"Logs"}}));

// One case: a queue folder path and the root expected from it.
struct RootCase {
  const char* queue;
  const char* root;
};

class RootOfQueueFolderTest : public ::testing::TestWithParam<RootCase> {};

// The path is streamed into the failure message so that a failing case in the table can be
// identified.
TEST_P(RootOfQueueFolderTest, DropsTheQueueSteps) {
  EXPECT_EQ(RootOfQueueFolder(GetParam().queue), GetParam().root) << GetParam().queue;
}

// A trailing backslash is ignored. "Queue" matches in any letter case, but the result keeps the
// input's case. At most one trailing Wait or Errors is removed before "\Queue". Without "\Queue"
// the parent folder is the root, and "\\srv\share" is never cut above the share.
INSTANTIATE_TEST_SUITE_P(Folders, RootOfQueueFolderTest,
                         ::testing::Values(RootCase{"P:\\Mercury\\Queue", "P:\\Mercury"},
                                           RootCase{"P:\\Mercury\\Queue\\Wait", "P:\\Mercury"},
                                           RootCase{"P:\\Mercury\\Queue\\Errors", "P:\\Mercury"},
                                           RootCase{"p:\\mercury\\QUEUE\\wait", "p:\\mercury"},
                                           RootCase{"P:\\Mercury\\Queue\\", "P:\\Mercury"},
                                           RootCase{"P:\\Mercury\\Queue\\Wait\\", "P:\\Mercury"},
                                           // Only one of Wait or Errors is dropped.
                                           RootCase{"P:\\M\\Queue\\Errors\\Wait", "P:\\M\\Queue"},
                                           // No "\Queue": the parent of the queue is the root.
                                           RootCase{"D:\\Spool", "D:"},
                                           RootCase{"D:\\Srv\\Spool\\Wait", "D:\\Srv"},
                                           RootCase{"D:\\Srv\\MyQueue", "D:\\Srv"},
                                           RootCase{"P:\\Queue", "P:"}, RootCase{"P:\\Wait", "P:"},
                                           RootCase{"\\\\srv\\share\\Queue", "\\\\srv\\share"},
                                           RootCase{"\\\\srv\\share\\Spool", "\\\\srv\\share"},
                                           // Nothing above: the folder is its own root.
                                           RootCase{"\\\\srv\\Queue", "\\\\srv\\Queue"},
                                           RootCase{"P:", "P:"}, RootCase{"P:\\", "P:"},
                                           RootCase{"Queue", "Queue"}, RootCase{"", ""}));

}  // namespace
