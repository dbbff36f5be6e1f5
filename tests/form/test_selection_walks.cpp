// The walks of the queue commands over a bare grid filled as the scan fills
// it: which rows, in which order, what becomes of the grid and its
// selection, and the flags; the per-job work is the queue layer's, run on a
// real drive P: with the names in the cells, as the form runs it.
#include "form/selection_walks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "form/queue_grid.h"
#include "queue/job_ops.h"
#include "queue/messages_q.h"

namespace form_test {
namespace {

namespace f = sorvane::form;
namespace g = sorvane::grid;
namespace q = sorvane::queue;

// Drives the form's selection walks over a grid filled row by row as the queue scan fills it, and
// checks which rows each walk visits, in what order, and what is left of the rows, the selection,
// column 0 and the flags. The per-job callbacks either record column 1 or hand the row's cells to
// the queue layer's delete and move, so the same walks are also checked against the files on drive
// P:. ForEachSelectedJobAndRemove takes a per-job step and a reset callback, which the tests count
// as setups; ForEachSelectedRowRestoring takes only a per-row action. kIcon is the flag picture
// that FlagRow and UnFlagRow set and clear.
constexpr g::PictureHandle kIcon = 1;
constexpr int kUnit = 124;

const q::JobFolders kNormalQueue{"P:\\Mercury", "\\Queue", QueueDrive::kQueue};

struct Row {
  std::string name;  // column 1
  std::string qif;   // column 2
};

// Sets the grid up and writes one row per job, as the scan does (the
// placeholder is removed at the end when at least one job was written).
void Fill(FlexGridModel& grid, const std::vector<Row>& rows) {
  // SetupGrid leaves the header and one empty row whose column 0 reads "001", as the empty-grid
  // test and the full delete show.
  sorvane::form::SetupGrid(grid, kUnit);
  for (const Row& r : rows) {
    q::QueueJobInfo info;
    info.Path = std::string(QueueDrive::kQueue) + "\\" + r.name;
    info.QifName = r.qif;
    sorvane::form::AddQueueRow(grid, info, QueueDrive::kQueue);
  }
  // With no jobs the grid still has FixedRows + 1 = 2 rows, so nothing is removed and the empty
  // row stays, which is the grid the empty-grid test walks.
  if (grid.Rows() > grid.FixedRows() + 1) grid.RemoveItem(grid.Rows() - 1);
}

// Ten jobs J01.QDF .. J10.QDF with QIF files Q01.QIF .. Q10.QIF.
std::vector<Row> TenJobs() {
  std::vector<Row> rows;
  for (int i = 1; i <= 10; ++i) {
    // Zero-padded to two digits, so i = 3 gives "03" and i = 10 gives "10", and the names also
    // sort in row order.
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    rows.push_back({"J" + n + ".QDF", "Q" + n + ".QIF"});
  }
  return rows;
}

// The job of `row`: its data and control files and, when named, its QIF file.
void WriteRowJob(const QueueDrive& drive, const Row& row) {
  // Drops the four-character ".QDF", so "J03.QDF" names job "J03", whose data and control files
  // WriteJob puts on the drive.
  JobSpec job = Job(row.name.substr(0, row.name.size() - 4));
  job.qif = row.qif;
  WriteJob(drive, job);
  // A row with an empty QIF name gets no QIF file, which leaves rows like "CD.QDF" with data and
  // control files only.
  if (!row.qif.empty()) drive.Write(QueueFile(row.qif), "qif of " + row.name);
}

// The jobs of `rows` on the drive and their rows in the grid.
void WriteAndFill(const QueueDrive& drive, FlexGridModel& grid, const std::vector<Row>& rows) {
  for (const Row& r : rows) WriteRowJob(drive, r);
  Fill(grid, rows);
}

// What the form's per-job procedures do with a row's cells.
void DeleteRow(const FlexGridModel& grid, int row) {
  // Delete gets both column 1 (data file) and column 2 (QIF file); a job with no QIF passes an
  // empty name.
  q::DeleteJob(QueueDrive::kQueue, grid.TextMatrix(row, 1), grid.TextMatrix(row, 2),
               sorvane::platform::RealFileServices());
}
void MoveRow(const FlexGridModel& grid, int row, q::TargetQueue target) {
  // A move needs only column 1; kNormalQueue is the queue the job is taken from, whatever the
  // target.
  q::MoveJob(kNormalQueue, target, grid.TextMatrix(row, 1), sorvane::platform::RealFileServices());
}

// ---- The driver of Delete and the moves ------------------------------------

struct DriverFixture : ::testing::Test {
  QueueDrive drive;
  FlexGridModel grid{2, sorvane::form::kQueueGridCols, 1, 1};
  // Filled by the per-job step before it deletes, so it holds the rows visited even where the
  // files are gone.
  std::vector<std::string> handled;  // column 1 of each handled row, in order
  // Counts calls of the reset callback, which only the walks that empty every data row are
  // expected to make.
  int setups = 0;

  void SetUp() override { WriteAndFill(drive, grid, TenJobs()); }
  void RunDelete() {
    f::ForEachSelectedJobAndRemove(
        grid,
        [this](int row) {
          handled.push_back(grid.TextMatrix(row, 1));
          DeleteRow(grid, row);
          // Always kDone, so the walk never stops early in these delete tests.
          return f::JobStep::kDone;
        },
        [this] {
          ++setups;
          sorvane::form::SetupGrid(grid, kUnit);
        });
  }
};

struct DirectionCase {
  const char* label;
  // The selection's two row ends, so one case drags down from row 3 and the other up from row 5,
  // both over columns 4 to 6.
  int row, rowSel;
};
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.label; }

class DriverDirection : public DriverFixture,
                        public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DriverDirection, HandlesRowsThreeToFiveTopDownAndKeepsTheOthersInOrder) {
  Select(grid, {GetParam().row, 4, GetParam().rowSel, 6});

  RunDelete();

  // Whichever end the drag started from, the rows are handled top-down: J03, then J04, then J05.
  EXPECT_EQ(handled, (std::vector<std::string>{"J03.QDF", "J04.QDF", "J05.QDF"}));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"J01.QDF", "J02.QDF", "J06.QDF", "J07.QDF",
                                                       "J08.QDF", "J09.QDF", "J10.QDF"}));
  // Column 0 is not renumbered.
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"1", "2", "6", "7", "8", "9", "10"}));
  // After the removals the selection is cleared to the header cell, and with seven data rows left
  // the grid is not reset.
  EXPECT_EQ(SelectionOf(grid), (Selection{0, 0, 0, 0}));
  EXPECT_EQ(setups, 0);
  for (const std::string n : {"03", "04", "05"}) {
    EXPECT_FALSE(drive.Exists(QueueFile("J" + n + ".QDF"))) << n;
    EXPECT_FALSE(drive.Exists(QueueFile("J" + n + ".QCF"))) << n;
    EXPECT_FALSE(drive.Exists(QueueFile("Q" + n + ".QIF"))) << n;
  }
  for (const std::string n : {"02", "06"}) {
    EXPECT_TRUE(drive.Exists(QueueFile("J" + n + ".QDF"))) << n;
    EXPECT_TRUE(drive.Exists(QueueFile("Q" + n + ".QIF"))) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Walks, DriverDirection,
                         ::testing::Values(DirectionCase{"TopDown", 3, 5},
                                           DirectionCase{"BottomUp", 5, 3}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DriverFixture, EveryRowSelectedHandlesAllThenResetsTheGrid) {
  // All ten data rows across every column; once the last one goes, the walk calls the reset
  // instead of leaving no data rows.
  Select(grid, {1, 1, 10, 9});

  RunDelete();

  ASSERT_EQ(handled.size(), 10u);
  EXPECT_EQ(handled.front(), "J01.QDF");
  EXPECT_EQ(handled.back(), "J10.QDF");
  EXPECT_EQ(setups, 1);
  ASSERT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.TextMatrix(1, 0), "001");
  EXPECT_EQ(grid.TextMatrix(1, 1), "");
  EXPECT_EQ(SelectionOf(grid), (Selection{0, 0, 0, 0}));
  // Only the folders are left: every job's data, control and QIF file went with its row.
  EXPECT_EQ(support::Tree(drive), (std::vector<std::string>{
                                      "Mercury/", "Mercury/Queue/", "Mercury/Queue/Errors/",
                                      "Mercury/Queue/Wait/"}));
}

TEST_F(DriverFixture, SelectionFromTheHeaderRowStartsAtTheFirstDataRow) {
  // The selection reaches into the header row; rows 1 and 2 are handled and 11 - 2 = 9 rows
  // remain, with J03 now first.
  Select(grid, {0, 0, 2, 3});
  RunDelete();
  EXPECT_EQ(handled, (std::vector<std::string>{"J01.QDF", "J02.QDF"}));
  EXPECT_EQ(grid.Rows(), 9);
  EXPECT_EQ(grid.TextMatrix(1, 1), "J03.QDF");
}

TEST_F(DriverFixture, SelectionWhollyInTheHeaderRowHandlesNothing) {
  const std::vector<std::string> before = support::Tree(drive);
  // Rows 0 to 0: nothing to handle, yet the selection is still cleared to the header cell.
  Select(grid, {0, 5, 0, 2});

  RunDelete();

  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(grid.Rows(), 11);
  EXPECT_EQ(SelectionOf(grid), (Selection{0, 0, 0, 0}));
  EXPECT_EQ(support::Tree(drive), before);
}

TEST_F(DriverFixture, TheSameCommandTwiceActsOnNoRowTheSecondTime) {
  Select(grid, {3, 1, 5, 1});
  RunDelete();
  // The first walk cleared the selection to row 0, which is wholly in the header row, so the
  // second walk handles nothing: still three handled and 11 - 3 = 8 rows.
  RunDelete();
  EXPECT_EQ(handled.size(), 3u);
  EXPECT_EQ(grid.Rows(), 8);
}

TEST(Driver, TheEmptyRowOfAnEmptyGridTouchesNoFileAndResetsTheGrid) {
  QueueDrive drive;
  drive.Write(QueueFile("OTHER.TXT"), "x");
  FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  Fill(grid, {});
  const std::vector<std::string> before = support::Tree(drive);

  using PerJob = void (*)(const FlexGridModel&, int);
  // A captureless lambda converts to the same function-pointer type as DeleteRow, so both commands
  // run through one loop.
  const PerJob perJobs[] = {&DeleteRow, [](const FlexGridModel& model, int row) {
                               MoveRow(model, row, q::TargetQueue::kWait);
                             }};
  for (PerJob perJob : perJobs) {
    // The stale text shows the walk reset the grid: only SetupGrid puts "001" back in column 0.
    grid.SetTextMatrix(1, 0, "stale");
    Select(grid, {1, 1, 1, 9});
    int setups = 0;
    f::ForEachSelectedJobAndRemove(
        grid,
        [&](int row) {
          perJob(grid, row);
          return f::JobStep::kDone;
        },
        [&] {
          ++setups;
          sorvane::form::SetupGrid(grid, kUnit);
        });
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 0), "001");
    // With empty names in the cells, neither delete nor move leaves any trace on the drive, and
    // OTHER.TXT stays.
    EXPECT_EQ(support::Tree(drive), before);
  }
}

TEST(Driver, AFlagOutsideTheSelectionStaysOnItsRow) {
  FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  Fill(grid, TenJobs());
  f::FlagRow(grid, 2, kIcon);  // above the selection
  f::FlagRow(grid, 7, kIcon);  // below it
  f::FlagRow(grid, 4, kIcon);  // inside it: handled like the others
  Select(grid, {3, 1, 5, 1});
  std::vector<std::string> handled;
  f::ForEachSelectedJobAndRemove(
      grid,
      [&](int row) {
        handled.push_back(grid.TextMatrix(row, 1));
        // The step touches no file, so only the grid's flags are under test here.
        return f::JobStep::kDone;
      },
      [] {});

  EXPECT_EQ(handled, (std::vector<std::string>{"J03.QDF", "J04.QDF", "J05.QDF"}));
  std::vector<std::string> flagged;
  for (int r = 1; r < grid.Rows(); ++r)
    if (grid.PictureAt(r, 3) == kIcon) flagged.push_back(grid.TextMatrix(r, 1));
  // J04's flag goes with its removed row, while J07's follows its row up from row 7 to row 4.
  EXPECT_EQ(flagged, (std::vector<std::string>{"J02.QDF", "J07.QDF"}));
}

TEST(Driver, HoldRemovesTheRowAndMovesOnlyItsDataFile) {
  QueueDrive drive;
  FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  WriteAndFill(drive, grid, {{"AB.QDF", "AB.QIF"}, {"CD.QDF", ""}});
  // Only row 1 (AB.QDF) is selected, from column 2; CD.QDF stays.
  Select(grid, {1, 2, 1, 2});

  f::ForEachSelectedJobAndRemove(
      grid,
      [&](int row) {
        MoveRow(grid, row, q::TargetQueue::kWait);
        return f::JobStep::kDone;
      },
      [] {});

  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"CD.QDF"}));
  // Moving to Wait takes just the data file, under a lower-case name, and leaves its control and
  // QIF files in the queue.
  EXPECT_TRUE(drive.Exists("Mercury/Queue/Wait/ab.qdf"));
  EXPECT_TRUE(drive.Exists(QueueFile("AB.QCF")));
  EXPECT_TRUE(drive.Exists(QueueFile("AB.QIF")));
  EXPECT_TRUE(drive.Exists(QueueFile("CD.QDF")));
}

TEST(Driver, ReleaseWhileBrowsingTheQueueKeepsTheFileAndDropsTheRow) {
  QueueDrive drive;
  FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  WriteAndFill(drive, grid, {{"AB.QDF", ""}, {"CD.QDF", ""}});
  const std::vector<std::string> before = support::Tree(drive);
  Select(grid, {2, 1, 2, 1});

  f::ForEachSelectedJobAndRemove(
      grid,
      [&](int row) {
        // The target is the queue the jobs are already in, so no file moves, yet the walk still
        // drops row 2.
        MoveRow(grid, row, q::TargetQueue::kQueue);
        return f::JobStep::kDone;
      },
      [] {});

  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"AB.QDF"}));
  EXPECT_EQ(support::Tree(drive), before);
}

// ---- A walk that stops ------------------------------------------------------

struct StopCase {
  const char* name;
  Selection selection;
  // Counted over the calls of the step, so a stop before a job still counts that job as handled.
  int stopAt;  // the job (1 = the first handled) whose step stops the walk
  f::JobStep step;
  // Left empty where only the count is checked; see the guard in the test below.
  std::vector<std::string> handled;    // jobs the walk ran on
  std::vector<std::string> remaining;  // column 1 afterwards
  Selection after;
  int setups;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// kStopBefore leaves the stopped row in the grid, kDoneThenStop removes it first; either way the
// walk ends there. In BeforeTheThirdJob, J03 and J04 go, J05 moves up to row 3 and J06 to row 4,
// so the selection shrinks to {3, 2, 4, 4} and is stored top-down even though it was dragged from
// {6, 4}.
const StopCase kStopCases[] = {
    // Rows 3 to 6, columns 2 to 4: the row stopped at and those below it
    // stay selected, over the same columns.
    {"BeforeTheFirstJob", {3, 2, 6, 4}, 1, f::JobStep::kStopBefore, {"J03.QDF"},
     {"J01.QDF", "J02.QDF", "J03.QDF", "J04.QDF", "J05.QDF", "J06.QDF", "J07.QDF", "J08.QDF",
      "J09.QDF", "J10.QDF"},
     {3, 2, 6, 4}, 0},
    {"BeforeTheThirdJob", {6, 4, 3, 2}, 3, f::JobStep::kStopBefore,
     {"J03.QDF", "J04.QDF", "J05.QDF"},
     {"J01.QDF", "J02.QDF", "J05.QDF", "J06.QDF", "J07.QDF", "J08.QDF", "J09.QDF", "J10.QDF"},
     {3, 2, 4, 4}, 0},
    {"AfterTheSecondJob", {3, 2, 6, 4}, 2, f::JobStep::kDoneThenStop, {"J03.QDF", "J04.QDF"},
     {"J01.QDF", "J02.QDF", "J05.QDF", "J06.QDF", "J07.QDF", "J08.QDF", "J09.QDF", "J10.QDF"},
     {3, 2, 4, 4}, 0},
    // Stopping after the last selected job leaves nothing to select.
    {"AfterTheLastJob", {3, 2, 6, 4}, 4, f::JobStep::kDoneThenStop,
     {"J03.QDF", "J04.QDF", "J05.QDF", "J06.QDF"},
     {"J01.QDF", "J02.QDF", "J07.QDF", "J08.QDF", "J09.QDF", "J10.QDF"}, {0, 0, 0, 0}, 0},
    // The last data row handled: the grid is reset, whatever the step says.
    {"AfterTheLastDataRow", {1, 1, 10, 9}, 10, f::JobStep::kDoneThenStop, {}, {""},
     {0, 0, 0, 0}, 1},
    {"BeforeTheLastDataRow", {1, 1, 10, 9}, 10, f::JobStep::kStopBefore, {}, {"J10.QDF"},
     {1, 1, 1, 9}, 0},
};

class DriverStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(DriverStop, LeavesTheRowsNotHandledSelected) {
  const StopCase& c = GetParam();
  FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  Fill(grid, TenJobs());
  Select(grid, c.selection);
  std::vector<std::string> handled;
  int setups = 0;
  f::ForEachSelectedJobAndRemove(
      grid,
      [&](int row) {
        handled.push_back(grid.TextMatrix(row, 1));
        // Returns the case's step on job number stopAt and kDone on every other job.
        return static_cast<int>(handled.size()) == c.stopAt ? c.step : f::JobStep::kDone;
      },
      [&] {
        ++setups;
        sorvane::form::SetupGrid(grid, kUnit);
      });

  // Cases with an empty list check only the count below, such as the full-grid stops whose ten
  // names are not listed.
  if (!c.handled.empty()) {
    EXPECT_EQ(handled, c.handled);
  }
  EXPECT_EQ(static_cast<int>(handled.size()), c.stopAt);
  EXPECT_EQ(Column(grid, 1), c.remaining);
  EXPECT_EQ(SelectionOf(grid), c.after);
  EXPECT_EQ(setups, c.setups);
}

INSTANTIATE_TEST_SUITE_P(Walks, DriverStop, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The walk of the viewing commands --------------------------------------

TEST(RowsRestoring, ThreeRowsGiveSixEditorLinesInOrderAndKeepTheSelection) {
  FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  Fill(grid, {{"A1.QDF", ""}, {"B2.QDF", ""}, {"C3.QDF", ""}, {"D4.QDF", ""}});
  // Dragged from row 3 up to row 0 over columns 2 to 6; only data rows 1 to 3 are visited, so D4
  // gives no lines.
  Select(grid, {3, 6, 0, 2});  // dragged up into the header row
  std::vector<std::string> lines;

  f::ForEachSelectedRowRestoring(grid, [&](int row) {
    for (const std::string& line :
         q::EditDataAndControlFileLines(QueueDrive::kQueue, grid.TextMatrix(row, 1)))
      lines.push_back(line);
  });

  // Each row gives two editor lines, the data file as named in column 1 and then its control file
  // with a lower-case "qcf" extension.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "EditPad.exe P:\\Mercury\\Queue\\A1.QDF",
                       "EditPad.exe P:\\Mercury\\Queue\\A1.qcf",
                       "EditPad.exe P:\\Mercury\\Queue\\B2.QDF",
                       "EditPad.exe P:\\Mercury\\Queue\\B2.qcf",
                       "EditPad.exe P:\\Mercury\\Queue\\C3.QDF",
                       "EditPad.exe P:\\Mercury\\Queue\\C3.qcf",
                   }));
  // Restored with its ends ordered top-down and the header row left out: rows 1 to 3, columns 2 to
  // 6.
  EXPECT_EQ(SelectionOf(grid), (Selection{1, 2, 3, 6}));
}

// ---- Flags -------------------------------------------------------------------

std::vector<int> FlaggedRows(const FlexGridModel& grid) {
  std::vector<int> rows;
  // Every cell is checked, so a picture in any column other than 3 or with the wrong alignment
  // fails the test; a row is listed once for each picture it has.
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

void FlagSelection(FlexGridModel& grid) {
  f::ForEachSelectedRowRestoring(grid, [&](int row) { f::FlagRow(grid, row, kIcon); });
}
void UnFlagSelection(FlexGridModel& grid) {
  f::ForEachSelectedRowRestoring(grid, [&](int row) { f::UnFlagRow(grid, row, kIcon); });
}

TEST(Flag, MarksColumnThreeOfTheSelectedRowsAndRestoresTheSelection) {
  struct Case {
    Selection select;
    std::vector<int> flagged;
    Selection after;
  };
  // Each case gives the drag, the rows flagged and the selection afterwards. From the header row,
  // rows 1 to 3 are flagged and row 0 becomes 1. Wholly in the header, nothing is flagged and only
  // the start row moves to 1, leaving {1, 2, 0, 6}.
  const Case cases[] = {
      {{2, 5, 4, 7}, {2, 3, 4}, {2, 5, 4, 7}},
      {{4, 7, 2, 5}, {2, 3, 4}, {2, 5, 4, 7}},  // dragged bottom-right to top-left
      {{3, 0, 0, 2}, {1, 2, 3}, {1, 0, 3, 2}},  // from the header row
      {{0, 2, 0, 6}, {}, {1, 2, 0, 6}},          // wholly in the header row
  };
  for (const Case& c : cases) {
    FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
    Fill(grid, TenJobs());
    Select(grid, c.select);
    FlagSelection(grid);
    EXPECT_EQ(FlaggedRows(grid), c.flagged);
    EXPECT_EQ(SelectionOf(grid), c.after);
    // Flagging sets a picture only; row 2's column 3 text, "0", is kept.
    EXPECT_EQ(grid.TextMatrix(2, 3), "0");  // the cell's text is kept
  }
}

TEST(UnFlag, TakesOffOnlyTheFlag) {
  constexpr g::PictureHandle kOther = 42;
  FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  Fill(grid, TenJobs());
  f::FlagRow(grid, 2, kIcon);
  f::FlagRow(grid, 4, kIcon);
  f::FlagRow(grid, 8, kIcon);
  grid.SetRow(3);
  grid.SetCol(3);
  // Puts a picture other than kIcon on row 3, inside the selection, to show that unflagging leaves
  // it.
  grid.SetCellPicture(kOther);
  // Rows 2 to 5 once ordered; row 8 keeps its flag because it lies outside them.
  Select(grid, {5, 8, 2, 1});

  UnFlagSelection(grid);

  EXPECT_EQ(grid.PictureAt(2, 3), 0u);
  EXPECT_EQ(grid.PictureAt(3, 3), kOther);
  EXPECT_EQ(grid.PictureAt(4, 3), 0u);
  EXPECT_EQ(grid.PictureAt(8, 3), kIcon);
  EXPECT_EQ(SelectionOf(grid), (Selection{2, 1, 5, 8}));
}

TEST(Flag, FollowsItsRowThroughSortAndRemoval) {
  FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  Fill(grid, TenJobs());
  f::FlagRow(grid, 4, kIcon);  // J04.QDF

  grid.SetRow(1);
  grid.SetCol(1);
  // Sorting column 1 in descending order gives J10 to J01 in rows 1 to 10, which puts J04 at row
  // 7.
  grid.Sort(g::kSortGenericDescending);
  ASSERT_EQ(grid.TextMatrix(7, 1), "J04.QDF");
  EXPECT_EQ(FlaggedRows(grid), std::vector<int>{7});

  // Removing row 2 (J09) moves J04 up to row 6, and its flag with it.
  grid.RemoveItem(2);
  ASSERT_EQ(grid.TextMatrix(6, 1), "J04.QDF");
  EXPECT_EQ(FlaggedRows(grid), std::vector<int>{6});
}

}  // namespace
}  // namespace form_test
