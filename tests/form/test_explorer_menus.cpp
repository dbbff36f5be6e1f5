// "Explorer1" and "Explorer2": the exact command line of every item, "Me"
// from the view, "Mail" following the queue folder, indexes outside the
// array, and a file manager that cannot start.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "form/control_inventory.h"
#include "form_fixture.h"

namespace form_test {
namespace {

using sorvane::form::TextBox;

constexpr char kTreePrefix[] = "EXPLORER.EXE /n,/e,";
constexpr char kPlainPrefix[] = "EXPLORER.EXE /n,";
constexpr char kMe[] = "C:\\Program Files\\Sorvane Tools";

std::string Prefix(int menu) { return menu == 1 ? kTreePrefix : kPlainPrefix; }
std::string ItemArray(int menu) { return "MnuSExplorer" + std::to_string(menu); }

struct ItemCase {
  int menu;
  int index;
  const char* caption;
  const char* folder;  // null: the view's executable folder
};

std::vector<ItemCase> AllItems() {
  const struct {
    const char* caption;
    const char* folder;
  } items[] = {
      {"Me", nullptr},
      {"Mail", "P:\\Mercury\\Queue"},
      {"P:\\Mercury\\Logs\\Mercury_C", "P:\\Mercury\\Logs\\Mercury_C"},
      {"P:\\Mercury\\Logs\\Mercury_E", "P:\\Mercury\\Logs\\Mercury_E"},
      {"P:\\Pmail\\Mail\\Admin", "P:\\Pmail\\Mail\\Admin"},
      {"P:\\Pmail\\Mail\\_Bounces", "P:\\Pmail\\Mail\\_Bounces"},
      {"P:\\Pmail\\Mail\\_Remail", "P:\\Pmail\\Mail\\_Remail"},
  };
  std::vector<ItemCase> cases;
  for (int menu = 1; menu <= 2; ++menu)
    for (int index = 1; index <= 7; ++index)
      cases.push_back({menu, index, items[index - 1].caption, items[index - 1].folder});
  return cases;
}

using ExplorerItem = FormTestWithParam<ItemCase>;

// One click, one command line: the prefix and the folder, nothing quoted,
// nothing between, nothing after.
TEST_P(ExplorerItem, StartsTheExactCommandLine) {
  const ItemCase& c = GetParam();
  view.executableFolder = kMe;
  Load();
  const auto* item = sorvane::form::FindMenu(ItemArray(c.menu), c.index);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->caption, c.caption);

  ASSERT_TRUE(form.Click(ItemArray(c.menu), c.index));
  const std::string folder = c.folder != nullptr ? c.folder : kMe;
  EXPECT_EQ(launcher.lines, (std::vector<std::string>{Prefix(c.menu) + folder}));
}

INSTANTIATE_TEST_SUITE_P(Items, ExplorerItem, ::testing::ValuesIn(AllItems()),
                         [](const auto& info) {
                           return "Explorer" + std::to_string(info.param.menu) + "_" +
                                  std::to_string(info.param.index);
                         });

using ExplorerMenus = FormTest;

// "Me" asks the view each time.
TEST_F(ExplorerMenus, MeIsTheViewsExecutableFolder) {
  Load();
  view.executableFolder = "/usr/lib/sorvane";
  form.MnuSExplorer1_Click(1);
  view.executableFolder = "/home/admin/my tools";
  form.MnuSExplorer2_Click(1);
  EXPECT_EQ(launcher.lines,
            (std::vector<std::string>{std::string(kTreePrefix) + "/usr/lib/sorvane",
                                      std::string(kPlainPrefix) + "/home/admin/my tools"}));
}

struct MailCase {
  const char* name;
  int option;
  const char* folder;
};

using MailItem = FormTestWithParam<MailCase>;

TEST_P(MailItem, FollowsTheQueueFolder) {
  const MailCase& c = GetParam();
  Load();
  form.Option3_Click(3);
  form.Option3_Click(static_cast<std::int16_t>(c.option));
  form.MnuSExplorer1_Click(2);
  form.MnuSExplorer2_Click(2);
  EXPECT_EQ(launcher.lines,
            (std::vector<std::string>{kTreePrefix + std::string(c.folder),
                                      kPlainPrefix + std::string(c.folder)}));
}

INSTANTIATE_TEST_SUITE_P(Queues, MailItem,
                         ::testing::Values(MailCase{"normal", 1, QueueDrive::kQueue},
                                           MailCase{"wait", 2, QueueDrive::kWait},
                                           MailCase{"errors", 3, QueueDrive::kErrors}),
                         [](const auto& info) { return std::string(info.param.name); });

// "/n" asks for a new window each time: nothing is merged or skipped.
TEST_F(ExplorerMenus, TheSameItemTwiceStartsTwice) {
  Load();
  form.MnuSExplorer2_Click(7);
  form.MnuSExplorer2_Click(7);
  const std::string line = std::string(kPlainPrefix) + "P:\\Pmail\\Mail\\_Remail";
  EXPECT_EQ(launcher.lines, (std::vector<std::string>{line, line}));
}

TEST_F(ExplorerMenus, AnIndexOutsideTheArrayStartsNothing) {
  Load();
  for (const std::int16_t index : {0, -1, 8, 9, 32767, -32768}) {
    form.MnuSExplorer1_Click(index);
    form.MnuSExplorer2_Click(index);
  }
  for (const int index : {-1, 8, 100}) {
    form.Click("MnuSExplorer1", index);
    form.Click("MnuSExplorer2", index);
  }
  EXPECT_TRUE(launcher.lines.empty());
}

// Counts the starts it refuses.
class FailingLauncher : public p::Launcher {
 public:
  bool Start(const std::string& commandLine) override {
    lines.push_back(commandLine);
    return false;
  }
  std::vector<std::string> lines;
};

// A file manager that cannot start leaves the form as usable as before.
TEST_F(ExplorerMenus, AFailedStartLeavesTheFormUsable) {
  for (const char* base : {"A", "B"}) WriteJob(drive, Job(base));
  FailingLauncher failing;
  SorvaneForm other(view, files, failing);
  ASSERT_TRUE(other.Form_Load());
  const std::vector<std::string> viewBefore = view.log;

  for (std::int16_t index = 1; index <= 7; ++index) {
    other.MnuSExplorer1_Click(index);
    other.MnuSExplorer2_Click(index);
  }
  EXPECT_EQ(failing.lines.size(), 14u);
  // The window is told nothing: it stays shown and takes input.
  EXPECT_EQ(view.log, viewBefore);
  EXPECT_FALSE(view.Busy());
  EXPECT_FALSE(other.Scanning());
  EXPECT_TRUE(other.QueryUnload());

  // Still answers commands: a rescan and Select All work as before.
  drive.Write("Mercury\\Queue\\C.QDF", "Subject: late\r\n\r\nbody");
  other.cmd_GO_Click();
  EXPECT_EQ(other.MSFlexGrid1.Rows(), 4);
  other.MnuPOPBSelectAll_Click();
  EXPECT_EQ(view.texts[TextBox::txt_NbSelV], "3");
}

}  // namespace
}  // namespace form_test
