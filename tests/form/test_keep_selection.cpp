// The selection kept by job name while the rows shown change: it comes back
// on the same jobs, and never takes in a job that was not selected.
#include "form/keep_selection.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "form/queue_grid.h"
#include "grid_selection.h"
#include "queue/messages_q.h"
#include "scan/queue_rows.h"

namespace {

namespace f = sorvane::form;
using grid_test::Sel;
using grid_test::SelOf;
using sorvane::grid::FlexGridModel;
using sorvane::scan::QueueCol;

constexpr int kUnit = 124;

// A queue grid whose rows hold the jobs `names` in that order.
void Fill(FlexGridModel& grid, const std::string& names) {
  f::SetupGrid(grid, kUnit);
  for (char n : names) {
    sorvane::queue::QueueJobInfo info;
    info.Path = std::string("Q:\\Queue\\") + n + ".QDF";
    f::AddQueueRow(grid, info, "Q:\\Queue");
  }
  if (grid.Rows() > grid.FixedRows() + 1) grid.RemoveItem(grid.Rows() - 1);
}

std::vector<std::string> Jobs(const std::string& names) {
  std::vector<std::string> jobs;
  for (char n : names) jobs.push_back(std::string(1, n) + ".QDF");
  return jobs;
}

TEST(KeepSelection, NamesTheSelectedRowsAndTheCurrentOne) {
  FlexGridModel grid;
  Fill(grid, "ABCDE");
  grid_test::Select(grid, {4, 2, 2, 5});  // current D, up to B
  const f::KeptSelection kept = f::KeepSelection(grid);
  EXPECT_EQ(kept.jobs, Jobs("BCD"));
  EXPECT_EQ(kept.current, "D.QDF");
  EXPECT_EQ(kept.col, 2);
  EXPECT_EQ(kept.colSel, 5);
  EXPECT_TRUE(kept.any);
}

TEST(KeepSelection, HeaderRowsAreNoJobs) {
  FlexGridModel grid;
  Fill(grid, "ABC");
  grid_test::Select(grid, {0, 1, 2, 1});  // from the header down to B
  const f::KeptSelection kept = f::KeepSelection(grid);
  EXPECT_EQ(kept.jobs, Jobs("AB"));
  EXPECT_EQ(kept.current, "");

  FlexGridModel empty;
  f::SetupGrid(empty, kUnit);  // the placeholder row only
  const f::KeptSelection none = f::KeepSelection(empty);
  EXPECT_TRUE(none.jobs.empty());
  EXPECT_FALSE(none.any);
}

struct RestoreCase {
  const char* what;
  std::string before;  // the jobs shown before, in order
  Sel selected;        // the selection then
  std::string after;   // the jobs shown after, in order
  Sel expected;        // the selection after RestoreSelection
  bool all;            // its result
};

std::ostream& operator<<(std::ostream& os, const RestoreCase& c) { return os << c.what; }

class Restore : public testing::TestWithParam<RestoreCase> {};

TEST_P(Restore, SelectsTheSameJobsOnly) {
  const RestoreCase& c = GetParam();
  FlexGridModel grid;
  Fill(grid, c.before);
  grid_test::Select(grid, c.selected);
  const f::KeptSelection kept = f::KeepSelection(grid);
  Fill(grid, c.after);
  grid_test::Select(grid, {1, 1, 1, 1});
  EXPECT_EQ(f::RestoreSelection(grid, kept), c.all);
  EXPECT_EQ(SelOf(grid), c.expected);
}

// Rows 1.. hold the jobs; columns 2..5 are kept as selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, Restore,
    testing::Values(
        RestoreCase{"same rows", "ABCDE", {2, 2, 4, 5}, "ABCDE", {2, 2, 4, 5}, true},
        RestoreCase{"current at the bottom stays there", "ABCDE", {4, 2, 2, 5}, "ABCDE",
                    {4, 2, 2, 5}, true},
        RestoreCase{"run moved up by a hidden row above", "ABCDE", {3, 2, 5, 5}, "BCDE",
                    {2, 2, 4, 5}, true},
        RestoreCase{"run cut at its ends", "ABCDE", {2, 2, 4, 5}, "ACE", {2, 2, 2, 5}, true},
        RestoreCase{"current hidden, rest contiguous", "ABCDE", {2, 2, 3, 5}, "ACDE",
                    {2, 2, 2, 5}, true},
        RestoreCase{"a job not selected now lies between: current alone", "ABD",
                    {1, 2, 3, 5}, "ABCD", {1, 2, 1, 5}, false},
        RestoreCase{"same with the current at the bottom", "ABD", {3, 2, 1, 5}, "ABCD",
                    {4, 2, 4, 5}, false},
        RestoreCase{"gap and current hidden: first row, nothing kept", "ABD", {1, 2, 3, 5},
                    "BCD", {1, 2, 1, 5}, false},
        RestoreCase{"no kept job shown: first row", "ABCDE", {2, 2, 3, 5}, "ADE",
                    {1, 2, 1, 5}, true},
        RestoreCase{"rows come back around the kept run", "C", {1, 2, 1, 5}, "ABCDE",
                    {3, 2, 3, 5}, true},
        RestoreCase{"nothing shown at all", "ABC", {1, 2, 2, 5}, "", {1, 2, 1, 5}, true}));

TEST(Restore, FindsTheRunAmongManyRows) {
  // A long grid: the kept run deep inside, rows hidden before and within.
  std::string before, after;
  for (int i = 0; i < 60; ++i) before.push_back(static_cast<char>('!' + i));
  after = before;
  after.erase(10, 5);  // 5 rows above the run go
  FlexGridModel grid;
  Fill(grid, before);
  grid_test::Select(grid, {41, 1, 31, 9});  // rows 31..41, current at the bottom
  const f::KeptSelection kept = f::KeepSelection(grid);
  Fill(grid, after);
  EXPECT_TRUE(f::RestoreSelection(grid, kept));
  EXPECT_EQ(SelOf(grid), (Sel{36, 1, 26, 9}));
  EXPECT_EQ(grid.TextMatrix(26, QueueCol::kFileName), kept.jobs.front());
}

}  // namespace
