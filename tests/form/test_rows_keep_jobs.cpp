// The queue grid's rows keep the jobs the scan read: after a sort, a
// command that removed rows, a rescan, each row's job is the one it shows,
// an id from before finds no other job, and the form keeps no job a row no
// longer holds. The commands and the preview take the job from the row's
// job, not from the text of its cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "form/job_store.h"
#include "form_fixture.h"
#include "rows_hold_jobs.h"
#include "scan/queue_rows.h"

namespace form_test {
namespace {

using sorvane::form::JobStore;
using sorvane::form::StoredJob;
using sorvane::scan::QueueCol;

class RowJobs : public FormTest {
 protected:
  const StoredJob* JobOf(int row) const { return form.Jobs().OfRow(grid, row); }

  void ExpectEveryRowHoldsItsJob() const { form_test::ExpectEveryRowHoldsItsJob(form); }

  std::vector<JobStore::Id> Ids() const {
    std::vector<JobStore::Id> ids;
    grid.ForEachRow([&](const std::vector<std::string>&, std::int64_t data, bool) {
      ids.push_back(data);
    });
    return ids;
  }
};

TEST_F(RowJobs, AfterASortEachRowActsOnTheJobItShows) {
  WriteSizedJobs(drive);  // A 100 bytes, B 9, C 10
  Load();
  ExpectEveryRowHoldsItsJob();
  Select(grid, {0, QueueCol::kSize, 0, QueueCol::kSize});
  ASSERT_TRUE(form.Click("MnuPOPHSortX"));
  ASSERT_EQ(Column(grid, QueueCol::kFileName),
            (std::vector<std::string>{"B.QDF", "C.QDF", "A.QDF"}));
  ExpectEveryRowHoldsItsJob();

  Select(grid, {2, 1, 2, 9});  // C, now the second row
  form.MnuPOPBHold_Click();
  EXPECT_EQ(drive.List(QueueDrive::Wait()), (std::vector<std::string>{"c.qdf"}));
  EXPECT_EQ(Column(grid, QueueCol::kFileName), (std::vector<std::string>{"B.QDF", "A.QDF"}));
  ExpectEveryRowHoldsItsJob();
}

// What a command acts on is the row's job: a cell whose text no longer
// names it (the grid's cells are only what is drawn) changes nothing.
TEST_F(RowJobs, ACommandActsOnTheRowsJobNotOnItsCellsText) {
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B"});
  Load();
  ASSERT_EQ(Column(grid, QueueCol::kFileName), (std::vector<std::string>{"A.QDF", "B.QDF"}));
  grid.SetTextMatrix(1, QueueCol::kFileName, "B.QDF");
  Select(grid, {1, 1, 1, 9});
  form.MnuPOPBHold_Click();
  EXPECT_EQ(drive.List(QueueDrive::Wait()), (std::vector<std::string>{"a.qdf"}));
  EXPECT_EQ(drive.List(QueueDrive::Queue()),
            (std::vector<std::string>{"A.QCF", "B.QCF", "B.QDF"}));
}

// The preview reads the data file the row's job was read from.
TEST_F(RowJobs, ThePreviewReadsTheRowsJobNotItsCellsText) {
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B"});
  Load();
  grid.SetTextMatrix(1, QueueCol::kFileName, "B.QDF");
  Select(grid, {2, 1, 2, 1});
  form.MnuPOPBPreview_Click();
  Select(grid, {1, 1, 1, 1});
  form.MSFlexGrid1_SelChange();
  ASSERT_FALSE(view.previewTexts.empty());
  EXPECT_EQ(view.previewTexts.back(), "Reading " + std::string(QueueDrive::kQueue) + "\\A.QDF ...");
}

// A rescan keeps none of the jobs before it: an id from before finds
// nothing, also where the new scan's jobs took the same slots.
TEST_F(RowJobs, ARescanLeavesNoIdFromBeforeFindingAJob) {
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B", "C"});
  Load();
  const std::vector<JobStore::Id> before = Ids();
  ASSERT_EQ(before.size(), 3u);
  form.cmd_GO_Click();
  ExpectEveryRowHoldsItsJob();
  for (JobStore::Id id : before) EXPECT_EQ(form.Jobs().Find(id), nullptr) << id;

  // Emptied: the placeholder left in the first row's place holds no job.
  for (const std::string& name : drive.List(QueueDrive::Queue()))
    ASSERT_TRUE(std::filesystem::remove(drive.Native(QueueDrive::Queue() + "\\" + name)));
  form.cmd_GO_Click();
  ASSERT_EQ(grid.Rows(), 2);
  EXPECT_EQ(JobOf(1), nullptr);
  EXPECT_EQ(grid.RowData(1), JobStore::kNoJob);
  EXPECT_EQ(form.Jobs().Live(), 0u);
}

// A removing command on the placeholder of an empty queue touches nothing.
TEST_F(RowJobs, ACommandOnThePlaceholderTouchesNothing) {
  Load();
  ASSERT_EQ(grid.Rows(), 2);
  Select(grid, {1, 1, 1, 9});
  form.MnuPOPBDelete_Click();
  EXPECT_TRUE(files.deleted.empty());
  EXPECT_TRUE(files.renamed.empty());
  EXPECT_TRUE(view.messages.empty());
  EXPECT_FALSE(form.UndoAvailable());
}

// Jobs removed by commands and rescans give their room back: the form keeps
// as many jobs as the grid has rows, however often it was refreshed.
TEST_F(RowJobs, ManyRefreshesKeepOnlyTheJobsOfTheRows) {
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B", "C", "D"});
  Load();
  for (int i = 0; i < 50; ++i) form.cmd_GO_Click();
  ExpectEveryRowHoldsItsJob();
  EXPECT_EQ(form.Jobs().Live(), 4u);
  Select(grid, {1, 1, 2, 9});
  form.MnuPOPBDelete_Click();
  ExpectEveryRowHoldsItsJob();
  EXPECT_EQ(form.Jobs().Live(), 2u);
  form.MnuPOPBSelectAll_Click();
  form.MnuPOPBHold_Click();  // the last rows: the grid is set up afresh
  EXPECT_EQ(form.Jobs().Live(), 0u);
  ExpectEveryRowHoldsItsJob();
}

// Rows a find hides keep their jobs; a command on the rows shown removes
// only those, and showing every row again shows each with its own job.
TEST_F(RowJobs, HiddenRowsKeepTheirJobsThroughACommand) {
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B", "C", "D"});
  Load();
  form.MnuPOPBFind_Click();
  form.txt_Find_Change("subject:\"Subject [BD]\"");
  ASSERT_EQ(Column(grid, QueueCol::kFileName), (std::vector<std::string>{"B.QDF", "D.QDF"}));
  Select(grid, {1, 1, 1, 9});
  form.MnuPOPBHold_Click();
  EXPECT_EQ(drive.List(QueueDrive::Wait()), (std::vector<std::string>{"b.qdf"}));
  form.FindBar_Close();
  EXPECT_EQ(Column(grid, QueueCol::kFileName),
            (std::vector<std::string>{"A.QDF", "C.QDF", "D.QDF"}));
  ExpectEveryRowHoldsItsJob();
}

}  // namespace
}  // namespace form_test
