// The commands on the selection: Delete, Errore, Hold and Release on exactly
// the selected jobs, top down, never replacing a file; the grid reset when
// the last row goes; Flag and UnFlag; Magic1-3; and the eight buttons that
// run exactly their menu commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "form_fixture.h"

namespace form_test {
namespace {

using sorvane::form::TextBox;
using Handler = void (SorvaneForm::*)();

// JOB1 .. JOB<n> in `folder`, each with a control file naming QIF<i>.QIF and
// that QIF file; the scan lists them in this order.
void WriteJobs(const QueueDrive& drive, int n, const std::string& folder = "Mercury\\Queue",
               const std::string& prefix = "JOB") {
  for (int i = 1; i <= n; ++i) {
    JobSpec job = Job(prefix + std::to_string(i));
    job.subject = "Subject " + std::to_string(i);
    job.re = i;
    job.qif = "QIF" + std::to_string(i) + ".QIF";
    job.folder = folder;
    WriteJob(drive, job);
    drive.Write(folder + "\\" + job.qif, "qif " + std::to_string(i));
  }
}

// What the file services were asked to do, in order.
std::vector<std::string> Operations(const RecordingFiles& files) {
  std::vector<std::string> out;
  for (const std::string& path : files.deleted) out.push_back("delete " + path);
  for (const auto& [from, to] : files.renamed) out.push_back("rename " + from + " -> " + to);
  return out;
}

const std::vector<std::string> kUntouchedQueue{
    "JOB1.QCF", "JOB1.QDF", "JOB2.QCF", "JOB2.QDF", "JOB3.QCF", "JOB3.QDF", "JOB4.QCF",
    "JOB4.QDF", "JOB5.QCF", "JOB5.QDF", "QIF1.QIF", "QIF2.QIF", "QIF3.QIF", "QIF4.QIF",
    "QIF5.QIF"};
// The normal queue once the data files of rows 2 to 4 have moved out.
const std::vector<std::string> kQueueWithout234{
    "JOB1.QCF", "JOB1.QDF", "JOB2.QCF", "JOB3.QCF", "JOB4.QCF", "JOB5.QCF", "JOB5.QDF",
    "QIF1.QIF", "QIF2.QIF", "QIF3.QIF", "QIF4.QIF", "QIF5.QIF"};

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

const std::vector<std::string> kUntouchedWait = Sorted(
    {"WJ1.QCF", "WJ1.QDF", "WJ2.QCF", "WJ2.QDF", "WJ3.QCF", "WJ3.QDF", "QIF1.QIF", "QIF2.QIF",
     "QIF3.QIF"});

std::string Q(const std::string& name) { return std::string(QueueDrive::kQueue) + "\\" + name; }
std::string W(const std::string& name) { return std::string(QueueDrive::kWait) + "\\" + name; }
std::string E(const std::string& name) { return std::string(QueueDrive::kErrors) + "\\" + name; }

// What a Delete of the jobs of rows 2 to 4 asks of the file system, deletes
// first: each job is claimed by renaming its data file before its QIF and
// control files go, then the claimed file goes.
const std::vector<std::string> kDeleteOf234{
    "delete " + Q("QIF2.QIF"), "delete " + Q("JOB2.qcf"), "delete " + Q("JOB2.QDF.deleting"),
    "delete " + Q("QIF3.QIF"), "delete " + Q("JOB3.qcf"), "delete " + Q("JOB3.QDF.deleting"),
    "delete " + Q("QIF4.QIF"), "delete " + Q("JOB4.qcf"), "delete " + Q("JOB4.QDF.deleting"),
    "rename " + Q("JOB2.QDF") + " -> " + Q("JOB2.QDF.deleting"),
    "rename " + Q("JOB3.QDF") + " -> " + Q("JOB3.QDF.deleting"),
    "rename " + Q("JOB4.QDF") + " -> " + Q("JOB4.QDF.deleting")};

struct CommandCase {
  const char* name;
  const char* command;
  int browse;  // Option3 index
  Selection selection;
  std::vector<std::string> remaining;   // column 1 afterwards
  std::vector<std::string> operations;  // in order
  std::vector<std::string> queue, wait, errors;
};

const CommandCase kCommandCases[] = {
    {"Delete_top_down", "MnuPOPBDelete", 1, {2, 4, 4, 6}, {"JOB1.QDF", "JOB5.QDF"},
     kDeleteOf234,
     {"JOB1.QCF", "JOB1.QDF", "JOB5.QCF", "JOB5.QDF", "QIF1.QIF", "QIF5.QIF"},
     kUntouchedWait, {}},
    {"Delete_bottom_up", "MnuPOPBDelete", 1, {4, 6, 2, 4}, {"JOB1.QDF", "JOB5.QDF"},
     kDeleteOf234,
     {"JOB1.QCF", "JOB1.QDF", "JOB5.QCF", "JOB5.QDF", "QIF1.QIF", "QIF5.QIF"},
     kUntouchedWait, {}},
    {"Errore", "MnuPOPBErrore", 1, {2, 4, 4, 6}, {"JOB1.QDF", "JOB5.QDF"},
     {"rename " + Q("JOB2.QDF") + " -> " + E("job2.qdf"),
      "rename " + Q("JOB3.QDF") + " -> " + E("job3.qdf"),
      "rename " + Q("JOB4.QDF") + " -> " + E("job4.qdf")},
     kQueueWithout234, kUntouchedWait, {"job2.qdf", "job3.qdf", "job4.qdf"}},
    {"Hold_bottom_up", "MnuPOPBHold", 1, {4, 1, 2, 9}, {"JOB1.QDF", "JOB5.QDF"},
     {"rename " + Q("JOB2.QDF") + " -> " + W("job2.qdf"),
      "rename " + Q("JOB3.QDF") + " -> " + W("job3.qdf"),
      "rename " + Q("JOB4.QDF") + " -> " + W("job4.qdf")},
     kQueueWithout234, Sorted({"WJ1.QCF", "WJ1.QDF", "WJ2.QCF", "WJ2.QDF", "WJ3.QCF", "WJ3.QDF",
                               "QIF1.QIF", "QIF2.QIF", "QIF3.QIF", "job2.qdf", "job3.qdf",
                               "job4.qdf"}),
     {}},
    // The target is the folder being browsed: the files stay, the rows go.
    {"Release_in_the_queue", "MnuPOPBRelease", 1, {2, 4, 4, 6}, {"JOB1.QDF", "JOB5.QDF"}, {},
     kUntouchedQueue, kUntouchedWait, {}},
    {"Hold_in_wait", "MnuPOPBHold", 2, {1, 3, 2, 3}, {"WJ3.QDF"}, {}, kUntouchedQueue,
     kUntouchedWait, {}},
    // The targets hang off the root and queue subfolder, not off the folder
    // being browsed.
    {"Release_from_wait", "MnuPOPBRelease", 2, {1, 3, 2, 3}, {"WJ3.QDF"},
     {"rename " + W("WJ1.QDF") + " -> " + Q("wj1.qdf"),
      "rename " + W("WJ2.QDF") + " -> " + Q("wj2.qdf")},
     Sorted({"JOB1.QCF", "JOB1.QDF", "JOB2.QCF", "JOB2.QDF", "JOB3.QCF", "JOB3.QDF", "JOB4.QCF",
             "JOB4.QDF", "JOB5.QCF", "JOB5.QDF", "QIF1.QIF", "QIF2.QIF", "QIF3.QIF", "QIF4.QIF",
             "QIF5.QIF", "wj1.qdf", "wj2.qdf"}),
     Sorted({"WJ1.QCF", "WJ2.QCF", "WJ3.QCF", "WJ3.QDF", "QIF1.QIF", "QIF2.QIF", "QIF3.QIF"}),
     {}},
    {"Errore_from_wait", "MnuPOPBErrore", 2, {2, 3, 1, 3}, {"WJ3.QDF"},
     {"rename " + W("WJ1.QDF") + " -> " + E("wj1.qdf"),
      "rename " + W("WJ2.QDF") + " -> " + E("wj2.qdf")},
     kUntouchedQueue,
     Sorted({"WJ1.QCF", "WJ2.QCF", "WJ3.QCF", "WJ3.QDF", "QIF1.QIF", "QIF2.QIF", "QIF3.QIF"}),
     {"wj1.qdf", "wj2.qdf"}},
};

using QueueCommand = FormTestWithParam<CommandCase>;

// Each command acts on exactly the selected jobs, from the top row down
// whichever way the selection was made, takes their rows out of the grid
// without a rescan, and leaves the fixed top-left cell selected.
TEST_P(QueueCommand, ActsOnExactlyTheSelectedJobsTopDown) {
  const CommandCase& c = GetParam();
  WriteJobs(drive, 5);
  WriteJobs(drive, 3, "Mercury\\Queue\\Wait", "WJ");
  Load();
  form.Option3_Click(static_cast<std::int16_t>(c.browse));
  const auto counters = view.texts;
  const std::size_t listings = files.listed.size();
  Select(grid, c.selection);

  ASSERT_TRUE(form.Click(c.command));

  EXPECT_EQ(Column(grid, 1), c.remaining);
  EXPECT_EQ(SelectionOf(grid), (Selection{0, 0, 0, 0}));
  EXPECT_EQ(Operations(files), c.operations);
  EXPECT_EQ(drive.List("Mercury\\Queue"), c.queue);
  EXPECT_EQ(drive.List("Mercury\\Queue\\Wait"), c.wait);
  EXPECT_EQ(drive.List("Mercury\\Queue\\Errors"), c.errors);
  // No rescan: the browsed folder is not listed again (a move lists its
  // target once, for the names taken there).
  for (std::size_t i = listings; i < files.listed.size(); ++i)
    EXPECT_NE(files.listed[i], form.QueueFolder) << files.listed[i];
  for (TextBox box : {TextBox::txt_Info1, TextBox::txt_Info2, TextBox::txt_Info3})
    EXPECT_EQ(view.texts[box], counters.at(box)) << NameOf(box);
  EXPECT_TRUE(launcher.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, QueueCommand, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

using QueueCommands = FormTest;

// A moved file keeps its bytes; a name taken in the target is never replaced:
// the file arrives under a fresh name and the one there keeps its bytes.
TEST_F(QueueCommands, HoldNeverReplacesAFile) {
  WriteJobs(drive, 5);
  drive.Write("Mercury\\Queue\\Wait\\job3.qdf", "already waiting");
  Load();
  const std::string job2 = drive.Read(QueueFile("JOB2.QDF"));
  const std::string job3 = drive.Read(QueueFile("JOB3.QDF"));
  Select(grid, {2, 4, 3, 6});

  form.MnuPOPBHold_Click();

  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"JOB1.QDF", "JOB4.QDF", "JOB5.QDF"}));
  EXPECT_EQ(drive.Read("Mercury\\Queue\\Wait\\job3.qdf"), "already waiting");
  EXPECT_EQ(drive.Read("Mercury\\Queue\\Wait\\job2.qdf"), job2);
  const std::vector<std::string> wait = drive.List("Mercury\\Queue\\Wait");
  ASSERT_EQ(wait.size(), 3u);
  const std::string fresh = wait[2];  // "~col????.qdf" sorts last
  EXPECT_EQ(fresh.rfind("~col", 0), 0u) << fresh;
  EXPECT_EQ(fresh.substr(fresh.size() - 4), ".qdf");
  EXPECT_EQ(drive.Read("Mercury\\Queue\\Wait\\" + fresh), job3);
  EXPECT_FALSE(drive.Exists(QueueFile("JOB3.QDF")));
}

struct RemovingCase {
  const char* name;
  Handler handler;
  std::size_t operationsPerJob;  // in the normal queue
};

const RemovingCase kRemovingCommands[] = {
    {"Delete", &SorvaneForm::MnuPOPBDelete_Click, 4},  // claim, QIF, control, claimed data
    {"Errore", &SorvaneForm::MnuPOPBErrore_Click, 1},
    {"Hold", &SorvaneForm::MnuPOPBHold_Click, 1},
    {"Release", &SorvaneForm::MnuPOPBRelease_Click, 0},
};

using RemovingCommand = FormTestWithParam<RemovingCase>;

// When the last data row has been handled the grid is set up afresh (and its
// selection counters with it) instead of losing its last row.
TEST_P(RemovingCommand, OnEveryRowLeavesTheEmptyGrid) {
  WriteJobs(drive, 3);
  Load();
  form.MnuPOPBSelectAll_Click();
  const std::size_t selChanges = view.history[TextBox::txt_NbSelV].size();

  (form.*GetParam().handler)();

  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.TextMatrix(1, 0), "001");
  for (int col = 1; col < 10; ++col) EXPECT_EQ(grid.TextMatrix(1, col), "") << col;
  EXPECT_EQ(Headers(grid), kHeaders);
  EXPECT_EQ(SelectionOf(grid), (Selection{0, 0, 0, 0}));
  EXPECT_GT(view.history[TextBox::txt_NbSelV].size(), selChanges);
  EXPECT_EQ(files.deleted.size() + files.renamed.size(), 3 * GetParam().operationsPerJob);
}

// A selection wholly in the header row handles no job, and so does the same
// command given again, since the selection is then the header cell.
TEST_P(RemovingCommand, OnTheHeaderRowHandlesNoJob) {
  WriteJobs(drive, 5);
  Load();
  Select(grid, {0, 3, 0, 5});
  (form.*GetParam().handler)();
  EXPECT_EQ(Column(grid, 1).size(), 5u);
  EXPECT_EQ(SelectionOf(grid), (Selection{0, 0, 0, 0}));

  (form.*GetParam().handler)();
  EXPECT_EQ(Column(grid, 1).size(), 5u);
  EXPECT_TRUE(files.deleted.empty());
  EXPECT_TRUE(files.renamed.empty());
  EXPECT_EQ(drive.List("Mercury\\Queue"), kUntouchedQueue);
}

INSTANTIATE_TEST_SUITE_P(Commands, RemovingCommand, ::testing::ValuesIn(kRemovingCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Flags ---------------------------------------------------------------------

constexpr auto kIcon = SorvaneForm::kIconPicture;
constexpr sorvane::grid::PictureHandle kNone = 0;

std::vector<int> FlaggedRows(const FlexGridModel& g) {
  std::vector<int> rows;
  for (int r = 1; r < g.Rows(); ++r)
    if (g.PictureAt(r, 3) == kIcon) rows.push_back(r);
  return rows;
}

TEST_F(QueueCommands, FlagThenUnFlagRestoreTheSelection) {
  WriteJobs(drive, 5);
  Load();
  Select(grid, {4, 7, 2, 5});  // dragged from bottom right to top left

  ASSERT_TRUE(form.Click("MnuPOPBFlag"));

  for (int r = 1; r < grid.Rows(); ++r) {
    const bool inside = r >= 2 && r <= 4;
    EXPECT_EQ(grid.PictureAt(r, 3), inside ? kIcon : kNone) << r;
    EXPECT_EQ(grid.PictureAlignmentAt(r, 3), inside ? sorvane::grid::kPictureRightCenter : 0) << r;
    for (int c = 0; c < grid.Cols(); ++c) {
      if (c == 3) continue;
      EXPECT_EQ(grid.PictureAt(r, c), kNone) << r << "," << c;
    }
  }
  EXPECT_EQ(SelectionOf(grid), (Selection{2, 5, 4, 7}));
  EXPECT_EQ(Column(grid, 3), (std::vector<std::string>{"1", "2", "3", "4", "5"}));

  Select(grid, {3, 1, 5, 2});
  ASSERT_TRUE(form.Click("MnuPOPBUnFlag"));
  EXPECT_EQ(FlaggedRows(grid), (std::vector<int>{2}));
  EXPECT_EQ(SelectionOf(grid), (Selection{3, 1, 5, 2}));
}

// A selection reaching into the header row flags from row 1, and the
// restored selection begins there.
TEST_F(QueueCommands, FlagFromTheHeaderRowStartsAtRow1) {
  WriteJobs(drive, 5);
  Load();
  Select(grid, {0, 4, 3, 4});
  form.MnuPOPBFlag_Click();
  EXPECT_EQ(FlaggedRows(grid), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(SelectionOf(grid), (Selection{1, 4, 3, 4}));
}

// UnFlag takes off the window's icon only; another picture stays.
TEST_F(QueueCommands, UnFlagLeavesOtherPictures) {
  WriteJobs(drive, 3);
  Load();
  Select(grid, {1, 3, 1, 3});
  grid.SetCellPicture(kIcon + 1);
  Select(grid, {2, 1, 3, 1});
  form.MnuPOPBFlag_Click();
  Select(grid, {1, 1, 3, 1});
  form.MnuPOPBUnFlag_Click();
  EXPECT_EQ(grid.PictureAt(1, 3), kIcon + 1);
  EXPECT_EQ(FlaggedRows(grid), std::vector<int>{});
}

// A flag stays on its row when rows above it go, is ignored by the commands
// outside the selection, and is gone after a rescan.
TEST_F(QueueCommands, FlagsFollowTheirRowUntilTheNextScan) {
  WriteJobs(drive, 5);
  Load();
  Select(grid, {4, 1, 4, 1});
  form.MnuPOPBFlag_Click();
  Select(grid, {1, 1, 2, 1});
  form.MnuPOPBDelete_Click();
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"JOB3.QDF", "JOB4.QDF", "JOB5.QDF"}));
  EXPECT_EQ(FlaggedRows(grid), (std::vector<int>{2}));
  EXPECT_TRUE(drive.Exists(QueueFile("JOB4.QDF")));

  form.cmd_GO_Click();
  EXPECT_EQ(FlaggedRows(grid), std::vector<int>{});
}

// ---- The outside editor ------------------------------------------------------------

struct MagicCase {
  const char* name;
  const char* command;
  Selection selection;
  std::vector<std::string> lines;
  Selection restored;
};

std::string Edit(const std::string& name) { return "EditPad.exe " + Q(name); }

const MagicCase kMagicCases[] = {
    {"Magic1", "MnuPOPBMagic1", {4, 6, 2, 1},
     {Edit("JOB2.QDF"), Edit("JOB3.QDF"), Edit("JOB4.QDF")}, {2, 1, 4, 6}},
    // Three rows, dragged upwards: six editors, data then control file per row.
    {"Magic2", "MnuPOPBMagic2", {4, 6, 2, 1},
     {Edit("JOB2.QDF"), Edit("JOB2.qcf"), Edit("JOB3.QDF"), Edit("JOB3.qcf"), Edit("JOB4.QDF"),
      Edit("JOB4.qcf")},
     {2, 1, 4, 6}},
    {"Magic3", "MnuPOPBMagic3", {4, 6, 2, 1},
     {Edit("QIF2.QIF"), Edit("QIF3.QIF"), Edit("QIF4.QIF")}, {2, 1, 4, 6}},
    {"Magic1_from_the_header", "MnuPOPBMagic1", {0, 2, 2, 4},
     {Edit("JOB1.QDF"), Edit("JOB2.QDF")}, {1, 2, 2, 4}},
    {"Magic2_header_only", "MnuPOPBMagic2", {0, 2, 0, 4}, {}, {1, 2, 0, 4}},
};

using Magic = FormTestWithParam<MagicCase>;

TEST_P(Magic, StartsTheEditorPerRowAndRestoresTheSelection) {
  const MagicCase& c = GetParam();
  WriteJobs(drive, 4);
  Load();
  Select(grid, c.selection);
  ASSERT_TRUE(form.Click(c.command));
  EXPECT_EQ(launcher.lines, c.lines);
  EXPECT_EQ(SelectionOf(grid), c.restored);
  EXPECT_EQ(grid.Rows(), 5);  // viewing removes no row
  EXPECT_EQ(drive.List("Mercury\\Queue").size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(Commands, Magic, ::testing::ValuesIn(kMagicCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The eight buttons -------------------------------------------------------------

struct ButtonCase {
  const char* name;
  Handler button;
  Handler menu;
};

const ButtonCase kButtons[] = {
    {"MAGIC1", &SorvaneForm::cmd_MAGIC1_Click, &SorvaneForm::MnuPOPBMagic1_Click},
    {"MAGIC2", &SorvaneForm::cmd_MAGIC2_Click, &SorvaneForm::MnuPOPBMagic2_Click},
    {"DELETE", &SorvaneForm::cmd_DELETE_Click, &SorvaneForm::MnuPOPBDelete_Click},
    {"FLAG", &SorvaneForm::cmd_FLAG_Click, &SorvaneForm::MnuPOPBFlag_Click},
    {"UNFLAG", &SorvaneForm::cmd_UNFLAG_Click, &SorvaneForm::MnuPOPBUnFlag_Click},
    {"ERRORE", &SorvaneForm::cmd_ERRORE_Click, &SorvaneForm::MnuPOPBErrore_Click},
    {"HOLD", &SorvaneForm::cmd_HOLD_Click, &SorvaneForm::MnuPOPBHold_Click},
    {"RELEASE", &SorvaneForm::cmd_RELEASE_Click, &SorvaneForm::MnuPOPBRelease_Click},
};

class ButtonEqualsMenuItem : public ::testing::TestWithParam<ButtonCase> {};

// The same jobs and selection in two fresh forms: one gets the button, the
// other the menu item. Files, grid, editor starts and the view must come out
// equal, and the command must have changed something.
TEST_P(ButtonEqualsMenuItem, SameEffect) {
  std::vector<std::string> before[2], after[2];
  for (int run = 0; run < 2; ++run) {
    FormRig rig;
    WriteJobs(rig.drive, 4);
    rig.Load();
    // Rows 1, 2 and 4 carry flags so that UnFlag has something to take off.
    for (int row : {1, 4, 2}) {
      Select(rig.grid, {row, 1, row, 1});
      rig.form.MnuPOPBFlag_Click();
    }
    Select(rig.grid, {3, 5, 2, 2});
    before[run] = Snapshot(rig);
    (rig.form.*(run == 0 ? GetParam().button : GetParam().menu))();
    after[run] = Snapshot(rig);
  }
  EXPECT_EQ(before[0], before[1]);
  EXPECT_NE(after[1], before[1]) << "the menu item changed nothing";
  EXPECT_EQ(after[0], after[1]);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonEqualsMenuItem, ::testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace form_test
