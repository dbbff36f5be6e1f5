// The queue operations headless: a grid filled as the scan fills it, a real
// temporary drive Q:, and a recording launcher in place of the editor.
#include "ops/queue_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "grid/queue_grid.h"
#include "queue/messages_q.h"
#include "queue/safe_rename.h"
#include "scan_fixtures.h"

namespace {

namespace g = sorvane::grid;
namespace o = sorvane::ops;
namespace p = sorvane::platform;
namespace q = sorvane::queue;
namespace fs = std::filesystem;
using scan_test::ReadAll;
using scan_test::TempDrive;

// Windows-style paths on the temporary Q: drive; kNativeQueue names the same queue folder relative
// to the drive's root with forward slashes, which is the form TempDrive's Write, MakeDir and
// Native take.
constexpr char kRoot[] = "Q:\\Mercury";
constexpr char kQueue[] = "Q:\\Mercury\\Queue";
constexpr char kNativeQueue[] = "Mercury/Queue";
// A nonzero picture handle used as the flag; FlaggedRows counts any nonzero picture, so 0 reads as
// no picture.
constexpr g::PictureHandle kIcon = 1;
constexpr int kUnit = 124;

// The third member is the folder the grid shows, and EditDataFile builds its command lines from
// it. NormalQueue browses the queue itself, while Browsing points at one of its subfolders such as
// "\\Wait".
o::Folders NormalQueue() { return {kRoot, "\\Queue", kQueue}; }
o::Folders Browsing(const std::string& special) {
  return {kRoot, "\\Queue", std::string(kQueue) + special};
}

std::string InQueue(const std::string& name) { return std::string(kNativeQueue) + "/" + name; }

struct Job {
  std::string name;  // column 1
  std::string qif;   // column 2
};

// Sets the grid up and writes one row per job, as the scan does (the
// placeholder is removed at the end when at least one job was written).
void Fill(g::FlexGridModel& grid, const std::vector<Job>& jobs,
          const std::string& folder = kQueue) {
  g::SetupGrid(grid, kUnit);
  for (const Job& j : jobs) {
    q::QueueJobInfo info;
    info.Path = folder + "\\" + j.name;
    info.QifName = j.qif;
    g::AddQueueRow(grid, info, folder);
  }
  // SetupGrid leaves one empty data row. With ten jobs the grid reaches 12 rows (one fixed and
  // eleven data), 12 > 2 holds, and the last row is removed to leave 11. With no jobs the grid
  // stays at 2 rows and keeps the empty row that the empty-grid tests use.
  if (grid.Rows() > grid.FixedRows() + 1) grid.RemoveItem(grid.Rows() - 1);
}

// Ten jobs J01.QDF .. J10.QDF with QIF files Q01.QIF .. Q10.QIF.
std::vector<Job> TenJobs() {
  std::vector<Job> jobs;
  for (int i = 1; i <= 10; ++i) {
    // Zero-padded so that "J10" sorts after "J09" in the sort test.
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    jobs.push_back({"J" + n + ".QDF", "Q" + n + ".QIF"});
  }
  return jobs;
}

// Writes the data file, then a control file named from the data name less its last four characters
// plus ".QCF", and finally the QIF file, but only when the job names one.
void WriteJobFiles(const TempDrive& drive, const Job& j, const std::string& folder = kNativeQueue) {
  drive.Write(folder + "/" + j.name, "Subject: " + j.name + "\r\n\r\nbody");
  // The server writes both names in capitals.
  drive.Write(folder + "/" + j.name.substr(0, j.name.size() - 4) + ".QCF", "control of " + j.name);
  if (!j.qif.empty()) drive.Write(folder + "/" + j.qif, "qif of " + j.name);
}

// Row and Col are the anchor, and RowSel and ColSel are the other corner, which may lie above or
// to the left of it; the tests use both directions.
void Select(g::FlexGridModel& grid, int row, int col, int rowSel, int colSel) {
  grid.SetRow(row);
  grid.SetCol(col);
  grid.SetRowSel(rowSel);
  grid.SetColSel(colSel);
}

// Returned in the same order as Select's arguments, so expected vectors read like Select calls.
std::vector<int> SelectionOf(const g::FlexGridModel& grid) {
  return {grid.Row(), grid.Col(), grid.RowSel(), grid.ColSel()};
}

std::vector<std::string> Column(const g::FlexGridModel& grid, int col) {
  std::vector<std::string> cells;
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) cells.push_back(grid.TextMatrix(r, col));
  return cells;
}

// Every file and folder under the drive, relative, sorted; folders end in "/".
std::vector<std::string> Tree(const TempDrive& drive) {
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(drive.Root())) {
    std::string rel = fs::relative(e.path(), drive.Root()).generic_string();
    if (e.is_directory()) rel += "/";
    out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Without(std::vector<std::string> tree,
                                 const std::vector<std::string>& gone) {
  // Removes every copy of each gone entry; an entry that is not in the tree is ignored.
  for (const std::string& g : gone) tree.erase(std::remove(tree.begin(), tree.end(), g), tree.end());
  return tree;
}

std::string Lower(std::string s) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// ---- The driver of Delete and the moves ------------------------------------

struct DriverFixture : ::testing::Test {
  TempDrive drive{'Q'};
  g::FlexGridModel grid{2, g::kQueueGridCols, 1, 1};
  std::vector<std::string> handled;  // column 1 of each handled row, in order
  // In these tests the reset callback runs once when the last data row goes, and not otherwise.
  int setups = 0;

  void SetUp() override {
    for (const Job& j : TenJobs()) WriteJobFiles(drive, j);
    Fill(grid, TenJobs());
  }
  // Records each row's column 1 before DeleteJobFiles acts, in the order the driver visits rows.
  // Removing the row is left to the driver itself, and the reset callback rebuilds the grid with
  // SetupGrid.
  void RunDelete() {
    o::ForEachSelectedJobAndRemove(
        grid,
        [this](int row) {
          handled.push_back(grid.TextMatrix(row, 1));
          o::DeleteJobFiles(grid, row, NormalQueue(), p::RealFileServices());
        },
        [this] {
          ++setups;
          g::SetupGrid(grid, kUnit);
        });
  }
};

struct DirectionCase {
  const char* label;
  int row, rowSel;
};
// GoogleTest calls PrintTo to show a parameter, so failures print the label.
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.label; }

class DriverDirection : public DriverFixture,
                        public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DriverDirection, HandlesRowsThreeToFiveTopDownAndKeepsTheOthersInOrder) {
  // Columns 4 to 6 are arbitrary; only the rows of the selection choose which jobs are handled.
  Select(grid, GetParam().row, 4, GetParam().rowSel, 6);

  RunDelete();

  // Rows are handled top-down even in the BottomUp case, where the anchor is row 5.
  EXPECT_EQ(handled, (std::vector<std::string>{"J03.QDF", "J04.QDF", "J05.QDF"}));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"J01.QDF", "J02.QDF", "J06.QDF", "J07.QDF",
                                                       "J08.QDF", "J09.QDF", "J10.QDF"}));
  // Column 0 is not renumbered.
  EXPECT_EQ(Column(grid, 0),
            (std::vector<std::string>{"1", "2", "6", "7", "8", "9", "10"}));
  // The driver leaves the selection on the header cell, 0,0,0,0, whatever it was before.
  EXPECT_EQ(SelectionOf(grid), (std::vector<int>{0, 0, 0, 0}));
  // Seven rows remain, so there is no reset.
  EXPECT_EQ(setups, 0);
  // The data, control and QIF files of each handled job are gone, while neighbours 02 and 06 keep
  // theirs.
  for (const char* n : {"03", "04", "05"}) {
    EXPECT_FALSE(fs::exists(drive.Native(InQueue(std::string("J") + n + ".QDF")))) << n;
    EXPECT_FALSE(fs::exists(drive.Native(InQueue(std::string("J") + n + ".QCF")))) << n;
    EXPECT_FALSE(fs::exists(drive.Native(InQueue(std::string("Q") + n + ".QIF")))) << n;
  }
  for (const char* n : {"02", "06"}) {
    EXPECT_TRUE(fs::exists(drive.Native(InQueue(std::string("J") + n + ".QDF")))) << n;
    EXPECT_TRUE(fs::exists(drive.Native(InQueue(std::string("Q") + n + ".QIF")))) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Ops, DriverDirection,
                         ::testing::Values(DirectionCase{"TopDown", 3, 5},
                                           DirectionCase{"BottomUp", 5, 3}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DriverFixture, EveryRowSelectedHandlesAllThenResetsTheGrid) {
  // Selects rows 1 through 10, every data row.
  Select(grid, 1, 1, 10, 9);

  RunDelete();

  ASSERT_EQ(handled.size(), 10u);
  EXPECT_EQ(handled.front(), "J01.QDF");
  EXPECT_EQ(handled.back(), "J10.QDF");
  EXPECT_EQ(setups, 1);
  ASSERT_EQ(grid.Rows(), 2);
  // The rebuilt grid's empty row carries "001" in column 0 and no name.
  EXPECT_EQ(grid.TextMatrix(1, 0), "001");
  EXPECT_EQ(grid.TextMatrix(1, 1), "");
  EXPECT_EQ(SelectionOf(grid), (std::vector<int>{0, 0, 0, 0}));
  // All thirty job files are deleted, and both folders stay.
  EXPECT_EQ(Tree(drive), (std::vector<std::string>{"Mercury/", "Mercury/Queue/"}));
}

TEST_F(DriverFixture, SelectionFromTheHeaderRowStartsAtTheFirstDataRow) {
  // The selection starts at the header row, so the header is skipped and rows 1 and 2 are handled.
  // 11 rows less 2 leaves 9, with J03 moved up to row 1.
  Select(grid, 0, 0, 2, 3);
  RunDelete();
  EXPECT_EQ(handled, (std::vector<std::string>{"J01.QDF", "J02.QDF"}));
  EXPECT_EQ(grid.Rows(), 9);
  EXPECT_EQ(grid.TextMatrix(1, 1), "J03.QDF");
}

TEST_F(DriverFixture, SelectionWhollyInTheHeaderRowHandlesNothing) {
  const std::vector<std::string> before = Tree(drive);
  // Both ends lie in row 0, so no data row is selected; the selection is still reset, and no file
  // changes.
  Select(grid, 0, 5, 0, 2);

  RunDelete();

  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(grid.Rows(), 11);
  EXPECT_EQ(SelectionOf(grid), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Tree(drive), before);
}

TEST_F(DriverFixture, TheSameCommandTwiceActsOnNoRowTheSecondTime) {
  // The first run resets the selection to the header cell, so the second run selects no data row:
  // still three rows handled, and 11 − 3 = 8 rows remain.
  Select(grid, 3, 1, 5, 1);
  RunDelete();
  RunDelete();
  EXPECT_EQ(handled.size(), 3u);
  EXPECT_EQ(grid.Rows(), 8);
}

TEST(Driver, TheEmptyRowOfAnEmptyGridTouchesNoFileAndResetsTheGrid) {
  TempDrive drive('Q');
  drive.Write(InQueue("OTHER.TXT"), "x");
  drive.MakeDir("Mercury/Queue/Wait");
  g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
  Fill(grid, {});
  const std::vector<std::string> before = Tree(drive);

  using PerJob = void (*)(const g::FlexGridModel&, int, const o::Folders&, p::FileServices&);
  // Both per-job functions share one signature, so the same loop checks a delete and a move.
  for (PerJob perJob : {PerJob{&o::DeleteJobFiles}, PerJob{&o::MoveJobToWait}}) {
    // Overwritten on each pass so that the check for "001" proves the reset rebuilt the row.
    grid.SetTextMatrix(1, 0, "stale");
    Select(grid, 1, 1, 1, 9);
    int setups = 0;
    o::ForEachSelectedJobAndRemove(
        grid, [&](int row) { perJob(grid, row, NormalQueue(), p::RealFileServices()); },
        [&] {
          ++setups;
          g::SetupGrid(grid, kUnit);
        });
    // Removing the lone placeholder row empties the grid, so the reset runs, and the tree check
    // shows OTHER.TXT and Wait untouched.
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 0), "001");
    EXPECT_EQ(Tree(drive), before);
  }
}

TEST(Driver, AFlagOutsideTheSelectionStaysOnItsRow) {
  g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
  Fill(grid, TenJobs());
  o::FlagRow(grid, 2, kIcon);   // above the selection
  o::FlagRow(grid, 7, kIcon);   // below it
  o::FlagRow(grid, 4, kIcon);   // inside it: handled like the others
  Select(grid, 3, 1, 5, 1);
  std::vector<std::string> handled;
  o::ForEachSelectedJobAndRemove(
      grid, [&](int row) { handled.push_back(grid.TextMatrix(row, 1)); }, [] {});

  // The flag on row 4 (J04) goes with its row; J07's flag moves up from row 7 together with J07,
  // as the later check shows.
  EXPECT_EQ(handled, (std::vector<std::string>{"J03.QDF", "J04.QDF", "J05.QDF"}));
  std::vector<std::string> flagged;
  for (int r = 1; r < grid.Rows(); ++r)
    if (grid.PictureAt(r, 3) == kIcon) flagged.push_back(grid.TextMatrix(r, 1));
  EXPECT_EQ(flagged, (std::vector<std::string>{"J02.QDF", "J07.QDF"}));
}

// ---- DeleteJobFiles ----------------------------------------------------------

struct DeleteCase {
  const char* label;
  std::vector<std::string> files;  // relative to the drive; "/" at the end: a folder
  Job job;
  std::vector<std::string> gone;   // what the delete removes; all else stays
};
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.label; }

class DeleteJob : public ::testing::TestWithParam<DeleteCase> {};

// Each case builds its own drive; entries ending in "/" become folders, and the rest become files
// whose content names their path.
TEST_P(DeleteJob, RemovesExactlyTheJobsFilesInTheQueueFolder) {
  const DeleteCase& c = GetParam();
  TempDrive drive('Q');
  for (const std::string& f : c.files) {
    if (!f.empty() && f.back() == '/') {
      drive.MakeDir(f);
    } else {
      drive.Write(f, "bytes of " + f);
    }
  }
  g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
  Fill(grid, {c.job});
  const std::vector<std::string> before = Tree(drive);

  // Row 1 is the job's row, because Fill writes one job and then drops the empty row.
  o::DeleteJobFiles(grid, 1, NormalQueue(), p::RealFileServices());

  EXPECT_EQ(Tree(drive), Without(before, c.gone));
}

// The control file is deleted whether its name is in capitals or lower case, but only when the
// data name has a data-file extension, so AB.TXT leaves AB.qcf in place; a missing control file
// does not stop the other deletes. A QIF name that is empty, climbs out, carries a colon, is ".."
// or names a folder is skipped while the data file still goes. A data name that climbs deletes no
// data or control file, but the QIF in the queue still goes.
const DeleteCase kDeleteCases[] = {
    {"UpperCaseExtension",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF", "Mercury/Queue/AB.QIF", "Mercury/Queue/CD.QDF"},
     {"AB.QDF", "AB.QIF"},
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF", "Mercury/Queue/AB.QIF"}},
    {"LowerCaseNames",
     {"Mercury/Queue/ab.qdf", "Mercury/Queue/ab.qcf", "Mercury/Queue/ab.qif"},
     {"ab.qdf", "ab.qif"},
     {"Mercury/Queue/ab.qdf", "Mercury/Queue/ab.qcf", "Mercury/Queue/ab.qif"}},
    {"ControlFileAlreadyGone",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QIF"},
     {"AB.QDF", "AB.QIF"},
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QIF"}},
    {"EmptyQifColumn",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF", "Mercury/Queue/CD.QIF", "Mercury/Queue/Wait/"},
     {"AB.QDF", ""},
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF"}},
    {"NotADataFileNameDeletesNoControlFile",
     {"Mercury/Queue/AB.TXT", "Mercury/Queue/AB.qcf", "Mercury/Queue/AB.QIF"},
     {"AB.TXT", "AB.QIF"},
     {"Mercury/Queue/AB.TXT", "Mercury/Queue/AB.QIF"}},
    {"QifNameClimbsWithBackslash",
     {"Mercury/Queue/AB.QDF", "Mercury/X.QDF"},
     {"AB.QDF", "..\\X.QDF"},
     {"Mercury/Queue/AB.QDF"}},
    {"QifNameClimbsWithSlash",
     {"Mercury/Queue/AB.QDF", "Mercury/x"},
     {"AB.QDF", "../x"},
     {"Mercury/Queue/AB.QDF"}},
    {"QifNameWithDriveLetter",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/C:X", "Mercury/Queue/X", "X"},
     {"AB.QDF", "C:X"},
     {"Mercury/Queue/AB.QDF"}},
    {"QifNameDotDot",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/Wait/"},
     {"AB.QDF", ".."},
     {"Mercury/Queue/AB.QDF"}},
    {"QifNameIsAFolder",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/SUB.QIF/", "Mercury/Queue/SUB.QIF/inner"},
     {"AB.QDF", "SUB.QIF"},
     {"Mercury/Queue/AB.QDF"}},
    {"DataNameClimbs",
     {"Mercury/X.QDF", "Mercury/X.QCF", "Mercury/Queue/AB.QIF"},
     {"..\\X.QDF", "AB.QIF"},
     {"Mercury/Queue/AB.QIF"}},
};

INSTANTIATE_TEST_SUITE_P(Ops, DeleteJob, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Rejects empty names, "." and "..", anything holding "/" or "\\", and names with a drive-style
// colon; "..." and ".hidden" count as plain.
TEST(IsPlainFileName, AcceptsOnlyNamesInsideTheFolder) {
  struct Case { const char* name; bool plain; };
  const Case cases[] = {
      {"AB.QDF", true}, {"a b.qif", true}, {".hidden", true}, {"...", true},
      {"", false}, {".", false}, {"..", false}, {"..\\X", false}, {"../x", false},
      {"a/b", false}, {"C:X", false}, {"X:", false}, {"\\", false},
  };
  for (const Case& c : cases) EXPECT_EQ(o::IsPlainFileName(c.name), c.plain) << c.name;
}

// ---- Moves -------------------------------------------------------------------

struct MoveCase {
  const char* label;
  const char* browsing;  // SpecialSubfolder
  // Any one of the three move functions, each acting on one row's data file.
  void (*move)(const g::FlexGridModel&, int, const o::Folders&, p::FileServices&);
  const char* arrivesAt;  // relative to the drive
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.label; }

class MoveJob : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveJob, MovesOnlyTheDataFileUnderItsLowerCaseName) {
  const MoveCase& c = GetParam();
  TempDrive drive('Q');
  const std::string from = std::string(kNativeQueue) + c.browsing;
  drive.MakeDir("Mercury/Queue/Wait");
  drive.MakeDir("Mercury/Queue/Errors");
  // The job's files are written in the browsed folder, which is where the row's path points.
  WriteJobFiles(drive, {"AB.QDF", "AB.QIF"}, from);
  const std::string bytes = ReadAll(drive.Native(from + "/AB.QDF"));
  g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
  std::string browsing = c.browsing;
  // The drive takes "/" paths while the grid and Folders take "\\" ones, so the subfolder is
  // converted once for each.
  std::replace(browsing.begin(), browsing.end(), '/', '\\');
  Fill(grid, {{"AB.QDF", "AB.QIF"}}, std::string(kQueue) + browsing);
  const std::vector<std::string> before = Tree(drive);

  c.move(grid, 1, Browsing(browsing), p::RealFileServices());

  // Only the data file leaves its folder; the control and QIF files stay behind. In the three
  // cases where the target is the browsed folder, removing and re-adding the same entry leaves the
  // expected tree equal to before.
  std::vector<std::string> expected = Without(before, {from + "/AB.QDF"});
  expected.push_back(c.arrivesAt);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Tree(drive), expected);
  // The content arrives unchanged.
  EXPECT_EQ(ReadAll(drive.Native(c.arrivesAt)), bytes);
}

// A moved file arrives under a lowercase name, so AB.QDF becomes ab.qdf.
const MoveCase kMoveCases[] = {
    {"HoldFromQueue", "", &o::MoveJobToWait, "Mercury/Queue/Wait/ab.qdf"},
    {"ErroreFromQueue", "", &o::MoveJobToErrors, "Mercury/Queue/Errors/ab.qdf"},
    {"ReleaseFromWait", "/Wait", &o::MoveJobToQueue, "Mercury/Queue/ab.qdf"},
    {"ErroreFromWait", "/Wait", &o::MoveJobToErrors, "Mercury/Queue/Errors/ab.qdf"},
    {"HoldFromErrors", "/Errors", &o::MoveJobToWait, "Mercury/Queue/Wait/ab.qdf"},
    // Target is the folder being browsed: the file keeps its place and name.
    {"ReleaseInQueue", "", &o::MoveJobToQueue, "Mercury/Queue/AB.QDF"},
    {"HoldInWait", "/Wait", &o::MoveJobToWait, "Mercury/Queue/Wait/AB.QDF"},
    {"ErroreInErrors", "/Errors", &o::MoveJobToErrors, "Mercury/Queue/Errors/AB.QDF"},
};

INSTANTIATE_TEST_SUITE_P(Ops, MoveJob, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(MoveJob, HoldThroughTheDriverRemovesTheRow) {
  TempDrive drive('Q');
  drive.MakeDir("Mercury/Queue/Wait");
  const std::vector<Job> jobs = {{"AB.QDF", "AB.QIF"}, {"CD.QDF", ""}};
  for (const Job& j : jobs) WriteJobFiles(drive, j);
  g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
  Fill(grid, jobs);
  Select(grid, 1, 2, 1, 2);

  // Only row 1 is selected: AB moves to Wait as ab.qdf, its control and QIF files stay in the
  // queue, and CD's row moves up to row 1.
  o::ForEachSelectedJobAndRemove(
      grid, [&](int row) { o::MoveJobToWait(grid, row, NormalQueue(), p::RealFileServices()); },
      [] {});

  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"CD.QDF"}));
  EXPECT_TRUE(fs::exists(drive.Native("Mercury/Queue/Wait/ab.qdf")));
  EXPECT_TRUE(fs::exists(drive.Native("Mercury/Queue/AB.QCF")));
  EXPECT_TRUE(fs::exists(drive.Native("Mercury/Queue/AB.QIF")));
  EXPECT_TRUE(fs::exists(drive.Native("Mercury/Queue/CD.QDF")));
}

TEST(MoveJob, ReleaseWhileBrowsingTheQueueKeepsTheFileAndDropsTheRow) {
  TempDrive drive('Q');
  WriteJobFiles(drive, {"AB.QDF", ""});
  WriteJobFiles(drive, {"CD.QDF", ""});
  g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
  Fill(grid, {{"AB.QDF", ""}, {"CD.QDF", ""}});
  const std::vector<std::string> before = Tree(drive);
  Select(grid, 2, 1, 2, 1);

  // The file is not moved because its target is the folder being browsed, yet the driver still
  // drops row 2.
  o::ForEachSelectedJobAndRemove(
      grid, [&](int row) { o::MoveJobToQueue(grid, row, NormalQueue(), p::RealFileServices()); },
      [] {});

  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"AB.QDF"}));
  EXPECT_EQ(Tree(drive), before);
}

TEST(MoveJob, ANameTakenInTheTargetGetsTheFirstCollisionName) {
  // Restarting the collision sequence lets the test draw the first name in advance; each run then
  // restarts it again so that the move draws the same name.
  q::CollisionRandom::Instance().ResetForTests();
  const std::string firstName = Lower(q::NewCollisionName()) + ".qdf";
  ASSERT_EQ(firstName.substr(0, 4), "~col");

  // Each run builds a new drive and restarts the sequence, so both runs draw the same first name.
  for (int run = 0; run < 2; ++run) {  // a second run of the program draws the same name
    SCOPED_TRACE(run);
    q::CollisionRandom::Instance().ResetForTests();
    TempDrive drive('Q');
    drive.Write("Mercury/Queue/Wait/ab.qdf", "already waiting");
    drive.Write(InQueue("AB.QDF"), "the moving one");
    g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
    Fill(grid, {{"AB.QDF", ""}});

    o::MoveJobToWait(grid, 1, NormalQueue(), p::RealFileServices());

    // The waiting file keeps its name and content, and the moving file takes the collision name in
    // lowercase with ".qdf".
    EXPECT_EQ(ReadAll(drive.Native("Mercury/Queue/Wait/ab.qdf")), "already waiting");
    EXPECT_EQ(ReadAll(drive.Native("Mercury/Queue/Wait/" + firstName)), "the moving one");
    EXPECT_FALSE(fs::exists(drive.Native(InQueue("AB.QDF"))));
  }
}

TEST(MoveJob, ANameThatClimbsOutOfTheQueueIsNotMoved) {
  // Covers backslash, slash and drive-letter forms. Victim files exist at both places such a name
  // could reach, and the tree, Wait included, must not change.
  for (const char* name : {"..\\X.QDF", "../X.QDF", "Q:X.QDF"}) {
    SCOPED_TRACE(name);
    TempDrive drive('Q');
    drive.MakeDir("Mercury/Queue/Wait");
    drive.Write("Mercury/X.QDF", "victim");
    drive.Write("X.QDF", "victim");
    g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
    Fill(grid, {{name, ""}});
    const std::vector<std::string> before = Tree(drive);

    o::MoveJobToWait(grid, 1, NormalQueue(), p::RealFileServices());

    EXPECT_EQ(Tree(drive), before);
  }
}

// ---- The outside editor ------------------------------------------------------

TEST(EditDataFile, StartsTheEditorOnTheDataFileUnquoted) {
  // folder is the browsed folder given to Folders, name is the text of column 1, and line is the
  // one command expected.
  struct Case { const char* folder; const char* name; const char* line; };
  const Case cases[] = {
      {kQueue, "AB.QDF", "EditPad.exe Q:\\Mercury\\Queue\\AB.QDF"},
      {"Q:\\My Mercury\\Queue\\Wait", "x y.qdf", "EditPad.exe Q:\\My Mercury\\Queue\\Wait\\x y.qdf"},
      // The empty row of an empty grid: the command line ends in "\".
      {kQueue, "", "EditPad.exe Q:\\Mercury\\Queue\\"},
  };
  // The path is the folder, a backslash and the name, unquoted even when it holds a space, placed
  // after the editor name.
  for (const Case& c : cases) {
    g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
    g::SetupGrid(grid, kUnit);
    grid.SetTextMatrix(1, 1, c.name);
    p::RecordingLauncher launcher;
    o::EditDataFile(grid, 1, {kRoot, "\\Queue", c.folder}, launcher);
    EXPECT_EQ(launcher.lines, std::vector<std::string>{c.line});
  }
}

TEST(EditDataAndControlFiles, OpensTheControlFileOnlyAfterADataFileName) {
  struct Case { const char* name; std::vector<std::string> lines; };
  // The control path swaps the data extension, matched in any case, for a lowercase ".qcf" and
  // keeps the base name's case; any other extension opens the data file alone.
  const Case cases[] = {
      {"AB.QDF", {"EditPad.exe Q:\\Mercury\\Queue\\AB.QDF", "EditPad.exe Q:\\Mercury\\Queue\\AB.qcf"}},
      {"ab.Qdf", {"EditPad.exe Q:\\Mercury\\Queue\\ab.Qdf", "EditPad.exe Q:\\Mercury\\Queue\\ab.qcf"}},
      {"AB.TXT", {"EditPad.exe Q:\\Mercury\\Queue\\AB.TXT"}},
      {"", {"EditPad.exe Q:\\Mercury\\Queue\\"}},
  };
  for (const Case& c : cases) {
    g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
    g::SetupGrid(grid, kUnit);
    grid.SetTextMatrix(1, 1, c.name);
    p::RecordingLauncher launcher;
    o::EditDataAndControlFiles(grid, 1, NormalQueue(), launcher);
    EXPECT_EQ(launcher.lines, c.lines) << c.name;
  }
}

TEST(EditDataAndControlFiles, ThreeRowsGiveSixLinesInOrderAndKeepTheSelection) {
  g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
  Fill(grid, {{"A1.QDF", ""}, {"B2.QDF", ""}, {"C3.QDF", ""}, {"D4.QDF", ""}});
  // The anchor is row 3, column 6, and the other corner lies in the header row, so rows 1 to 3 are
  // visited top-down and D4 is not.
  Select(grid, 3, 6, 0, 2);  // dragged up into the header row
  p::RecordingLauncher launcher;

  o::ForEachSelectedRowRestoring(
      grid, [&](int row) { o::EditDataAndControlFiles(grid, row, NormalQueue(), launcher); });

  EXPECT_EQ(launcher.lines, (std::vector<std::string>{
                                "EditPad.exe Q:\\Mercury\\Queue\\A1.QDF",
                                "EditPad.exe Q:\\Mercury\\Queue\\A1.qcf",
                                "EditPad.exe Q:\\Mercury\\Queue\\B2.QDF",
                                "EditPad.exe Q:\\Mercury\\Queue\\B2.qcf",
                                "EditPad.exe Q:\\Mercury\\Queue\\C3.QDF",
                                "EditPad.exe Q:\\Mercury\\Queue\\C3.qcf",
                            }));
  // The selection is restored with a top-left anchor on the first data row: Row 1, Col 2, RowSel
  // 3, ColSel 6.
  EXPECT_EQ(SelectionOf(grid), (std::vector<int>{1, 2, 3, 6}));
}

struct QifCase {
  const char* label;
  const char* control;  // bytes of AB.QCF; nullptr: no control file
  std::vector<std::string> lines;
};
void PrintTo(const QifCase& c, std::ostream* os) { *os << c.label; }

class EditQif : public ::testing::TestWithParam<QifCase> {};

// Only the control file is read for names; the QIF files themselves are never written, since the
// launcher only records lines.
TEST_P(EditQif, OpensEveryQualifyingDiLine) {
  const QifCase& c = GetParam();
  TempDrive drive('Q');
  drive.Write(InQueue("AB.QDF"), "Subject: x\r\n\r\n");
  if (c.control != nullptr) drive.Write(InQueue("AB.QCF"), c.control);
  g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
  Fill(grid, {{"AB.QDF", ""}});
  p::RecordingLauncher launcher;

  o::EditQifFiles(grid, 1, NormalQueue(), p::RealFileServices(), launcher);

  EXPECT_EQ(launcher.lines, c.lines);
}

// A name comes from a line starting exactly "DI: ", letter case and space included, on any line,
// the first one too. The dashed placeholder and empty names open nothing, and "ZZZZZZZZ.QI2xyz"
// opens only its first twelve characters. Names that climb out or carry a colon are skipped, while
// later good names still open.
const QifCase kQifCases[] = {
    {"NoControlFile", nullptr, {}},
    {"NoDiLine", "line one           5 x\r\nXX: A.QIF\r\n", {}},
    {"PlaceholderOnly", "line one\r\nDI: --------.---\r\nDI: --------.---\r\n", {}},
    {"TwoLinesLineOneIncluded",
     "DI: ABCDEFGH.QIF\r\nDI: --------.---\r\nother\r\nDI: ZZZZZZZZ.QI2xyz\r\n",
     {"EditPad.exe Q:\\Mercury\\Queue\\ABCDEFGH.QIF",
      "EditPad.exe Q:\\Mercury\\Queue\\ZZZZZZZZ.QI2"}},
    {"ShortNameAndLastLineWithoutEnd", "x\r\nDI: AB.QIF", {"EditPad.exe Q:\\Mercury\\Queue\\AB.QIF"}},
    {"PrefixIsCaseSensitive", "x\r\ndi: ABCDEFGH.QIF\r\nDI:ABCDEFGH.QIF\r\n", {}},
    {"EmptyName", "x\r\nDI: \r\nDI: \r\n", {}},
    {"TraversalNamesOpenNothing",
     "x\r\nDI: ..\\..\\x.qif\r\nDI: ../../etc/p\r\nDI: C:X\r\nDI: ..\r\nDI: GOOD.QIF\r\n",
     {"EditPad.exe Q:\\Mercury\\Queue\\GOOD.QIF"}},
};

INSTANTIATE_TEST_SUITE_P(Ops, EditQif, ::testing::ValuesIn(kQifCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(EditQifFiles, EmptyRowStartsNothing) {
  TempDrive drive('Q');
  // Cutting four characters off "Q:\Mercury\Queue\" would name this file.
  drive.Write("Mercury/Qu.qcf", "DI: ABCDEFGH.QIF\r\n");
  g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
  // With no jobs, row 1 is the empty row, and its empty name gives no control file to read.
  Fill(grid, {});
  p::RecordingLauncher launcher;
  o::EditQifFiles(grid, 1, NormalQueue(), p::RealFileServices(), launcher);
  EXPECT_TRUE(launcher.lines.empty());
}

// ---- Flags -------------------------------------------------------------------

std::vector<int> FlaggedRows(const g::FlexGridModel& grid) {
  std::vector<int> rows;
  for (int r = 0; r < grid.Rows(); ++r) {
    for (int c = 0; c < grid.Cols(); ++c) {
      if (grid.PictureAt(r, c) == 0) continue;
      EXPECT_EQ(c, 3) << "picture outside column 3 in row " << r;
      EXPECT_EQ(grid.PictureAlignmentAt(r, c), g::kPictureRightCenter);
      rows.push_back(r);
    }
  }
  return rows;
}

void FlagSelection(g::FlexGridModel& grid) {
  // Visits the selected data rows and puts the selection back afterwards.
  o::ForEachSelectedRowRestoring(grid, [&](int row) { o::FlagRow(grid, row, kIcon); });
}
void UnFlagSelection(g::FlexGridModel& grid) {
  o::ForEachSelectedRowRestoring(grid, [&](int row) { o::UnFlagRow(grid, row, kIcon); });
}

TEST(Flag, MarksColumnThreeOfTheSelectedRowsAndRestoresTheSelection) {
  struct Case {
    std::vector<int> select;  // Row, Col, RowSel, ColSel
    std::vector<int> flagged;
    std::vector<int> after;
  };
  // The restored selection has its anchor at the top-left of the selected rows, moved to row 1
  // when it was in the header. In the wholly-header case no row is flagged, and only Row changes,
  // to 1.
  const Case cases[] = {
      {{2, 5, 4, 7}, {2, 3, 4}, {2, 5, 4, 7}},
      {{4, 7, 2, 5}, {2, 3, 4}, {2, 5, 4, 7}},  // dragged bottom-right to top-left
      {{3, 0, 0, 2}, {1, 2, 3}, {1, 0, 3, 2}},  // from the header row
      {{0, 2, 0, 6}, {}, {1, 2, 0, 6}},          // wholly in the header row
  };
  for (const Case& c : cases) {
    g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
    Fill(grid, TenJobs());
    Select(grid, c.select[0], c.select[1], c.select[2], c.select[3]);
    FlagSelection(grid);
    EXPECT_EQ(FlaggedRows(grid), c.flagged);
    EXPECT_EQ(SelectionOf(grid), c.after);
    // Flagging sets a picture only; the "0" written by the fill stays.
    EXPECT_EQ(grid.TextMatrix(2, 3), "0");  // the cell's text is kept
  }
}

TEST(UnFlag, TakesOffOnlyTheFlag) {
  constexpr g::PictureHandle kOther = 42;
  g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
  Fill(grid, TenJobs());
  o::FlagRow(grid, 2, kIcon);
  o::FlagRow(grid, 4, kIcon);
  o::FlagRow(grid, 8, kIcon);
  // SetCellPicture acts on the current cell, so Row and Col are set first to put a different
  // picture on row 3, column 3.
  grid.SetRow(3);
  grid.SetCol(3);
  grid.SetCellPicture(kOther);
  // Rows 2 to 5, dragged from the bottom-right; row 8's flag lies outside the selection.
  Select(grid, 5, 8, 2, 1);

  UnFlagSelection(grid);

  EXPECT_EQ(grid.PictureAt(2, 3), 0u);
  // Only a picture equal to kIcon is taken off, so kOther stays.
  EXPECT_EQ(grid.PictureAt(3, 3), kOther);
  EXPECT_EQ(grid.PictureAt(4, 3), 0u);
  EXPECT_EQ(grid.PictureAt(8, 3), kIcon);
  // The selection is restored with its top-left corner as the anchor.
  EXPECT_EQ(SelectionOf(grid), (std::vector<int>{2, 1, 5, 8}));
}

TEST(Flag, FollowsItsRowThroughSortAndRemoval) {
  g::FlexGridModel grid(2, g::kQueueGridCols, 1, 1);
  Fill(grid, TenJobs());
  o::FlagRow(grid, 4, kIcon);  // J04.QDF

  grid.SetRow(1);
  grid.SetCol(1);
  // Descending by name puts J10 first and J04 seventh.
  grid.Sort(g::kSortGenericDescending);
  ASSERT_EQ(grid.TextMatrix(7, 1), "J04.QDF");
  EXPECT_EQ(FlaggedRows(grid), std::vector<int>{7});

  // Removing row 2 (J09) moves J04 up to row 6, and its flag moves with it.
  grid.RemoveItem(2);
  ASSERT_EQ(grid.TextMatrix(6, 1), "J04.QDF");
  EXPECT_EQ(FlaggedRows(grid), std::vector<int>{6});
}

}  // namespace
