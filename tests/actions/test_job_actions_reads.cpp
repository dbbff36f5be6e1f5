// What an action run reads of a job: a move nothing, a delete its control
// file once (the name of its QIF file, for the journal's line before the
// delete and for the delete itself), a recycle given no name learns it.
#include "actions/job_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/job_journal.h"
#include "counting_files.h"
#include "journal/journal.h"
#include "journal/run_journal.h"
#include "queue_files.h"
#include "temp_drive.h"

namespace {

namespace s = sorvane::actions;
namespace jr = sorvane::journal;
using sorvane::queue::RunMode;
using support::QueueDrive;

// The files the journal's "started" lines name, "role from", in order.
std::vector<std::string> PlannedFiles(const jr::JournalRead& read) {
  std::vector<std::string> files;
  for (const jr::JournalEntry& e : read.entries) {
    if (e.outcome != "started") continue;
    for (const jr::JournalFile& f : e.files) files.push_back(f.role + " " + f.from);
  }
  return files;
}

struct Journalled {
  support::TempDrive folder{'T'};
  jr::JournalWriter writer;
  std::optional<jr::RunJournal> run;
  std::optional<s::JobJournal> journal;

  explicit Journalled(const char* action) {
    std::string why;
    EXPECT_TRUE(writer.Open("T:\\journal", "test", why)) << why;
    run.emplace(&writer, "test", action, QueueDrive::kQueue);
    journal.emplace(&*run, s::JournalNeed::kRequired);
  }
  jr::JournalRead Read() {
    return jr::ReadJournal("T:\\journal", {}, sorvane::platform::RealFileServices());
  }
};

// The control file names C.QIF. Whatever the caller read before (nothing,
// the same name, a stale one), the journal plans and the delete removes
// the file the control file names now, read once; the data file is never
// opened.
TEST(ActionReads, ADeleteReadsTheControlFileOnceAndJournalsWhatItDeletes) {
  const std::string q = std::string(QueueDrive::kQueue) + "\\";
  for (const char* given : {"", "C.QIF", "OLD.QIF"}) {
    SCOPED_TRACE(std::string("caller's name: ") + given);
    QueueDrive drive;
    drive.Write(support::JobSpec{.base = "C", .qif = "C.QIF"});
    drive.Write("Mercury/Queue/C.QIF", "qif of C");
    drive.Write("Mercury/Queue/OLD.QIF", "another job's");
    Journalled j("delete");
    support::CountingFiles fs;
    const auto folders = s::BrowsedFolders(QueueDrive::kQueue);
    ASSERT_TRUE(folders);
    s::ActionRun remove(s::JobAction::kDelete, *folders, fs, RunMode::kChange, {&*j.journal, ""});

    const s::ActionOutcome got = remove.Act("C.QDF", given);
    EXPECT_EQ(got.text, "deleted");
    EXPECT_EQ(fs.OpensEndingIn(".qcf"), 1u);
    EXPECT_EQ(fs.OpensEndingIn(".qdf"), 0u);
    EXPECT_EQ(PlannedFiles(j.Read()),
              (std::vector<std::string>{"data " + q + "C.QDF", "control " + q + "C.qcf",
                                        "qif " + q + "C.QIF"}));
    EXPECT_EQ(drive.List("Mercury/Queue"), std::vector<std::string>{"OLD.QIF"});
  }
}

// Without a control file the caller's reading is all there is: it is
// planned and deleted, as the delete alone would.
TEST(ActionReads, WithoutAControlFileTheCallersNameStandsIn) {
  QueueDrive drive;
  drive.Write(support::JobSpec{.base = "D", .withControl = false});
  drive.Write("Mercury/Queue/D.QIF", "qif of D");
  Journalled j("delete");
  support::CountingFiles fs;
  const auto folders = s::BrowsedFolders(QueueDrive::kQueue);
  ASSERT_TRUE(folders);
  s::ActionRun remove(s::JobAction::kDelete, *folders, fs, RunMode::kChange, {&*j.journal, ""});
  EXPECT_EQ(remove.Act("D.QDF", "D.QIF").text, "deleted");
  EXPECT_EQ(PlannedFiles(j.Read()).back(), std::string("qif ") + QueueDrive::kQueue + "\\D.QIF");
  EXPECT_TRUE(drive.List("Mercury/Queue").empty());
}

// A move given the data file's facts opens nothing, journal kept.
TEST(ActionReads, AMoveWithKnownFactsOpensNothing) {
  QueueDrive drive;
  drive.Write(support::Job("M"));
  Journalled j("hold");
  support::CountingFiles fs;
  const auto folders = s::BrowsedFolders(QueueDrive::kQueue);
  ASSERT_TRUE(folders);
  s::ActionRun hold(s::JobAction::kHold, *folders, fs, RunMode::kChange, {&*j.journal, ""});
  EXPECT_EQ(hold.Act("M.QDF", "", {10, 1000}).status, s::ActionStatus::kDone);
  EXPECT_TRUE(fs.opens.empty());
  EXPECT_EQ(j.Read().entries.at(0).files.at(0).size, 10);
}

// A recycle of a job whose QIF name the caller did not read journals the
// QIF file all the same, and recycles it.
TEST(ActionReads, ARecycleGivenNoNameLearnsItForTheJournal) {
  QueueDrive drive;
  drive.Write(support::JobSpec{.base = "R", .qif = "R.QIF"});
  drive.Write("Mercury/Queue/R.QIF", "qif of R");
  Journalled j("recycle");
  const auto folders = s::BrowsedFolders(QueueDrive::kQueue);
  ASSERT_TRUE(folders);
  const std::string runFolder = std::string("P:\\Recycle\\2026-12-14\\") + j.run->RunId();
  auto& real = sorvane::platform::RealFileServices();
  s::ActionRun recycle(s::JobAction::kDelete, *folders, real, RunMode::kChange,
                       {&*j.journal, runFolder});
  const s::ActionOutcome got = recycle.Act("R.QDF", "");
  EXPECT_EQ(got.status, s::ActionStatus::kDone) << got.text;
  const std::vector<std::string> planned = PlannedFiles(j.Read());
  ASSERT_FALSE(planned.empty());
  EXPECT_EQ(planned.front(), std::string("qif ") + QueueDrive::kQueue + "\\R.QIF");
  EXPECT_FALSE(drive.Exists("Mercury/Queue/R.QIF"));
}

}  // namespace
