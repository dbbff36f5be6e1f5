// Every server at once: one Option1 button per remailer and "All", which
// lists the same queue folder of every remailer into one grid with the
// column "Server"; the commands, the editors, the find and the watch act on
// each row's job in its own root.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "form/control_inventory.h"
#include "form/job_store.h"
#include "form/queue_grid.h"
#include "form_fixture.h"
#include "journal/journal.h"
#include "site_settings.h"

namespace form_test {
namespace {

namespace fs = std::filesystem;
using sorvane::form::Controls;
using sorvane::form::ControlSpec;
using sorvane::form::FindControl;
using sorvane::form::kServerCol;
using sorvane::form::RemailerPair;
using sorvane::form::TwipsRect;
using sorvane::scan::QueueCol;

constexpr char kTwoRemailers[] =
    "[Remailers]\nP:\\Mercury = mx1.example.org\nQ:\\Mercury = mx2.example.org\n";

// The Option1 buttons of `controls`, by caption, in index order.
std::vector<std::string> Option1Captions(std::span<const ControlSpec> controls) {
  std::vector<std::string> captions;
  for (const ControlSpec& c : controls)
    if (c.name == "Option1") captions.emplace_back(c.caption);
  return captions;
}

const ControlSpec& Named(std::span<const ControlSpec> controls, std::string_view name,
                         int index = 0) {
  for (const ControlSpec& c : controls)
    if (c.name == name && c.index == index) return c;
  throw std::runtime_error("no control " + std::string(name));
}

const std::vector<RemailerPair> kNone,
    kOne = {{"R:\\Mercury", "mx"}}, kTwo = {{"P:\\M", "a"}, {"Q:\\M", "b"}},
    kFour = {{"P:\\M", "a"}, {"Q:\\M", "b"}, {"R:\\M", "c"}, {"S:\\M", "d"}};

TEST(Option1Buttons, OnePerRemailerAndAllFromTwoOn) {
  EXPECT_EQ(Option1Captions(Controls(kNone)), std::vector<std::string>{"P:\\Mercury"});
  EXPECT_EQ(Option1Captions(Controls(kOne)), std::vector<std::string>{"R:\\Mercury"});
  EXPECT_EQ(Option1Captions(Controls(kTwo)), (std::vector<std::string>{"P:\\M", "Q:\\M", "All"}));
  EXPECT_EQ(Option1Captions(Controls(kFour)),
            (std::vector<std::string>{"P:\\M", "Q:\\M", "R:\\M", "S:\\M", "All"}));
}

// A lone button keeps the design's window to the twip; more buttons stand
// in rows inside Frame1, which grows (and the grid moves down, its bottom
// kept) only when they need it.
TEST(Option1Buttons, FitTheFrameWhichGrowsOnlyWhenItMust) {
  const auto design = Controls(kNone);
  const auto lone = Controls(kOne);
  ASSERT_EQ(lone.size(), design.size());
  for (std::size_t i = 0; i < lone.size(); ++i)
    EXPECT_EQ(lone[i].place, design[i].place) << lone[i].name;
  const TwipsRect designGrid = Named(design, "MSFlexGrid1").place;
  for (const auto* pairs : {&kTwo, &kFour}) {
    const auto c = Controls(*pairs);
    const ControlSpec& frame = Named(c, "Frame1");
    const TwipsRect grid = Named(c, "MSFlexGrid1").place;
    const int growth = frame.place.height - Named(design, "Frame1").place.height;
    EXPECT_GE(growth, 0);
    EXPECT_EQ(grid.top, designGrid.top + growth);
    EXPECT_EQ(grid.top + grid.height, designGrid.top + designGrid.height);
    EXPECT_LT(frame.place.top + frame.place.height, grid.top);
    int lastBottom = 0;
    for (const ControlSpec& b : c) {
      if (b.name != "Option1") continue;
      EXPECT_GE(b.place.top, lastBottom) << b.index;  // no two overlap
      lastBottom = b.place.top + b.place.height;
      EXPECT_LE(lastBottom, frame.place.height) << b.index;  // inside the frame
    }
  }
  // Two remailers and "All" fit the design's frame: nothing else moves.
  EXPECT_EQ(Named(Controls(kTwo), "Frame1").place, Named(design, "Frame1").place);
  EXPECT_GT(Named(Controls(kFour), "Frame1").place.height, Named(design, "Frame1").place.height);
}

// Jobs `bases` in `folder` of `drive`, each with its own subject.
void WriteOn(const support::TempDrive& drive, const std::string& folder,
             const std::vector<std::string>& bases) {
  for (const std::string& base : bases) {
    JobSpec job = Job(base);
    job.folder = folder;
    job.subject = "Subject " + base;
    WriteJob(drive, job);
  }
}

// Two remailers: P:\Mercury (the rig's drive) and Q:\Mercury (a second
// drive with the same tree).
class AllServersTest : public FormTest {
 protected:
  AllServersTest() {
    for (const char* f : {"Mercury\\Queue\\Wait", "Mercury\\Queue\\Errors"}) second.MakeDir(f);
  }
  // The form's watch of Q: goes before the drive: Windows removes no
  // folder a change notification holds open.
  ~AllServersTest() override {
    if (form.Watching()) form.MnuPOPBWatch_Click();
  }
  void LoadAll() {
    Load();
    form.Option1_Click(3);
  }
  std::vector<std::string> Cells(int col) const { return Column(grid, col); }
  // "name@server" of every data row, sorted.
  std::vector<std::string> NamesAtServers() const {
    std::vector<std::string> out;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
      out.push_back(grid.TextMatrix(r, QueueCol::kFileName) + "@" + grid.TextMatrix(r, kServerCol));
    std::sort(out.begin(), out.end());
    return out;
  }
  int RowOf(const std::string& name, const std::string& server) const {
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
      if (grid.TextMatrix(r, QueueCol::kFileName) == name &&
          grid.TextMatrix(r, kServerCol) == server)
        return r;
    return -1;
  }

  support::ScopedSettings settings{sorvane::platform::SettingsFromText(kTwoRemailers)};
  support::TempDrive second{'Q'};
};

TEST_F(AllServersTest, AllListsEveryServersFolderWithTheServerColumn) {
  WriteOn(drive, QueueDrive::Queue(), {"A1", "SAME"});
  WriteOn(second, QueueDrive::Queue(), {"B1", "SAME"});
  Load();
  ASSERT_NE(FindControl("Option1", 3), nullptr);
  EXPECT_EQ(FindControl("Option1", 3)->caption, "All");
  // The first remailer, as a lone root: nine columns after N° as ever.
  EXPECT_EQ(form.RootFolder, "P:\\Mercury");
  EXPECT_EQ(Headers(grid), kHeaders);
  form.Option1_Click(3);
  EXPECT_TRUE(form.AllServers);
  std::vector<std::string> headers = kHeaders;
  headers.push_back("Server ");
  EXPECT_EQ(Headers(grid), headers);
  EXPECT_EQ(NamesAtServers(),
            (std::vector<std::string>{"A1.QDF@mx1.example.org", "B1.QDF@mx2.example.org",
                                      "SAME.QDF@mx1.example.org", "SAME.QDF@mx2.example.org"}));
  EXPECT_EQ(Counters(view)[0], " 4");  // "# ##0"
  // Each job knows its server and its own folder.
  const int b1 = RowOf("B1.QDF", "mx2.example.org");
  ASSERT_GE(b1, 0);
  const sorvane::form::StoredJob* job = form.Jobs().OfRow(grid, b1);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->server, "mx2.example.org");
  EXPECT_EQ(job->Folder(), "Q:\\Mercury\\Queue");
  EXPECT_EQ(job->Listed().server, "mx2.example.org");
  // Back to one root: its folder alone, the column gone.
  form.Option1_Click(2);
  EXPECT_FALSE(form.AllServers);
  EXPECT_EQ(Headers(grid), kHeaders);
  EXPECT_EQ(Cells(QueueCol::kFileName), (std::vector<std::string>{"B1.QDF", "SAME.QDF"}));
}

TEST_F(AllServersTest, AllFollowsTheSpecialSubfolder) {
  WriteOn(drive, QueueDrive::Wait(), {"PW"});
  WriteOn(second, QueueDrive::Wait(), {"QW"});
  WriteOn(second, QueueDrive::Queue(), {"QQ"});
  LoadAll();
  form.Option3_Click(2);  // \Wait
  EXPECT_EQ(NamesAtServers(),
            (std::vector<std::string>{"PW.QDF@mx1.example.org", "QW.QDF@mx2.example.org"}));
}

TEST_F(AllServersTest, TheServerColumnSortsAndKeepsEachRowsJob) {
  WriteOn(drive, QueueDrive::Queue(), {"A1", "A2"});
  WriteOn(second, QueueDrive::Queue(), {"B1"});
  LoadAll();
  Select(grid, {0, kServerCol, 0, kServerCol});
  ASSERT_TRUE(form.Click("MnuPOPHSortD"));
  EXPECT_EQ(grid.TextMatrix(0, kServerCol), "Server-");
  EXPECT_EQ(Cells(kServerCol),
            (std::vector<std::string>{"mx2.example.org", "mx1.example.org", "mx1.example.org"}));
  const sorvane::form::StoredJob* top = form.Jobs().OfRow(grid, 1);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->info.Path, "Q:\\Mercury\\Queue\\B1.QDF");
}

// The same job name in both roots: Hold from "All" moves each into its own
// root's \Wait, never into the other's.
TEST_F(AllServersTest, HoldActsOnEachJobInItsOwnRoot) {
  WriteOn(drive, QueueDrive::Queue(), {"SAME"});
  WriteOn(second, QueueDrive::Queue(), {"SAME"});
  LoadAll();
  ASSERT_EQ(grid.Rows(), 3);
  Select(grid, {1, 1, 2, 1});
  form.MnuPOPBHold_Click();
  // A move names the data file in lower case, as the server does.
  EXPECT_EQ(drive.List(QueueDrive::Wait()), (std::vector<std::string>{"same.qdf"}));
  EXPECT_EQ(second.List(QueueDrive::Wait()), (std::vector<std::string>{"same.qdf"}));
  EXPECT_EQ(drive.List(QueueDrive::Queue()), (std::vector<std::string>{"SAME.QCF"}));
  EXPECT_EQ(second.List(QueueDrive::Queue()), (std::vector<std::string>{"SAME.QCF"}));
  EXPECT_TRUE(view.messages.empty());
  // Each root's job is journalled under a run of its own folder, with
  // paths in that root alone.
  const sorvane::journal::JournalRead read = sorvane::journal::ReadJournal(
      sorvane::journal::JournalFolder(), {}, sorvane::platform::RealFileServices());
  std::vector<std::string> runs;
  std::set<std::string> runIds;
  for (const sorvane::journal::JournalEntry& e : read.entries) {
    if (e.action != "hold" || e.outcome != "done") continue;
    runs.push_back(e.folder + " " + e.job);
    runIds.insert(e.run);
    const std::string root = e.folder.substr(0, e.folder.find("\\Queue"));
    for (const sorvane::journal::JournalFile& f : e.files) {
      EXPECT_EQ(f.from.rfind(root + "\\", 0), 0u) << f.from;
      if (!f.to.empty()) {
        EXPECT_EQ(f.to.rfind(root + "\\", 0), 0u) << f.to;
      }
    }
  }
  std::sort(runs.begin(), runs.end());
  EXPECT_EQ(runs, (std::vector<std::string>{"P:\\Mercury\\Queue SAME.QDF",
                                            "Q:\\Mercury\\Queue SAME.QDF"}));
  EXPECT_EQ(runIds.size(), 2u);
  // Undo puts both back, each in its own queue.
  ASSERT_TRUE(form.UndoAvailable());
  form.MnuPOPBUndo_Click();
  EXPECT_EQ(drive.List(QueueDrive::Wait()), std::vector<std::string>{});
  EXPECT_EQ(second.List(QueueDrive::Wait()), std::vector<std::string>{});
  EXPECT_EQ(NamesAtServers(),
            (std::vector<std::string>{"SAME.QDF@mx1.example.org", "SAME.QDF@mx2.example.org"}));
  EXPECT_FALSE(form.UndoAvailable());
}

TEST_F(AllServersTest, AnUnreadableRootIsNamedAndTheOthersListed) {
  WriteOn(drive, QueueDrive::Queue(), {"A1"});
  fs::remove_all(second.Native("Mercury"));
  LoadAll();
  EXPECT_EQ(NamesAtServers(), std::vector<std::string>{"A1.QDF@mx1.example.org"});
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_NE(view.messages[0].find("mx2.example.org (Q:\\Mercury\\Queue)"), std::string::npos)
      << view.messages[0];
  EXPECT_EQ(view.messages[0].find("mx1.example.org"), std::string::npos);
}

TEST_F(AllServersTest, TheEditorOpensTheJobInItsOwnFolder) {
  WriteOn(second, QueueDrive::Queue(), {"B1"});
  LoadAll();
  Select(grid, {1, 1, 1, 1});
  form.MnuPOPBMagic1_Click();
  ASSERT_EQ(launcher.lines.size(), 1u);
  EXPECT_NE(launcher.lines[0].find("Q:\\Mercury\\Queue\\B1.QDF"), std::string::npos)
      << launcher.lines[0];
}

// Under "All" no one queue folder is shown: "Explorer2"'s queue item opens
// the current row's own folder, and the first server's on the header row.
TEST_F(AllServersTest, TheQueueFolderItemOpensTheCurrentRowsOwnFolder) {
  WriteOn(second, QueueDrive::Queue(), {"B1"});
  LoadAll();
  Select(grid, {1, 1, 1, 1});
  form.MnuSExplorer2_Click(2);
  grid.SetRow(0);
  form.MnuSExplorer2_Click(2);
  EXPECT_EQ(launcher.lines, (std::vector<std::string>{"EXPLORER.EXE /n,Q:\\Mercury\\Queue",
                                                      "EXPLORER.EXE /n,P:\\Mercury\\Queue"}));
}

TEST_F(AllServersTest, TheFindSeesEachRowsServer) {
  WriteOn(drive, QueueDrive::Queue(), {"A1", "A2"});
  WriteOn(second, QueueDrive::Queue(), {"B1"});
  LoadAll();
  form.MnuPOPBFind_Click();
  form.txt_Find_Change("server:mx2.example.org");
  EXPECT_EQ(NamesAtServers(), std::vector<std::string>{"B1.QDF@mx2.example.org"});
}

// Watch follows every folder listed: a job arriving on one server and one
// leaving the other both show, each row with its server.
TEST_F(AllServersTest, WatchFollowsEveryServer) {
  WriteOn(drive, QueueDrive::Queue(), {"A1", "SAME"});
  WriteOn(second, QueueDrive::Queue(), {"SAME"});
  LoadAll();
  form.MnuPOPBWatch_Click();
  form.tmr_Watch_Timer();
  ASSERT_EQ(NamesAtServers().size(), 3u);
  WriteOn(second, QueueDrive::Queue(), {"B2"});
  ASSERT_TRUE(fs::remove(drive.Native(QueueDrive::Queue() + "\\SAME.QDF")));
  const std::vector<std::string> after = {"A1.QDF@mx1.example.org", "B2.QDF@mx2.example.org",
                                          "SAME.QDF@mx2.example.org"};
  TickUntil([&] { return NamesAtServers() == after; });
  EXPECT_EQ(NamesAtServers(), after);
  const sorvane::form::StoredJob* b2 = form.Jobs().OfRow(grid, RowOf("B2.QDF", "mx2.example.org"));
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(b2->root, "Q:\\Mercury");
  EXPECT_EQ(Counters(view)[0], " 3");
}

}  // namespace
}  // namespace form_test
