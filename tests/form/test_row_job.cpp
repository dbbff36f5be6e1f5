// A queue grid row read back as a job of the batch layer: the cells the
// scan wrote give the job's fields again, the RowData its time, and the
// batch filters select such rows as sorvane-list selects the jobs.
#include "form/row_job.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "batch/job_filter.h"
#include "form/queue_grid.h"
#include "form/queue_shape.h"
#include "scan/queue_rows.h"

namespace {

namespace f = sorvane::form;
namespace q = sorvane::queue;
namespace s = sorvane::scan;
namespace b = sorvane::batch;

constexpr std::int64_t kNow = 1'700'000'000;

std::vector<std::string> CellsOf(const q::QueueJobInfo& job, std::string_view file) {
  s::QueueRowTexts texts;
  s::FillQueueRow(job, file, 1, texts);
  return {texts.begin(), texts.end()};
}

q::QueueJobInfo SampleJob() {
  q::QueueJobInfo job;
  job.Path = "Q:\\Queue\\MO0A1B2C.QDF";
  job.Size = 123456;
  job.QifName = "ZZ000001.QIF";
  job.Subject = "=?utf-8?B?w5xiZXJzaWNodA==?=";  // "Übersicht"
  job.From = "Jane Doe <jane@example.org>";
  job.To = "a@example.com, b@example.net";
  job.ReturnPath = "<bounce@example.org>";
  job.LastWrite = kNow - 3600;
  job.LastWriteKnown = true;
  return job;
}

TEST(RowDataOfLastWrite, IsTheLastWriteOrUnknown) {
  q::QueueJobInfo job;
  job.LastWrite = 12345;
  job.LastWriteKnown = true;
  EXPECT_EQ(f::RowDataOfLastWrite(job), 12345);
  job.LastWriteKnown = false;
  EXPECT_EQ(f::RowDataOfLastWrite(job), f::kUnknownTime);
  job.LastWrite = 0;  // 1970 itself is a known time, not "unknown"
  job.LastWriteKnown = true;
  EXPECT_EQ(f::RowDataOfLastWrite(job), 0);
}

TEST(FillRowJob, GivesBackTheFieldsTheScanWrote) {
  const q::QueueJobInfo job = SampleJob();
  f::RowJob row;
  f::FillRowJob(CellsOf(job, "MO0A1B2C.QDF"), f::RowDataOfLastWrite(job), row);
  EXPECT_EQ(row.file, "MO0A1B2C.QDF");
  EXPECT_EQ(row.info.Path, "");
  EXPECT_EQ(row.info.Size, job.Size);
  EXPECT_EQ(row.info.QifName, job.QifName);
  EXPECT_EQ(row.info.Subject, job.Subject);
  EXPECT_EQ(row.info.From, job.From);
  EXPECT_EQ(row.info.To, job.To);
  EXPECT_EQ(row.info.ReturnPath, job.ReturnPath);
  ASSERT_TRUE(row.queued.has_value());
  EXPECT_EQ(*row.queued, job.LastWrite);
}

// The cells hold first lines; a store of whole values gives the rest by
// the row's file name, and a row it holds nothing for gets nothing of the
// row before.
TEST(FillRowJob, TakesWholeValuesFromTheStore) {
  q::QueueJobInfo job = SampleJob();
  job.To = "a@example.com,";
  job.Unfolded.To = "a@example.com, b@two.example";
  f::WholeHeaderStore store;
  store.Keep("MO0A1B2C.QDF", job);
  f::RowJob row;
  row.whole = &store;
  f::FillRowJob(CellsOf(job, "MO0A1B2C.QDF"), f::RowDataOfLastWrite(job), row);
  EXPECT_EQ(row.info.To, "a@example.com,");
  EXPECT_EQ(q::WholeTo(row.info), "a@example.com, b@two.example");
  b::JobFilter filter;
  ASSERT_EQ(filter.AddPattern(b::TextField::kTo, "two\\.example"), "");
  EXPECT_TRUE(filter.Matches(f::ListedOf(row), kNow));

  f::FillRowJob(CellsOf(SampleJob(), "OTHER.QDF"), 0, row);
  EXPECT_TRUE(row.info.Unfolded.Empty());
  EXPECT_FALSE(filter.Matches(f::ListedOf(row), kNow));

  // Without a store the row is its cells alone.
  row.whole = nullptr;
  f::FillRowJob(CellsOf(job, "MO0A1B2C.QDF"), 0, row);
  EXPECT_FALSE(filter.Matches(f::ListedOf(row), kNow));
}

TEST(WholeHeaderStore, KeepsOnlyJobsWithWholeValuesTheyRead) {
  f::WholeHeaderStore store;
  q::QueueJobInfo folded;
  folded.Unfolded.Subject = "a b";
  store.Keep("A.QDF", folded);
  q::QueueJobInfo plain;
  store.Keep("B.QDF", plain);
  ASSERT_NE(store.Find("A.QDF"), nullptr);
  EXPECT_EQ(store.Find("A.QDF")->Subject, "a b");
  EXPECT_EQ(store.Find("B.QDF"), nullptr);
  EXPECT_EQ(store.Size(), 1u);

  // The same name read again: one-line headers, or a failed read.
  store.Keep("A.QDF", plain);
  EXPECT_EQ(store.Find("A.QDF"), nullptr);
  store.Keep("A.QDF", folded);
  folded.ReadError = "Permission denied";
  store.Keep("A.QDF", folded);
  EXPECT_EQ(store.Find("A.QDF"), nullptr);
  store.Keep("A.QDF", plain);
  store.Clear();
  EXPECT_EQ(store.Size(), 0u);
}

// The shape pane counts a job by the first address of its whole To, as
// the tools' summary does: one whose first line holds none is not "(none)".
TEST(ShapeOfGrid, TakesWholeValuesFromTheStore) {
  sorvane::grid::FlexGridModel grid(2, f::kQueueGridCols, 1, 1);  // header, placeholder
  q::QueueJobInfo job = SampleJob();
  job.To = "\"Doe,";
  job.Unfolded.To = "\"Doe, J\" <j@two.example>";
  f::AddQueueRow(grid, job, "Q:\\Queue");
  f::WholeHeaderStore store;
  store.Keep("MO0A1B2C.QDF", job);

  const f::QueueShape cells = f::ShapeOfGrid(grid, b::SummaryBy::kRecipient, kNow);
  ASSERT_EQ(cells.rows.size(), 2u);
  EXPECT_EQ(cells.rows[1].label, "(none)");
  const f::QueueShape whole = f::ShapeOfGrid(grid, b::SummaryBy::kRecipient, kNow, &store);
  ASSERT_EQ(whole.rows.size(), 2u);
  EXPECT_EQ(whole.rows[1].label, "two.example");
}

struct SizeCase {
  std::string cell;
  std::uint64_t size;
};

class SizeCell : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeCell, ReadsWholeNumbersOnly) {
  std::vector<std::string> cells(s::QueueCol::kCount);
  cells[s::QueueCol::kSize] = GetParam().cell;
  f::RowJob row;
  row.info.Size = 77;  // a previous row's size must not survive
  f::FillRowJob(cells, 0, row);
  EXPECT_EQ(row.info.Size, GetParam().size) << "cell \"" << GetParam().cell << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SizeCell,
    testing::Values(SizeCase{"0", 0}, SizeCase{"500", 500},
                    SizeCase{"18446744073709551615", 18446744073709551615ULL},
                    SizeCase{"18446744073709551616", 0}, SizeCase{"", 0}, SizeCase{"-1", 0},
                    SizeCase{"+1", 0}, SizeCase{" 12", 0}, SizeCase{"12 ", 0},
                    SizeCase{"12a", 0}, SizeCase{"1.5", 0}, SizeCase{"1 500", 0}));

TEST(FillRowJob, ReusedScratchKeepsNothingOfTheRowBefore) {
  f::RowJob row;
  const q::QueueJobInfo job = SampleJob();
  f::FillRowJob(CellsOf(job, "MO0A1B2C.QDF"), job.LastWrite, row);

  std::vector<std::string> shortRow(s::QueueCol::kFileName + 1);
  shortRow[s::QueueCol::kFileName] = "X.QDF";  // a row cut short: the rest reads ""
  f::FillRowJob(shortRow, f::kUnknownTime, row);
  EXPECT_EQ(row.file, "X.QDF");
  EXPECT_EQ(row.info.Subject, "");
  EXPECT_EQ(row.info.From, "");
  EXPECT_EQ(row.info.To, "");
  EXPECT_EQ(row.info.ReturnPath, "");
  EXPECT_EQ(row.info.QifName, "");
  EXPECT_EQ(row.info.Size, 0u);
  EXPECT_FALSE(row.queued.has_value());
  EXPECT_FALSE(row.info.LastWriteKnown);
}

// The batch filter on rows: decoded text, Unicode case, and a row of an
// unreadable job (its name only, no time) kept by no age limit.
TEST(ListedOf, SelectsRowsAsTheToolsSelectJobs) {
  const q::QueueJobInfo job = SampleJob();
  q::QueueJobInfo nameOnly;
  nameOnly.Path = "Q:\\Queue\\UNREAD.QDF";

  f::RowJob readable, unreadable;
  f::FillRowJob(CellsOf(job, "MO0A1B2C.QDF"), f::RowDataOfLastWrite(job), readable);
  f::FillRowJob(CellsOf(nameOnly, "UNREAD.QDF"), f::RowDataOfLastWrite(nameOnly), unreadable);

  b::JobFilter subject;
  ASSERT_EQ(subject.AddPattern(b::TextField::kSubject, "übersicht"), "");
  EXPECT_TRUE(subject.Matches(f::ListedOf(readable), kNow));
  EXPECT_FALSE(subject.Matches(f::ListedOf(unreadable), kNow));

  b::JobFilter older;
  older.SetOlderThan(60);
  EXPECT_TRUE(older.Matches(f::ListedOf(readable), kNow));
  EXPECT_FALSE(older.Matches(f::ListedOf(unreadable), kNow));

  b::JobFilter notOlder;
  notOlder.SetNewerThan(2 * 3600);
  EXPECT_TRUE(notOlder.Matches(f::ListedOf(readable), kNow));
  EXPECT_FALSE(notOlder.Matches(f::ListedOf(unreadable), kNow));

  const b::ListedJob listed = f::ListedOf(readable);
  EXPECT_EQ(listed.file, "MO0A1B2C.QDF");
  EXPECT_EQ(&listed.info, &readable.info);
}

}  // namespace
