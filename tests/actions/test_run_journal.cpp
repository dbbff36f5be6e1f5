// The lines of one run, and the files and outcomes a move or a delete
// gives them, on a real temporary drive P:.
#include "journal/run_journal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "platform/user_state.h"
#include "actions/job_files.h"
#include "queue/job_ops.h"
#include "queue_files.h"

namespace {

namespace platform = sorvane::platform;
namespace q = sorvane::queue;
namespace jr = sorvane::journal;
namespace ac = sorvane::actions;
using q::FileOutcome;
using jr::JournalFile;
using q::MoveOutcome;
using support::QueueDrive;

// Every move test here works from these folders; the paths expected below put the queue at
// P:\Mercury\Queue, with its Wait and Errors folders beneath it.
q::JobFolders Folders() { return {"P:\\Mercury", "\\Queue", QueueDrive::kQueue}; }

// Flattens each entry to "job outcome", in the order the read returned them, so a whole run can be
// checked against a single list.
std::vector<std::string> Outcomes(const jr::JournalRead& read) {
  std::vector<std::string> outcomes;
  for (const jr::JournalEntry& e : read.entries) outcomes.push_back(e.job + " " + e.outcome);
  return outcomes;
}

// Begin writes a "started" line holding the planned files, and each Record writes a line with the
// outcome it is given; all three must share every run-wide field.
TEST(RunJournal, EveryLineOfARunCarriesTheRunsFields) {
  QueueDrive drive;
  jr::JournalWriter writer;
  std::string why;
  ASSERT_TRUE(writer.Open("P:\\journal", "MAIL1", why)) << why;
  // The line times are compared as strings at the end, so this holds only while the time text
  // sorts in time order.
  const std::string before = jr::JournalTimeNow();
  jr::RunJournal run(&writer, "sorvane-queue", "hold", QueueDrive::kQueue);
  // Kept is true here because a writer was passed; with a null writer, as further down, it is
  // false.
  EXPECT_TRUE(run.Kept());
  const std::vector<JournalFile> planned = {{"data", "P:\\a", "P:\\b", 5, 6}};
  const std::vector<JournalFile> done = {{"data", "P:\\a", "P:\\b\\~COLABCD.qdf", 5, 7}};
  ASSERT_TRUE(run.Begin("AB.QDF", planned, why)) << why;
  ASSERT_TRUE(run.Record("AB.QDF", done, "done", why)) << why;
  // The last argument names the run this line undoes; it reads back as the entry's undoes field,
  // while lines given none read back empty.
  ASSERT_TRUE(run.Record("CD.QDF", {}, "moved back", why, "20261213T155201Z-1a2b3c4d")) << why;
  const std::string after = jr::JournalTimeNow();

  const jr::JournalRead read = jr::ReadJournal("P:\\journal", {}, platform::RealFileServices());
  ASSERT_EQ(Outcomes(read),
            (std::vector<std::string>{"AB.QDF started", "AB.QDF done", "CD.QDF moved back"}));
  // Every written line must parse back, with none passed over.
  EXPECT_TRUE(read.skipped.empty());
  for (const jr::JournalEntry& e : read.entries) {
    EXPECT_EQ(e.run, run.RunId());
    EXPECT_EQ(e.user, platform::UserName());
    EXPECT_EQ(e.machine, platform::MachineName());
    EXPECT_EQ(e.program, "sorvane-queue");
    EXPECT_EQ(e.action, "hold");
    EXPECT_EQ(e.folder, QueueDrive::kQueue);
    EXPECT_LE(before, e.time);
    EXPECT_LE(e.time, after);
  }
  // Each line keeps its own file list: the started line has the plan, and the done line has the
  // collision name and the newer time.
  EXPECT_EQ(read.entries[0].files, planned);
  EXPECT_EQ(read.entries[1].files, done);
  EXPECT_EQ(read.entries[0].undoes, "");
  EXPECT_EQ(read.entries[2].undoes, "20261213T155201Z-1a2b3c4d");
}

// Even two runs made back to back, with no writer, get distinct non-empty ids.
TEST(RunJournal, TwoRunsHaveTwoIds) {
  jr::RunJournal a(nullptr, "p", "hold", "f"), b(nullptr, "p", "hold", "f");
  EXPECT_FALSE(a.RunId().empty());
  EXPECT_NE(a.RunId(), b.RunId());
}

// With no writer the journal is optional: Begin and Record return true and leave why untouched.
TEST(RunJournal, WithoutAWriterNothingIsKeptAndEveryRecordSucceeds) {
  jr::RunJournal run(nullptr, "sorvane-queue", "delete", "P:\\Mercury\\Queue");
  EXPECT_FALSE(run.Kept());
  std::string why;
  EXPECT_TRUE(run.Begin("AB.QDF", {}, why));
  EXPECT_TRUE(run.Record("AB.QDF", {}, "done", why));
  EXPECT_EQ(why, "");
}

// A writer that was never opened makes both Begin and Record return false with a reason, which is
// what stops a job before it runs.
TEST(RunJournal, AWriterThatCannotWriteStopsTheJob) {
  jr::JournalWriter writer;  // never opened
  jr::RunJournal run(&writer, "sorvane-queue", "delete", "P:\\Mercury\\Queue");
  std::string why;
  EXPECT_FALSE(run.Begin("AB.QDF", {}, why));
  EXPECT_FALSE(why.empty());
  why.clear();
  EXPECT_FALSE(run.Record("AB.QDF", {}, "done", why));
  EXPECT_FALSE(why.empty());
}

// ---- Files of a move -----------------------------------------------------------

class MoveFiles : public ::testing::Test {
 protected:
  // Each test gets job AB12 with a 1000-byte body, written to the real drive and then backdated 48
  // hours.
  void SetUp() override {
    support::JobSpec job = support::Job("AB12");
    job.body = std::string(1000, 'b');
    drive_.Write(job);
    // Two days old, so that a time read anew could not pass for it.
    std::filesystem::last_write_time(drive_.Native(support::QueueFile("AB12.QDF")),
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::hours(48));
    // The expected time is now minus 172800 seconds; it is compared within 5 seconds, which covers
    // the gap between backdating the file and taking this clock reading.
    expectedWrite_ = static_cast<std::int64_t>(std::time(nullptr)) - 48 * 3600;
    // The size is read from the file on disk rather than taken as 1000, since Write may add more
    // than the body.
    size_ = static_cast<std::int64_t>(drive_.Read(support::QueueFile("AB12.QDF")).size());
  }
  // The facts must be the job file's own: its size and its two-day-old time, not a fresh time or
  // another file's.
  void ExpectFactsOfTheJob(const JournalFile& f) const {
    EXPECT_EQ(f.size, size_);
    EXPECT_NEAR(static_cast<double>(f.lastWrite), static_cast<double>(expectedWrite_), 5.0);
  }

  QueueDrive drive_;
  std::int64_t size_ = 0;
  std::int64_t expectedWrite_ = 0;
};

// A plan for a free target gives a lower-cased name in Wait, and a real move must yield exactly
// the plan's file, facts included.
TEST_F(MoveFiles, PlannedFilesAreWhatAMoveToAFreeNameGives) {
  const std::vector<JournalFile> planned =
      ac::PlannedMoveFiles(Folders(), q::TargetQueue::kWait, "AB12.QDF", platform::RealFileServices());
  ASSERT_EQ(planned.size(), 1u);
  EXPECT_EQ(planned[0].role, "data");
  EXPECT_EQ(planned[0].from, "P:\\Mercury\\Queue\\AB12.QDF");
  EXPECT_EQ(planned[0].to, "P:\\Mercury\\Queue\\Wait\\ab12.qdf");
  ExpectFactsOfTheJob(planned[0]);

  const q::MoveResult r =
      q::MoveJob(Folders(), q::TargetQueue::kWait, "AB12.QDF", platform::RealFileServices());
  ASSERT_EQ(r.outcome, MoveOutcome::kMoved);
  EXPECT_EQ(ac::FilesOfMove(r, platform::RealFileServices()), planned);
}

TEST_F(MoveFiles, AMoveUnderACollisionNameReadsTheFileWhereItWent) {
  // Taking the lower-cased name first forces MoveJob to choose another one; the facts must still
  // be the moved job's, not those of the file already there.
  drive_.Write(QueueDrive::Wait() + "\\ab12.qdf", "another job's data");
  const q::MoveResult r =
      q::MoveJob(Folders(), q::TargetQueue::kWait, "AB12.QDF", platform::RealFileServices());
  ASSERT_EQ(r.outcome, MoveOutcome::kMoved);
  ASSERT_NE(r.to, "P:\\Mercury\\Queue\\Wait\\ab12.qdf");
  const std::vector<JournalFile> files = ac::FilesOfMove(r, platform::RealFileServices());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].from, "P:\\Mercury\\Queue\\AB12.QDF");
  EXPECT_EQ(files[0].to, r.to);
  ExpectFactsOfTheJob(files[0]);
}

// The fast path of a run over many jobs: the plan takes the scan's facts
// without a look-up, the files after the move are not read, and the line
// written takes the facts of the file planned from the same place, even
// under a collision name; a file of another job or one that stayed takes
// none.
TEST_F(MoveFiles, AJobsLineTakesTheFactsItsPlanKnew) {
  // Size 7 and last write 1234567; these same numbers must come back in the done line.
  const ac::KnownFacts known{7, 1234567};
  // GONE.QDF is not there: a plan made from known facts does not look.
  const std::vector<JournalFile> planned = ac::PlannedMoveFiles(
      Folders(), q::TargetQueue::kWait, "GONE.QDF", known, platform::RealFileServices());
  EXPECT_EQ(planned, (std::vector<JournalFile>{{"data", "P:\\Mercury\\Queue\\GONE.QDF",
                                                "P:\\Mercury\\Queue\\Wait\\gone.qdf", 7,
                                                1234567}}));

  jr::JournalWriter writer;
  std::string why;
  ASSERT_TRUE(writer.Open("P:\\journal", "MAIL1", why)) << why;
  jr::RunJournal run(&writer, "sorvane-queue", "hold", QueueDrive::kQueue);
  ASSERT_TRUE(run.Begin("GONE.QDF", planned, why)) << why;
  // Only the first file shares the planned from path: its collision to name is kept, and it takes
  // 7 and 1234567 in place of -1. The second file has another source and the control file has no
  // to, so both keep -1.
  const std::vector<JournalFile> moved = {
      {"data", "P:\\Mercury\\Queue\\GONE.QDF", "P:\\Mercury\\Queue\\Wait\\~COLABCD.qdf", -1, -1},
      {"data", "P:\\Mercury\\Queue\\OTHER.QDF", "P:\\Mercury\\Queue\\Wait\\other.qdf", -1, -1},
      {"control", "P:\\Mercury\\Queue\\GONE.QDF", "", -1, -1}};
  ASSERT_TRUE(run.Record("GONE.QDF", moved, "done", why)) << why;
  // Another job's line takes nothing from this job's plan.
  ASSERT_TRUE(run.Record("NEXT.QDF", {moved[0]}, "done", why)) << why;

  // The three lines are GONE's started and done lines, then NEXT's done line.
  const jr::JournalRead read = jr::ReadJournal("P:\\journal", {}, platform::RealFileServices());
  ASSERT_EQ(read.entries.size(), 3u);
  const std::vector<JournalFile>& files = read.entries[1].files;
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].to, moved[0].to);
  EXPECT_EQ(files[0].size, 7);
  EXPECT_EQ(files[0].lastWrite, 1234567);
  EXPECT_EQ(files[1].size, -1);  // planned from nowhere
  EXPECT_EQ(files[2].size, -1);  // stayed
  // NEXT's line shares GONE's file but not its plan, so its facts stay unknown.
  EXPECT_EQ(read.entries[2].files[0].size, -1);

  // Unknown facts are read as before.
  EXPECT_EQ(ac::PlannedMoveFiles(Folders(), q::TargetQueue::kWait, "AB12.QDF", ac::KnownFacts{},
                                platform::RealFileServices()),
            ac::PlannedMoveFiles(Folders(), q::TargetQueue::kWait, "AB12.QDF",
                                platform::RealFileServices()));
}

// With the job missing, the plan still names Errors\gone.qdf but gives -1 facts; once MoveJob
// reports it gone, the file's to is empty.
TEST_F(MoveFiles, AFileNotThereHasNoFacts) {
  const std::vector<JournalFile> planned =
      ac::PlannedMoveFiles(Folders(), q::TargetQueue::kErrors, "GONE.QDF", platform::RealFileServices());
  EXPECT_EQ(planned, (std::vector<JournalFile>{{"data", "P:\\Mercury\\Queue\\GONE.QDF",
                                                "P:\\Mercury\\Queue\\Errors\\gone.qdf", -1, -1}}));
  const q::MoveResult r =
      q::MoveJob(Folders(), q::TargetQueue::kErrors, "GONE.QDF", platform::RealFileServices());
  ASSERT_EQ(r.outcome, MoveOutcome::kGone);
  const std::vector<JournalFile> files = ac::FilesOfMove(r, platform::RealFileServices());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].to, "");
  EXPECT_EQ(files[0].size, -1);
  EXPECT_EQ(files[0].lastWrite, -1);
}

// A failed move keeps only the source: to is emptied even though the result held a target. A
// default result, which names no file, gives an empty list.
TEST(FilesOfMove, AFailedMoveLeavesToEmptyAndANameRefusedGivesNoFile) {
  q::MoveResult failed;
  failed.outcome = MoveOutcome::kFailed;
  failed.from = "P:\\Q\\AB.QDF";
  failed.to = "P:\\Q\\Wait\\ab.qdf";
  EXPECT_EQ(ac::FilesOfMove(failed, platform::RealFileServices()),
            (std::vector<JournalFile>{{"data", "P:\\Q\\AB.QDF", "", -1, -1}}));
  EXPECT_TRUE(ac::FilesOfMove(q::MoveResult{}, platform::RealFileServices()).empty());
}

// ---- Files of a delete ---------------------------------------------------------

TEST(PlannedDeleteFiles, NamesDataControlAndQifFiles) {
  // The control name keeps the data file's stem and gets a lower-case qcf: AB.QDF gives AB.qcf,
  // and ab.qdf gives ab.qcf. AB.TXT gets no control file at all, and each data file's to is its
  // name plus .deleting.
  const std::string queue = QueueDrive::kQueue;
  const struct {
    const char* data;
    const char* qif;
    std::vector<JournalFile> files;
  } cases[] = {
      // The data file's `to` is its claim path: where a delete killed after
      // claiming the job leaves it, for an undo to find.
      {"AB.QDF", "AB.QIF",
       {{"data", queue + "\\AB.QDF", queue + "\\AB.QDF.deleting", -1, -1},
        {"control", queue + "\\AB.qcf", "", -1, -1},
        {"qif", queue + "\\AB.QIF", "", -1, -1}}},
      {"ab.qdf", "",
       {{"data", queue + "\\ab.qdf", queue + "\\ab.qdf.deleting", -1, -1},
        {"control", queue + "\\ab.qcf", "", -1, -1}}},
      {"AB.TXT", "", {{"data", queue + "\\AB.TXT", queue + "\\AB.TXT.deleting", -1, -1}}},
      // Nothing to claim: nothing is touched, so nothing is planned.
      {"..", "AB.QIF", {}},
      // A QIF name that leaves the folder or names a data or control file
      // is never touched, so never planned.
      {"AB.QDF", "..\\x",
       {{"data", queue + "\\AB.QDF", queue + "\\AB.QDF.deleting", -1, -1},
        {"control", queue + "\\AB.qcf", "", -1, -1}}},
      {"AB.QDF", "CD.QCF",
       {{"data", queue + "\\AB.QDF", queue + "\\AB.QDF.deleting", -1, -1},
        {"control", queue + "\\AB.qcf", "", -1, -1}}},
      {"", "", {}},
  };
  // The stream text names the case that failed.
  for (const auto& c : cases)
    EXPECT_EQ(ac::PlannedDeleteFiles(queue, c.data, c.qif), c.files) << c.data << " " << c.qif;
}

// A real delete of a job that has a QIF, on the real drive; the result must match the plan once
// the claim file is gone.
TEST(FilesOfDelete, AreThePlannedFilesOfTheDeleteDone) {
  QueueDrive drive;
  support::JobSpec job = support::Job("AB");
  job.qif = "AB.QIF";
  drive.Write(job);
  drive.Write(QueueDrive::Queue() + "\\AB.QIF", "qif");
  const q::DeleteResult r =
      q::DeleteJob(QueueDrive::kQueue, "AB.QDF", "AB.QIF", platform::RealFileServices());
  ASSERT_TRUE(r.Succeeded());
  // The same files; the data file, planned to its claim path, is gone.
  std::vector<JournalFile> planned = ac::PlannedDeleteFiles(QueueDrive::kQueue, "AB.QDF", "AB.QIF");
  ASSERT_FALSE(planned.empty());
  // After a finished delete the claim file no longer exists, so only the data file's to is
  // cleared; control and qif are unchanged.
  planned[0].to.clear();
  EXPECT_EQ(ac::FilesOfDelete(r), planned);
}

// In these cases a step with an empty path is dropped whatever its outcome, and a step with a path
// is kept whether it was deleted, gone or failed.
TEST(FilesOfDelete, LeavesOutStepsWithoutAFile) {
  q::DeleteResult r;
  r.data = {FileOutcome::kDeleted, "P:\\Q\\AB.TXT", ""};
  r.control = {FileOutcome::kNoFile, "", ""};
  r.qif = {FileOutcome::kKept, "", ""};  // its name never learned
  EXPECT_EQ(ac::FilesOfDelete(r), (std::vector<JournalFile>{{"data", "P:\\Q\\AB.TXT", "", -1, -1}}));

  r.data = {FileOutcome::kNotAFileName, "", ""};
  r.control = {FileOutcome::kGone, "P:\\Q\\x.qcf", ""};
  r.qif = {FileOutcome::kFailed, "P:\\Q\\X.QIF", "Permission denied"};
  EXPECT_EQ(ac::FilesOfDelete(r), (std::vector<JournalFile>{{"control", "P:\\Q\\x.qcf", "", -1, -1},
                                                            {"qif", "P:\\Q\\X.QIF", "", -1, -1}}));
}

// ---- Outcomes ------------------------------------------------------------------

TEST(OutcomeOfMove, SaysWhatTheToolsSay) {
  // The from path is fixed by the loop below; only the to, the reason and the outcome vary from
  // case to case.
  const struct {
    MoveOutcome outcome;
    const char* to;
    const char* reason;
    const char* text;
  } cases[] = {
      {MoveOutcome::kMoved, "P:\\Q\\Wait\\ab.qdf", "", "done"},
      {MoveOutcome::kGone, "", "", "gone"},
      {MoveOutcome::kFailed, "P:\\Q\\Wait\\ab.qdf", "Permission denied",
       "failed: could not be moved to P:\\Q\\Wait\\ab.qdf: Permission denied"},
      {MoveOutcome::kFailed, "P:\\Q\\Wait\\ab.qdf", "", "failed: could not be moved to P:\\Q\\Wait\\ab.qdf"},
      {MoveOutcome::kNotAFileName, "", "", "failed: not a plain data file name"},
      {MoveOutcome::kNoSourceFolder, "", "", "failed: no queue folder"},
      {MoveOutcome::kNoTargetFolder, "", "", "failed: no target folder"},
      {MoveOutcome::kSameFolder, "", "", "failed: already in the target folder"},
      {MoveOutcome::kNoFreeName, "", "", "failed: no free name in the target folder"},
  };
  for (const auto& c : cases) {
    q::MoveResult r;
    r.outcome = c.outcome;
    r.from = "P:\\Q\\AB.QDF";
    r.to = c.to;
    r.reason = c.reason;
    // For a failure the reason follows a colon, and without a reason the text ends at the target
    // path.
    EXPECT_EQ(q::OutcomeOfMove(r), c.text);
  }
}

TEST(OutcomeOfDelete, SaysWhatTheToolsSay) {
  using F = FileOutcome;
  // Each case gives the three delete steps and the one text they sum to. A data name that was
  // refused counts as gone even when the QIF was deleted, and a refused QIF name still leaves the
  // job done.
  const struct {
    q::FileStep data, control, qif;
    const char* text;
  } cases[] = {
      {{F::kDeleted, "P:\\Q\\AB.QDF", ""}, {F::kDeleted, "P:\\Q\\AB.qcf", ""}, {F::kNoFile, "", ""}, "done"},
      {{F::kGone, "P:\\Q\\AB.QDF", ""}, {F::kGone, "P:\\Q\\AB.qcf", ""}, {F::kNoFile, "", ""}, "gone"},
      {{F::kNotAFileName, "", ""}, {F::kNoFile, "", ""}, {F::kDeleted, "P:\\Q\\X.QIF", ""}, "gone"},
      {{F::kKept, "P:\\Q\\AB.QDF", ""}, {F::kFailed, "P:\\Q\\AB.qcf", "Permission denied"},
       {F::kKept, "", ""}, "failed: could not delete P:\\Q\\AB.qcf: Permission denied"},
      {{F::kFailed, "P:\\Q\\AB.QDF", ""}, {F::kDeleted, "P:\\Q\\AB.qcf", ""}, {F::kNoFile, "", ""},
       "failed: could not delete P:\\Q\\AB.QDF"},
      // The job was deleted; the file its QIF name pointed at was left
      // alone, which the report says, not the journal's outcome.
      {{F::kDeleted, "P:\\Q\\AB.QDF", ""}, {F::kNoFile, "", ""}, {F::kNotAFileName, "", ""},
       "done"},
      {{F::kKept, "P:\\Q\\AB.QDF", ""}, {F::kKept, "P:\\Q\\AB.qcf", ""}, {F::kKept, "", ""},
       "failed: not deleted"},
  };
  for (const auto& c : cases) {
    q::DeleteResult r;
    r.data = c.data;
    r.control = c.control;
    r.qif = c.qif;
    // The steps' paths and reasons come into the text only for a failed step: here the control
    // file's path and its reason.
    EXPECT_EQ(q::OutcomeOfDelete(r), c.text);
  }
}

}  // namespace
