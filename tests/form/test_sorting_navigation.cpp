// The sort commands and their header marker, Select All, and the five
// navigation buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"

namespace form_test {
namespace {

using sorvane::form::TextBox;

// Writes count jobs named J100, J101 and so on.
void WriteJobs(const QueueDrive& drive, int count) {
  for (int i = 0; i < count; ++i) WriteJob(drive, Job("J" + std::to_string(100 + i)));
}

const std::vector<std::string> kBySize{"B.QDF", "C.QDF", "A.QDF"};
const std::vector<std::string> kBySizeDown{"A.QDF", "C.QDF", "B.QDF"};
// Rows in the order the scan lists them.
const std::vector<std::string> kScanOrder{"A.QDF", "B.QDF", "C.QDF"};

// The column whose header cell is made current, and the command then run.
struct SortStep {
  int col;
  const char* command;  // "MnuPOPHSortX", "MnuPOPHSortA" or "MnuPOPHSortD"
};

// markedCol is the header expected to end with marker; names is the expected column 1.
struct SortCase {
  const char* name;
  std::vector<SortStep> steps;
  int markedCol;
  char marker;
  std::vector<std::string> names;
};

// From the cases: X toggles (once '+', twice '-', three times '+'), and after a descending sort it
// turns ascending. A always sorts ascending and D always descending.
constexpr const char* X = "MnuPOPHSortX";
constexpr const char* A = "MnuPOPHSortA";
constexpr const char* D = "MnuPOPHSortD";

// Sorting column 0 restores scan order. X on a new column starts ascending, whatever the previous
// column's direction. The marker leaves column 0 when column 4 is sorted.
const SortCase kSortCases[] = {
    {"x", {{4, X}}, 4, '+', kBySize},
    {"x_x", {{4, X}, {4, X}}, 4, '-', kBySizeDown},
    {"x_x_x", {{4, X}, {4, X}, {4, X}}, 4, '+', kBySize},
    {"D_then_x", {{4, D}, {4, X}}, 4, '+', kBySize},
    {"A_then_D", {{4, A}, {4, D}}, 4, '-', kBySizeDown},
    {"A_twice", {{4, A}, {4, A}}, 4, '+', kBySize},
    {"D_twice", {{4, D}, {4, D}}, 4, '-', kBySizeDown},
    {"No_restores_scan_order", {{4, D}, {0, A}}, 0, '+', kScanOrder},
    {"x_on_No_after_size", {{4, X}, {0, X}}, 0, '+', kScanOrder},
    {"No_marker_cleared", {{0, D}, {4, A}}, 4, '+', kBySize},
};

using SortCommands = FormTestWithParam<SortCase>;

// Each step makes the header cell of its column current, as a header click
// does, then runs the command from the menu.
TEST_P(SortCommands, SortAndMarkTheCurrentColumn) {
  const SortCase& c = GetParam();
  WriteSizedJobs(drive);
  Load();
  for (const SortStep& step : c.steps) {
    Select(grid, {0, step.col, 0, step.col});
    // ASSERT stops the case at the first command Click does not accept.
    ASSERT_TRUE(form.Click(step.command));
  }
  EXPECT_EQ(Headers(grid), HeadersMarked(c.markedCol, c.marker));
  EXPECT_EQ(Column(grid, 1), c.names);
}

// Each instance is named after its case, e.g. Steps/SortCommands.x_x.
INSTANTIATE_TEST_SUITE_P(Steps, SortCommands, ::testing::ValuesIn(kSortCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Sorting = FormTest;

// Rows 3 to 5 only, keyed on QIF, then Re, then Size; the marker goes to the
// current column and an older marker is cleared.
TEST_F(Sorting, AscendingOnASelectedBlock) {
  // Rows 3 to 5 hold C (B0000000.QIF, Re 1), D and E (both A0000000.QIF, Re 2). QIF puts D and E
  // before C. Re ties, and Size puts E before the longer D, giving E, D, C. Rows outside the block
  // stay put.
  const struct {
    const char* base;
    const char* qif;
    int re;
    const char* subject;
  } jobs[] = {
      {"A", "Z0000001.QIF", 99, "s"}, {"B", "Z0000002.QIF", 98, "s"},
      {"C", "B0000000.QIF", 1, "s"},  {"D", "A0000000.QIF", 2, "a much longer subject"},
      {"E", "A0000000.QIF", 2, "s"},  {"F", "A0000000.QIF", 0, "s"},
      {"G", "A0000000.QIF", 0, "s"},  {"H", "A0000000.QIF", 0, "s"},
  };
  for (const auto& job : jobs) {
    JobSpec spec = Job(job.base);
    spec.subject = job.subject;
    spec.re = job.re;
    spec.qif = job.qif;
    WriteJob(drive, spec);
  }
  Load();
  ASSERT_EQ(Column(grid, 2)[3], "A0000000.QIF");
  // D's size must exceed E's so that only Size breaks their tie.
  ASSERT_GT(std::stoi(Column(grid, 4)[3]), std::stoi(Column(grid, 4)[4]));
  // An older marker on column 5, which the sort must clear.
  grid.SetTextMatrix(0, 5, "Date:-");

  Select(grid, {3, 2, 5, 4});
  form.MnuPOPHSortA_Click();
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"A.QDF", "B.QDF", "E.QDF", "D.QDF",
                                                       "C.QDF", "F.QDF", "G.QDF", "H.QDF"}));
  EXPECT_EQ(Headers(grid), HeadersMarked(2, '+'));
}

// An empty queue still shows one numbered placeholder row; the sort moves nothing and only marks
// the header.
TEST_F(Sorting, OnAnEmptyQueueOnlyMarks) {
  Load();
  Select(grid, {0, 4, 0, 4});
  form.MnuPOPHSortD_Click();
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.TextMatrix(1, 0), "001");
  EXPECT_EQ(Headers(grid), HeadersMarked(4, '-'));
}

// No header text is empty in this window; should one be, it takes the
// marker alone rather than losing a character it does not have.
TEST_F(Sorting, AnEmptyHeaderTextTakesTheMarker) {
  WriteSizedJobs(drive);
  Load();
  // Column 6 is emptied too. After the sort it reads a single space, while the sorted column 4
  // reads just "+".
  grid.SetTextMatrix(0, 4, "");
  grid.SetTextMatrix(0, 6, "");
  Select(grid, {0, 4, 0, 4});
  form.MnuPOPHSortA_Click();
  EXPECT_EQ(grid.TextMatrix(0, 4), "+");
  EXPECT_EQ(grid.TextMatrix(0, 6), " ");
  // Sizes sort as numbers; text order would give 10, 100, 9.
  EXPECT_EQ(Column(grid, 4), (std::vector<std::string>{"9", "10", "100"}));
}

// A rescan writes the headers afresh: no marker, rows in scan order.
TEST_F(Sorting, ARescanClearsTheMarker) {
  WriteSizedJobs(drive);
  Load();
  Select(grid, {0, 4, 0, 4});
  form.MnuPOPHSortD_Click();
  ASSERT_EQ(Headers(grid), HeadersMarked(4, '-'));
  // cmd_GO rescans the same folder.
  form.cmd_GO_Click();
  EXPECT_EQ(Headers(grid), kHeaders);
  EXPECT_EQ(Column(grid, 1), kScanOrder);
}

// rowCount is the expected row count as the text the counter box shows.
struct SelectAllCase {
  const char* name;
  int jobs;
  const char* rowCount;
};

using SelectAll = FormTestWithParam<SelectAllCase>;

// The selection starts on the header cell, and SelChange runs so the counters reflect it. Select
// All then covers rows 1 to Rows()-1 and columns 1 to 9, leaving out the header row and column 0.
TEST_P(SelectAll, SelectsEveryDataCellAndCounts) {
  const SelectAllCase& c = GetParam();
  WriteJobs(drive, c.jobs);
  Load();
  Select(grid, {0, 0, 0, 0});
  form.MSFlexGrid1_SelChange();

  ASSERT_TRUE(form.Click("MnuPOPBSelectAll"));
  EXPECT_EQ(SelectionOf(grid), (Selection{1, 1, grid.Rows() - 1, 9}));
  EXPECT_EQ(std::to_string(grid.Rows() - 1), c.rowCount);
  EXPECT_EQ(view.texts[TextBox::txt_NbSelV], c.rowCount);
  EXPECT_EQ(view.texts[TextBox::txt_NbSelH], "9");
}

INSTANTIATE_TEST_SUITE_P(Queues, SelectAll,
                         ::testing::Values(SelectAllCase{"jobs_12", 12, "12"},
                                           SelectAllCase{"empty_queue", 0, "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Selections list the current cell first and the other corner second. For example, {6,3,2,3} is
// the block of rows 2 to 6 with the current cell in row 6.
struct NavigationCase {
  const char* name;
  Selection start;
  std::vector<std::string> buttons;  // "UP", "DN", "LT", "RT", "HO"
  Selection expected;
};

// 12 jobs: rows 1..12, columns 0..9.
const NavigationCase kNavigationCases[] = {
    {"UP_at_row_1", {1, 4, 1, 4}, {"UP"}, {1, 4, 1, 4}},
    {"DN_at_last_row", {12, 4, 12, 4}, {"DN"}, {12, 4, 12, 4}},
    {"LT_at_column_1", {5, 1, 5, 1}, {"LT"}, {5, 1, 5, 1}},
    {"RT_at_column_9", {5, 9, 5, 9}, {"RT"}, {5, 9, 5, 9}},
    {"UP", {5, 4, 5, 4}, {"UP"}, {4, 4, 4, 4}},
    {"DN", {5, 4, 5, 4}, {"DN"}, {6, 4, 6, 4}},
    {"LT", {5, 4, 5, 4}, {"LT"}, {5, 3, 5, 3}},
    {"RT", {5, 4, 5, 4}, {"RT"}, {5, 5, 5, 5}},
    {"RT_into_last_column", {5, 8, 5, 8}, {"RT"}, {5, 9, 5, 9}},
    {"DN_into_last_row", {11, 4, 11, 4}, {"DN", "DN"}, {12, 4, 12, 4}},
    {"HO", {5, 4, 8, 7}, {"HO"}, {0, 0, 0, 0}},
    {"HO_DN", {5, 4, 5, 4}, {"HO", "DN"}, {1, 0, 1, 0}},
    {"HO_RT", {5, 4, 5, 4}, {"HO", "RT"}, {0, 1, 0, 1}},
    {"HO_UP", {5, 4, 5, 4}, {"HO", "UP"}, {0, 0, 0, 0}},
    {"HO_LT", {5, 4, 5, 4}, {"HO", "LT"}, {0, 0, 0, 0}},
    {"rows_2_to_6_current_in_6_UP", {6, 3, 2, 3}, {"UP"}, {5, 3, 5, 3}},
    {"DN_collapses_a_block", {2, 2, 6, 5}, {"DN"}, {3, 2, 3, 2}},
    {"RT_collapses_a_block", {2, 2, 6, 5}, {"RT"}, {2, 3, 2, 3}},
    {"LT_from_column_0", {3, 0, 3, 0}, {"LT"}, {3, 0, 3, 0}},
};

using Navigation = FormTestWithParam<NavigationCase>;

TEST_P(Navigation, OneStepAndExactlyTheNewCell) {
  const NavigationCase& c = GetParam();
  WriteJobs(drive, 12);
  Load();
  // Thirteen rows: the header plus the twelve jobs.
  ASSERT_EQ(grid.Rows(), 13);
  Select(grid, c.start);
  for (const std::string& button : c.buttons) ASSERT_TRUE(form.Click("cmd_" + button));
  EXPECT_EQ(SelectionOf(grid), c.expected);
  EXPECT_EQ(Column(grid, 1).size(), 12u);  // moving changes no row
}

INSTANTIATE_TEST_SUITE_P(Buttons, Navigation, ::testing::ValuesIn(kNavigationCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace form_test
