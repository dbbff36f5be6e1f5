// sorvane-queue's journal, recycle folder, undo and purge-recycle, run as a
// program on real files: the journal lines of each action read back field
// by field, a journal that cannot be kept, a recycled job brought back
// whole, an undo that meets a changed file or a taken name, undo --last,
// and the purge that keeps young runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/user_state.h"
#include "journal/journal.h"
#include "queue_journal_fixture.h"

namespace {

using sorvane::journal::JournalEntry;
using sorvane::journal::JournalFile;
using support::QueueDrive;
using tools_test::QueueJournalTest;
using tools_test::QueueScene;

const std::string kQueue = QueueDrive::kQueue;
const std::string kWait = QueueDrive::kWait;
const std::string kErrors = QueueDrive::kErrors;
// The control file Job writes beside a data file; its DI line names the job's QIF file, and its
// length is the size a recycle line records for the control file.
const std::string kData = "Subject: A\r\n\r\nbody\r\n";  // as QueueScene::Job writes A
const std::string kControl = "JOB1 CONTROL LINE: 0 READY\r\nDI: QA.QIF\r\n";
const std::int64_t kControlSize = static_cast<std::int64_t>(kControl.size());

// A fixture with no members of its own; the TEST_F cases below reach Job, Queue, Recycling,
// Settings, RunIdOf, ReadJournal and drive_ through QueueJournalTest.
class SorvaneQueueJournal : public QueueJournalTest {};

// One file that a journal line should name. Role tells the data, control and qif files apart, and
// an empty "to" stands for a file that is deleted rather than moved.
struct ExpectedFile {
  std::string role, from, to;
  std::int64_t size;  // -1: unknown, as for a deleted file
};

// Takes the vector by value and returns it sorted by role, so the order in which the tool lists a
// line's files does not affect the comparison.
std::vector<JournalFile> ByRole(std::vector<JournalFile> files) {
  std::sort(files.begin(), files.end(),
            [](const JournalFile& a, const JournalFile& b) { return a.role < b.role; });
  return files;
}

// The files of a line against the expected ones, field by field; a size
// known goes with a last write of the last minutes.
void ExpectFiles(const std::vector<JournalFile>& got, std::vector<ExpectedFile> want,
                 std::int64_t now) {
  // Sorts the expected files the same way, so that after both sorts index i pairs the same role on
  // each side; this pairing relies on roles being unique within one line.
  std::sort(want.begin(), want.end(),
            [](const ExpectedFile& a, const ExpectedFile& b) { return a.role < b.role; });
  const std::vector<JournalFile> files = ByRole(got);
  // On a count mismatch the ASSERT returns from this void helper, so the loop never indexes past
  // the shorter vector.
  ASSERT_EQ(files.size(), want.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(want[i].role);
    EXPECT_EQ(files[i].role, want[i].role);
    EXPECT_EQ(files[i].from, want[i].from);
    EXPECT_EQ(files[i].to, want[i].to);
    EXPECT_EQ(files[i].size, want[i].size);
    // Only files with a known size carry a last write time to check. The window runs from 300 s
    // before the test's clock to 5 s after it: with now = 1000, any lastWrite in 701..1005 passes.
    if (want[i].size < 0) continue;
    EXPECT_GT(files[i].lastWrite, now - 300);
    EXPECT_LE(files[i].lastWrite, now + 5);
  }
}

TEST(SorvaneQueueJournalLines, EachActionWritesAStartedAndAnOutcomeLinePerJob) {
  const std::int64_t size = static_cast<std::int64_t>(kData.size());
  // DATE and RUN are placeholders that `real` swaps for the run's date and id once the run has
  // printed its id.
  const std::string recycled = "P:\\Recycle\\DATE\\RUN\\";
  const struct {
    std::string action;
    bool recycle;
    std::string folder;  // where A is, relative to the drive
    std::string journalAction;
    std::string report;  // "RUN" and "DATE" stand for the run's
    std::vector<ExpectedFile> planned, done;
  } cases[] = {
      {"hold", false, "Mercury/Queue", "hold", "moved to " + kWait + "\\a.qdf",
       {{"data", kQueue + "\\A.QDF", kWait + "\\a.qdf", size}},
       {{"data", kQueue + "\\A.QDF", kWait + "\\a.qdf", size}}},
      {"error", false, "Mercury/Queue/Wait", "error", "moved to " + kErrors + "\\a.qdf",
       {{"data", kWait + "\\A.QDF", kErrors + "\\a.qdf", size}},
       {{"data", kWait + "\\A.QDF", kErrors + "\\a.qdf", size}}},
      {"release", false, "Mercury/Queue/Errors", "release", "moved to " + kQueue + "\\a.qdf",
       {{"data", kErrors + "\\A.QDF", kQueue + "\\a.qdf", size}},
       {{"data", kErrors + "\\A.QDF", kQueue + "\\a.qdf", size}}},
      // Planned to its claim path, where a delete killed after claiming the
      // job leaves the data file.
      {"delete", false, "Mercury/Queue", "delete", "deleted",
       {{"data", kQueue + "\\A.QDF", kQueue + "\\A.QDF.deleting", -1},
        {"control", kQueue + "\\A.qcf", "", -1},
        {"qif", kQueue + "\\QA.QIF", "", -1}},
       {{"data", kQueue + "\\A.QDF", "", -1},
        {"control", kQueue + "\\A.qcf", "", -1},
        {"qif", kQueue + "\\QA.QIF", "", -1}}},
      {"delete", true, "Mercury/Queue", "recycle", "recycled to " + recycled + "A.QDF",
       {{"data", kQueue + "\\A.QDF", recycled + "A.QDF", size},
        {"control", kQueue + "\\A.QCF", recycled + "A.QCF", kControlSize},
        {"qif", kQueue + "\\QA.QIF", recycled + "QA.QIF", 8}},
       {{"data", kQueue + "\\A.QDF", recycled + "A.QDF", size},
        {"control", kQueue + "\\A.QCF", recycled + "A.QCF", kControlSize},
        {"qif", kQueue + "\\QA.QIF", recycled + "QA.QIF", 8}}},
  };
  // Each case builds a fresh scene, so the journal holds only this run's lines and exactly two
  // entries are expected.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.journalAction);
    QueueScene scene;
    // With recycling set, a delete moves the job's files into the recycle folder and is journalled
    // as "recycle"; without it the files are deleted.
    if (c.recycle) scene.Recycling();
    scene.Job(c.folder, "A", "QA.QIF");
    const std::string folder = "P:\\" + c.folder;
    // The journal's folder field and the command argument use backslashes, so the relative folder
    // of the case is converted before being passed.
    std::string queueFolder = folder;
    std::replace(queueFolder.begin(), queueFolder.end(), '/', '\\');
    // Taken before the run, so that the files' last write times fall inside the window ExpectFiles
    // checks.
    const std::int64_t now = QueueScene::Now();
    const scan_test::RunResult r = scene.Queue({c.action, "--all", queueFolder});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string run = QueueScene::RunIdOf(r.err);
    // A run id is 25 characters, as in 20261213T155201Z-00000000; its first eight digits give the
    // date, here 2026-12-13, from which the recycle folder name is built.
    ASSERT_EQ(run.size(), 25u) << r.err;
    const std::string date = run.substr(0, 4) + "-" + run.substr(4, 2) + "-" + run.substr(6, 2);

    // The run ids and dates the expected paths stand for.
    const auto real = [&](std::string text) {
      // Replaces every occurrence of each placeholder, searching again from the start of the text
      // after each replacement.
      for (const auto& [from, to] : {std::pair<std::string, std::string>{"RUN", run},
                                     {"DATE", date}})
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from))
          text.replace(at, from.size(), to);
      return text;
    };
    const auto realFiles = [&](std::vector<ExpectedFile> files) {
      for (ExpectedFile& f : files) f.to = real(f.to);
      return files;
    };
    // One report line per job: the action as typed, a tab, the data file's name, a tab, and what
    // happened to it.
    EXPECT_EQ(r.out, c.action + "\tA.QDF\t" + real(c.report) + "\n");

    const sorvane::journal::JournalRead read = QueueScene::ReadJournal();
    EXPECT_TRUE(read.listed);
    EXPECT_TRUE(read.skipped.empty());
    // One "started" line written before the job is touched and one "done" line after it, in that
    // order.
    ASSERT_EQ(read.entries.size(), 2u);
    const std::string outcomes[] = {"started", "done"};
    for (int i = 0; i < 2; ++i) {
      const JournalEntry& e = read.entries[i];
      SCOPED_TRACE(outcomes[i]);
      EXPECT_EQ(e.run, run);
      EXPECT_EQ(e.user, sorvane::platform::UserName());
      EXPECT_EQ(e.machine, sorvane::platform::MachineName());
      EXPECT_EQ(e.program, "sorvane-queue");
      EXPECT_EQ(e.action, c.journalAction);
      EXPECT_EQ(e.folder, queueFolder);
      EXPECT_EQ(e.job, "A.QDF");
      EXPECT_EQ(e.outcome, outcomes[i]);
      EXPECT_EQ(e.undoes, "");
      // The entry's time stamp must begin with the same date as the run id.
      EXPECT_EQ(e.time.substr(0, 10), date);
      // The started line carries the planned files and the done line the result. In a plain delete
      // these differ: the data file is planned to its .deleting claim path but done with an empty
      // destination.
      ExpectFiles(e.files, realFiles(i == 0 ? c.planned : c.done), now);
    }
  }
}

TEST_F(SorvaneQueueJournal, ADryRunKeepsNoJournal) {
  Job("Mercury/Queue", "A");
  // With --dry-run no run id is printed on stderr and no journal line is written.
  const scan_test::RunResult r = Queue({"hold", "--all", "--dry-run", kQueue});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(RunIdOf(r.err), "");
  EXPECT_TRUE(ReadJournal().entries.empty());
}

// The journal folder named by the settings lies under a file: it cannot be
// made, and nothing is touched; --journal-optional goes on without it.
TEST_F(SorvaneQueueJournal, AJournalThatCannotBeMadeStopsTheRunBeforeAnyJob) {
  // A plain file named blocker sits where the journal folder's parent must go, so the folder
  // cannot be created.
  drive_.Write("blocker", "a file where a folder would go");
  Settings("[Journal]\nFolder = P:\\blocker\\journal\n");
  Job("Mercury/Queue", "A");
  Job("Mercury/Queue", "B");
  // Both a move and a delete must fail with exit 1 and leave all four queue files in place.
  for (const std::string action : {"hold", "delete"}) {
    SCOPED_TRACE(action);
    const scan_test::RunResult r = Queue({action, "--all", kQueue});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("sorvane-queue: the journal cannot be written: "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("; stopped before the first job\n"), std::string::npos) << r.err;
    EXPECT_EQ(drive_.List("Mercury/Queue"),
              (std::vector<std::string>{"A.QCF", "A.QDF", "B.QCF", "B.QDF"}));
  }
  // With --journal-optional the same run succeeds: both jobs are held, and Wait receives them
  // under lower-case names.
  const scan_test::RunResult r = Queue({"hold", "--all", "--journal-optional", kQueue});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(scan_test::Lines(r.out).size(), 2u);
  EXPECT_EQ(drive_.List("Mercury/Queue/Wait"), (std::vector<std::string>{"a.qdf", "b.qdf"}));
  const std::vector<std::string> err = scan_test::Lines(r.err);
  ASSERT_EQ(err.size(), 2u) << r.err;  // the warning once, the summary
  EXPECT_NE(err[0].find("the journal cannot be written: "), std::string::npos) << err[0];
  EXPECT_NE(err[0].find("going on without it"), std::string::npos) << err[0];
}

TEST_F(SorvaneQueueJournal, ARecycledJobComesBackWholeWithUndo) {
  Recycling();
  Job("Mercury/Queue", "A", "QA.QIF");
  Job("Mercury/Queue", "B", "QB.QIF");
  // The subject pattern is a regular expression anchored to match only job A, so B's three files
  // stay where they are.
  const scan_test::RunResult del = Queue({"delete", "--subject", "^A$", kQueue});
  ASSERT_EQ(del.exitCode, 0) << del.err;
  const std::string run = RunIdOf(del.err);
  EXPECT_EQ(drive_.List("Mercury/Queue"),
            (std::vector<std::string>{"B.QCF", "B.QDF", "QB.QIF"}));

  // A dry undo reports "would move back" and restores nothing; the queue still lists only B's
  // three files.
  const scan_test::RunResult dry = Queue({"undo", run, "--dry-run"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(dry.out, "undo\tA.QDF\twould move back to " + kQueue + "\\A.QDF\n");
  EXPECT_EQ(drive_.List("Mercury/Queue").size(), 3u);

  const scan_test::RunResult undo = Queue({"undo", run});
  EXPECT_EQ(undo.exitCode, 0) << undo.err;
  EXPECT_EQ(undo.out, "undo\tA.QDF\tmoved back to " + kQueue + "\\A.QDF\n");
  // The summary counts every outcome class an undo can report, even those with zero jobs.
  EXPECT_NE(undo.err.find("sorvane-queue: undo: 1 moved back, 0 gone, 0 changed since, 0 failed\n"),
            std::string::npos) << undo.err;
  EXPECT_EQ(drive_.Read("Mercury/Queue/A.QDF"), kData);
  EXPECT_EQ(drive_.Read("Mercury/Queue/A.QCF"), kControl);
  // Restoring the data, control and QIF files byte for byte is what "back whole" means here.
  EXPECT_EQ(drive_.Read("Mercury/Queue/QA.QIF"), "QIF of A");

  // The undo's own lines name the run it undid.
  const std::string undoRun = RunIdOf(undo.err);
  // Reads only the lines of the undo's own run; entries[1] is the outcome line, which follows the
  // started line.
  const sorvane::journal::JournalRead read = ReadJournal(undoRun);
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[1].action, "undo");
  EXPECT_EQ(read.entries[1].outcome, "moved back");
  EXPECT_EQ(read.entries[1].undoes, run);
}

// The file where the run left it was written since: left alone. A name the
// server took meanwhile is never replaced: a moved job comes back under a
// collision name, a recycled one does not come back.
TEST_F(SorvaneQueueJournal, UndoRefusesAChangedFileAndNeverReplacesATakenName) {
  Recycling();
  Job("Mercury/Queue", "A", "QA.QIF");
  Job("Mercury/Queue", "B", "QB.QIF");
  Job("Mercury/Queue", "C", "QC.QIF");
  // Two runs against the same queue: a hold of A and B, then a recycling delete of C. Each run's
  // id is kept for its own undo.
  const std::string holdRun = RunIdOf(Queue({"hold", "--subject", "^[AB]$", kQueue}).err);
  const std::string deleteRun = RunIdOf(Queue({"delete", "--subject", "^C$", kQueue}).err);
  ASSERT_FALSE(holdRun.empty());
  ASSERT_FALSE(deleteRun.empty());

  // Three interferences follow: A's held copy is rewritten, B's original name is reused by a new
  // job, and C's control file name is taken.
  drive_.Write("Mercury/Queue/Wait/a.qdf", "Subject: A, rewritten by the server\r\n\r\n");
  drive_.Write("Mercury/Queue/B.QDF", "a new job the server wrote");
  drive_.Write("Mercury/Queue/C.QCF", "a new control file");

  const scan_test::RunResult held = Queue({"undo", holdRun});
  // Exit 1 because at least one job could not be brought back as it was.
  EXPECT_EQ(held.exitCode, 1);
  const std::vector<std::string> lines = scan_test::Lines(held.out);
  ASSERT_EQ(lines.size(), 2u) << held.out;
  // rfind with position 0 is a prefix test: B returns under a name beginning with "~" in the
  // queue, not under B.QDF.
  EXPECT_EQ(lines[0].rfind("undo\tB.QDF\tmoved back to " + kQueue + "\\~", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "undo\tA.QDF\tchanged since");
  EXPECT_EQ(drive_.Read("Mercury/Queue/B.QDF"), "a new job the server wrote");
  EXPECT_EQ(drive_.Read("Mercury/Queue/Wait/a.qdf"), "Subject: A, rewritten by the server\r\n\r\n");

  const scan_test::RunResult recycled = Queue({"undo", deleteRun});
  EXPECT_EQ(recycled.exitCode, 1);
  // Because C.QCF is taken, none of C's recycled files comes back: neither the data file nor the
  // QIF file appears, and the new control file stays as written.
  EXPECT_EQ(recycled.out.rfind("undo\tC.QDF\tfailed: ", 0), 0u) << recycled.out;
  EXPECT_EQ(drive_.Read("Mercury/Queue/C.QCF"), "a new control file");
  EXPECT_FALSE(drive_.Exists("Mercury/Queue/C.QDF"));
  EXPECT_FALSE(drive_.Exists("Mercury/Queue/QC.QIF"));
}

TEST_F(SorvaneQueueJournal, UndoLastTakesTheNewestRunNotUndoneYet) {
  Job("Mercury/Queue", "A");
  Job("Mercury/Queue", "B");
  ASSERT_EQ(Queue({"hold", "--subject", "^A$", kQueue}).exitCode, 0);
  ASSERT_EQ(Queue({"hold", "--subject", "^B$", kQueue}).exitCode, 0);

  // The newest run, the hold of B, is undone first. The next --last skips it as already undone and
  // takes the hold of A.
  const scan_test::RunResult first = Queue({"undo", "--last"});
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, "undo\tB.QDF\tmoved back to " + kQueue + "\\B.QDF\n");
  const scan_test::RunResult second = Queue({"undo", "--last"});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.out, "undo\tA.QDF\tmoved back to " + kQueue + "\\A.QDF\n");
  // Once every run has been undone, --last finds nothing, prints no report line and exits 1.
  const scan_test::RunResult none = Queue({"undo", "--last"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("to undo in the journal"), std::string::npos) << none.err;
  EXPECT_EQ(drive_.List("Mercury/Queue"),
            (std::vector<std::string>{"A.QCF", "A.QDF", "B.QCF", "B.QDF"}));
}

TEST_F(SorvaneQueueJournal, UndoOfARunNotInTheJournalAndUsageErrors) {
  // A well-formed run id that no journal line carries gives exit 1, not a usage error.
  const scan_test::RunResult missing = Queue({"undo", "20261213T155201Z-00000000"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("no run 20261213T155201Z-00000000 in the journal"),
            std::string::npos) << missing.err;
  // Each argument list must be refused as a usage error, with exit 2 and no report lines: undo
  // without a run, --last together with a run, two runs, a value on --dry-run, --all with undo,
  // and purge-recycle with no age, an age it cannot read, or a folder argument.
  const std::vector<std::vector<std::string>> usage = {
      {"undo"},
      {"undo", "--last", "RUN"},
      {"undo", "RUN", "OTHER"},
      {"undo", "--dry-run=yes", "RUN"},
      {"undo", "--all", "RUN"},
      {"hold", "undo"},
      {"purge-recycle"},
      {"purge-recycle", "--older-than", "7 days"},
      {"purge-recycle", "--older-than=7d", "P:\\Mercury\\Queue"},
  };
  for (const auto& args : usage) {
    // Several lists end in "RUN", so the trace alone does not always tell which list failed.
    SCOPED_TRACE(args.back());
    const scan_test::RunResult r = Queue(args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(SorvaneQueueJournal, PurgeRecycleKeepsYoungRunsAndEmptiesOldOnes) {
  // Before Recycling() no recycle folder is configured, so purge-recycle is refused with exit 2.
  const scan_test::RunResult unset = Queue({"purge-recycle", "--older-than", "1d"});
  EXPECT_EQ(unset.exitCode, 2);
  EXPECT_NE(unset.err.find("no recycle folder is set"), std::string::npos) << unset.err;

  Recycling();
  Job("Mercury/Queue", "A", "QA.QIF");
  const std::string run = RunIdOf(Queue({"delete", "--all", kQueue}).err);
  ASSERT_FALSE(run.empty());
  // The recycle folder for a run is Recycle/yyyy-mm-dd/<run id>, with the date taken from the run
  // id's first eight digits.
  const std::string young = "Recycle/" + run.substr(0, 4) + "-" + run.substr(4, 2) + "-" +
                            run.substr(6, 2) + "/" + run;
  // A run folder dated 2020-01-02 is far older than one day, so it is the one the purge must
  // empty.
  const std::string old = "Recycle/2020-01-02/20200102T030405Z-0a1b2c3d";
  drive_.Write(old + "/OLD.QDF", "old");
  drive_.Write(old + "/OLD.QCF", "old");

  // The dry run leaves the old run's files in place.
  const scan_test::RunResult dry = Queue({"purge-recycle", "--older-than", "1d", "--dry-run"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_TRUE(drive_.Exists(old + "/OLD.QDF"));

  const scan_test::RunResult r = Queue({"purge-recycle", "--older-than=1d"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Each deleted file is reported with its full path and the word "deleted".
  EXPECT_NE(r.out.find("purge-recycle\tP:\\Recycle\\2020-01-02\\20200102T030405Z-0a1b2c3d\\OLD.QDF"
                       "\tdeleted\n"),
            std::string::npos) << r.out;
  // The run made a moment ago is younger than one day, so its id must not appear anywhere in the
  // output.
  EXPECT_EQ(r.out.find(run), std::string::npos) << r.out;
  EXPECT_FALSE(drive_.Exists(old + "/OLD.QDF"));
  // The old run's folder is removed, not just emptied.
  EXPECT_FALSE(drive_.Exists(old));
  EXPECT_EQ(drive_.List(young), (std::vector<std::string>{"A.QCF", "A.QDF", "QA.QIF"}));
}

TEST_F(SorvaneQueueJournal, DeleteLeftoversJournalsEachFile) {
  // A control file with no data file beside it is a leftover, the case delete-leftovers handles.
  drive_.Write("Mercury/Queue/X.QCF", "JOB1 CONTROL LINE: 0 READY\r\n");  // no data file
  const scan_test::RunResult r = Queue({"delete-leftovers", kQueue});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "delete-leftovers\t" + kQueue + "\\X.QCF\tdeleted\n");
  const sorvane::journal::JournalRead read = ReadJournal(RunIdOf(r.err));
  ASSERT_EQ(read.entries.size(), 2u);
  const std::string outcomes[] = {"started", "done"};
  for (int i = 0; i < 2; ++i) {
    const JournalEntry& e = read.entries[i];
    EXPECT_EQ(e.action, "delete-leftovers");
    EXPECT_EQ(e.job, "X.QCF");
    EXPECT_EQ(e.outcome, outcomes[i]);
    ASSERT_EQ(e.files.size(), 1u);
    // A leftover is journalled as a single file with the role "file" and an empty destination,
    // both before and after it is deleted.
    EXPECT_EQ(e.files[0].role, "file");
    EXPECT_EQ(e.files[0].from, kQueue + "\\X.QCF");
    EXPECT_EQ(e.files[0].to, "");
  }
  EXPECT_FALSE(drive_.Exists("Mercury/Queue/X.QCF"));
}

}  // namespace
