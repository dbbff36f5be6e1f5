// [Journal] Folder and [Delete] RecycleFolder, each read by its own layer
// from the same files: the journal's and the recycle folder of an action.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "journal/journal_settings.h"
#include "platform/settings.h"
#include "queue/delete_settings.h"

namespace {

using sorvane::journal::ReadJournalSettings;
using sorvane::platform::AddSettingsText;
using sorvane::platform::InFileOrder;
using sorvane::platform::SettingsWarnings;
using sorvane::platform::SiteSettings;
using sorvane::queue::ReadDeleteSettings;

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
  SiteSettings s;
  for (std::size_t i = 0; i < c.files.size(); ++i)
    AddSettingsText(c.files[i], "site" + std::to_string(i + 1) + ".ini", s);
  SettingsWarnings warnings = s.warnings;
  EXPECT_EQ(ReadJournalSettings(s, warnings).folder, c.journalFolder);
  EXPECT_EQ(ReadDeleteSettings(s, warnings).recycleFolder, c.recycleFolder);
  EXPECT_EQ(InFileOrder(std::move(warnings)), c.diagnostics);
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
                    "site1.ini:6: unknown key \"Recycle\" in [Delete] (known: RecycleFolder, "
                    "ConfirmAbove); line ignored"}},
        // The key belongs to its own section only.
        FolderCase{"KeyInTheWrongSection",
                   {"[Delete]\nFolder = /x\n[Journal]\nRecycleFolder = /y\n"},
                   "", "",
                   {"site1.ini:2: unknown key \"Folder\" in [Delete] (known: RecycleFolder, "
                    "ConfirmAbove); line ignored",
                    "site1.ini:4: unknown key \"RecycleFolder\" in [Journal] (known: Folder); "
                    "line ignored"}}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.label; });


}  // namespace
