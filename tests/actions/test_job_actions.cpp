// The folders sorvane-queue accepts, and the words of its summary.
#include "actions/job_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "actions/job_journal.h"
#include "platform/file_services.h"
#include "journal/journal.h"
#include "journal/run_journal.h"
#include "queue_files.h"
#include "temp_drive.h"

namespace {

namespace s = sorvane::actions;
using support::QueueDrive;

// Each case gives BrowsedFolders a path; an accepted one must split into a root, a queue subfolder
// starting with a backslash, and the queue folder.
TEST(JobActions, OnlyTheThreeBrowsedFoldersAreQueueFolders) {
  const struct {
    const char* folder;
    bool ok;
    // Names match regardless of case but come back in the path's own spelling:
    // "p:\\mercury\\QUEUE\\wait" gives root "p:\\mercury" and subfolder "\\QUEUE".
    const char* root;
    const char* subfolder;
    // queueFolder is the browsed folder itself with a trailing backslash dropped, so for Wait or
    // Errors it is that folder, not the queue above it.
    const char* queueFolder;
  } cases[] = {
      {"P:\\Mercury\\Queue", true, "P:\\Mercury", "\\Queue", "P:\\Mercury\\Queue"},
      {"P:\\Mercury\\Queue\\", true, "P:\\Mercury", "\\Queue", "P:\\Mercury\\Queue"},
      {"p:\\mercury\\QUEUE\\wait", true, "p:\\mercury", "\\QUEUE", "p:\\mercury\\QUEUE\\wait"},
      {"P:\\Mercury\\Queue\\Errors", true, "P:\\Mercury", "\\Queue", "P:\\Mercury\\Queue\\Errors"},
      {"P:\\Queue", true, "P:", "\\Queue", "P:\\Queue"},
      {"P:\\Mercury", false, "", "", ""},
      {"P:\\Mercury\\Queue\\Other", false, "", "", ""},
      {"P:\\Mercury\\Wait", false, "", "", ""},
      {"P:\\Mercury\\Queue\\Wait\\Errors", false, "", "", ""},
      {"P:\\Mercury\\Queue\\Wait\\Queue", true, "P:\\Mercury\\Queue\\Wait", "\\Queue",
       "P:\\Mercury\\Queue\\Wait\\Queue"},
      {"\\Queue", false, "", "", ""},
      {"Queue", false, "", "", ""},
      {"P:/Mercury/Queue", false, "", "", ""},
      {"", false, "", "", ""},
  };
  // The cases show the rules: the path ends in Queue, Queue\\Wait or Queue\\Errors, has a root
  // before Queue, and uses backslashes; Queue\\Wait\\Queue is read from its last Queue.
  for (const auto& c : cases) {
    // The trace names the folder in any failing assertion; an ASSERT ends the whole test at the
    // first wrong acceptance.
    SCOPED_TRACE(c.folder);
    const auto folders = s::BrowsedFolders(c.folder);
    ASSERT_EQ(folders.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(folders->RootFolder, c.root);
    EXPECT_EQ(folders->QueueSubfolder, c.subfolder);
    EXPECT_EQ(folders->QueueFolder, c.queueFolder);
  }
}

// Each accepted name must come back unchanged from NameOf.
TEST(JobActions, ActionsByName) {
  for (const char* name : {"hold", "release", "error", "delete"}) {
    const auto action = s::JobActionNamed(name);
    ASSERT_TRUE(action) << name;
    EXPECT_EQ(s::NameOf(*action), name);
  }
  // Lookup is exact: a capital, a plural, an empty name or an unknown verb gives no action.
  for (const char* name : {"Hold", "errors", "", "move"}) EXPECT_FALSE(s::JobActionNamed(name));
}

// A move is refused only when the browsed folder is already the action's target: release and the
// queue, hold and Wait, error and Errors; a delete never is, and case and a trailing backslash do
// not matter.
TEST(JobActions, OnlyAMoveIntoItsOwnFolderIsRefused) {
  const struct {
    const char* folder;
    s::JobAction action;
    bool own;
  } cases[] = {
      {"P:\\Mercury\\Queue", s::JobAction::kRelease, true},
      {"p:\\mercury\\QUEUE\\", s::JobAction::kRelease, true},
      {"P:\\Mercury\\Queue", s::JobAction::kHold, false},
      {"P:\\Mercury\\Queue", s::JobAction::kDelete, false},
      {"P:\\Mercury\\Queue\\wait", s::JobAction::kHold, true},
      {"P:\\Mercury\\Queue\\Wait\\", s::JobAction::kHold, true},
      {"P:\\Mercury\\Queue\\Wait", s::JobAction::kRelease, false},
      {"P:\\Mercury\\Queue\\Wait", s::JobAction::kError, false},
      {"P:\\Mercury\\Queue\\ERRORS", s::JobAction::kError, true},
      {"P:\\Mercury\\Queue\\Errors", s::JobAction::kDelete, false},
      {"P:\\Mercury\\Queue\\Errors", s::JobAction::kRelease, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + std::string(s::NameOf(c.action)));
    const auto folders = s::BrowsedFolders(c.folder);
    ASSERT_TRUE(folders);
    EXPECT_EQ(s::MovesIntoItsOwnFolder(c.action, *folders), c.own);
  }
}

// Releasing a job while browsing the queue itself fails the same way in a change run and a dry
// run, naming the folder it is already in.
TEST(JobActions, AJobAlreadyWhereTheMoveTakesItIsNotDone) {
  QueueDrive drive;
  drive.Write("Mercury/Queue/A.QDF", "Subject: a\r\n\r\n");
  const auto folders = s::BrowsedFolders(QueueDrive::kQueue);
  ASSERT_TRUE(folders);
  for (auto mode : {sorvane::queue::RunMode::kChange, sorvane::queue::RunMode::kDryRun}) {
    const s::ActionOutcome got = s::ActOnJob(s::JobAction::kRelease, *folders, "A.QDF", "",
                                             sorvane::platform::RealFileServices(), mode);
    EXPECT_EQ(got.status, s::ActionStatus::kFailed);
    EXPECT_EQ(got.text, "failed: already in P:\\Mercury\\Queue");
  }
  // Read after both modes: neither moved nor rewrote the file.
  EXPECT_EQ(drive.Read("Mercury/Queue/A.QDF"), "Subject: a\r\n\r\n");
}

// Count sorts each status into its count; done and gone alone keep AllWell true.
TEST(JobActions, TheTallyAndItsSummaryLine) {
  s::ActionTally tally;
  for (s::ActionStatus st : {s::ActionStatus::kDone, s::ActionStatus::kDone,
                             s::ActionStatus::kGone})
    tally.Count(st);
  EXPECT_TRUE(tally.AllWell());
  // The summary always lists done, gone and failed, even at zero, and refused only when nonzero; a
  // dry run is marked in parentheses after the action name.
  EXPECT_EQ(s::SummaryLine(s::JobAction::kHold, tally, sorvane::queue::RunMode::kChange),
            "hold: 2 done, 1 gone, 0 failed");
  // refused is a plain field set directly, not counted through Count; any refusal clears AllWell.
  tally.refused = 2;
  EXPECT_FALSE(tally.AllWell());
  // Reset so the next check sees a failure alone.
  tally.refused = 0;
  tally.Count(s::ActionStatus::kFailed);
  EXPECT_FALSE(tally.AllWell());
  tally.refused = 1;
  EXPECT_EQ(s::SummaryLine(s::JobAction::kDelete, tally, sorvane::queue::RunMode::kDryRun),
            "delete (dry run): 2 done, 1 gone, 1 failed, 1 refused");
}

// With goneFails set, a counted gone job clears AllWell; a tally that saw only done jobs stays
// well whatever the flag.
TEST(JobActions, AGoneJobFailsOnlyARunOnNamedJobs) {
  s::ActionTally tally;
  tally.Count(s::ActionStatus::kDone);
  tally.Count(s::ActionStatus::kGone);
  EXPECT_TRUE(tally.AllWell());
  tally.goneFails = true;
  EXPECT_FALSE(tally.AllWell());
  s::ActionTally named;
  named.goneFails = true;
  named.Count(s::ActionStatus::kDone);
  EXPECT_TRUE(named.AllWell());
}

// A run tells of each job what ActOnJob tells of it alone: hold and error
// into their folders (a job whose name is taken there under a collision
// name),
// a job that left is gone, a name that leaves the folder is refused, and a
// delete takes the data, control and QIF files.
TEST(JobActions, ARunActsOnEachJobAsActOnJobDoes) {
  using sorvane::queue::RunMode;
  // Each step is checked twice, through an ActionRun and through ActOnJob alone, on a fresh drive
  // each pass, and both must give the same status and text.
  auto& real = sorvane::platform::RealFileServices();
  struct Step {
    s::JobAction action;
    const char* job;
    const char* qif;
    s::ActionStatus status;
    const char* text;  // "" for a collision name (checked by its start)
  };
  // A.QDF moves as a.qdf: the target name is lowercased, as the texts and the later Reads show;
  // the two GONE.QDF steps name a file never written.
  const Step steps[] = {
      {s::JobAction::kHold, "A.QDF", "", s::ActionStatus::kDone,
       "moved to P:\\Mercury\\Queue\\Wait\\a.qdf"},
      {s::JobAction::kHold, "X.QDF", "", s::ActionStatus::kDone, ""},
      {s::JobAction::kHold, "GONE.QDF", "", s::ActionStatus::kGone, "gone"},
      {s::JobAction::kHold, "..", "", s::ActionStatus::kFailed,
       "failed: not a plain data file name"},
      {s::JobAction::kError, "B.QDF", "", s::ActionStatus::kDone,
       "moved to P:\\Mercury\\Queue\\Errors\\b.qdf"},
      {s::JobAction::kDelete, "C.QDF", "C.QIF", s::ActionStatus::kDone, "deleted"},
      {s::JobAction::kDelete, "GONE.QDF", "", s::ActionStatus::kGone, "gone"},
  };
  // true uses the runs, false calls ActOnJob; the QueueDrive made inside the loop gives each pass
  // its own files.
  for (const bool asRun : {true, false}) {
    QueueDrive drive;
    for (const char* name : {"A.QDF", "X.QDF", "B.QDF", "C.QDF", "C.QCF", "C.QIF"})
      drive.Write(std::string("Mercury/Queue/") + name, name);
    // Another job already holds X.QDF in Wait, so the hold of X.QDF must go under a collision
    // name.
    drive.Write("Mercury/Queue/Wait/X.QDF", "there");
    const auto folders = s::BrowsedFolders(QueueDrive::kQueue);
    ASSERT_TRUE(folders);
    std::optional<s::ActionRun> hold, error, remove;
    hold.emplace(s::JobAction::kHold, *folders, real, RunMode::kChange);
    error.emplace(s::JobAction::kError, *folders, real, RunMode::kChange);
    remove.emplace(s::JobAction::kDelete, *folders, real, RunMode::kChange);
    // Three runs, one per action, all in change mode; each step picks the one for its action.
    for (const Step& st : steps) {
      s::ActionRun& run = st.action == s::JobAction::kHold    ? *hold
                          : st.action == s::JobAction::kError ? *error
                                                              : *remove;
      const s::ActionOutcome got = asRun ? run.Act(st.job, st.qif)
                                         : s::ActOnJob(st.action, *folders, st.job, st.qif, real,
                                                       RunMode::kChange);
      EXPECT_EQ(got.status, st.status) << st.job << (asRun ? " run" : " alone");
      // An empty expected text stands for a collision name, checked only by its start.
      if (*st.text != '\0') {
        EXPECT_EQ(got.text, st.text) << st.job;
      } else {
        // rfind from position 0 is a starts-with test: it returns 0 only when the text begins with
        // the prefix, else npos.
        EXPECT_EQ(got.text.rfind("moved to P:\\Mercury\\Queue\\Wait\\~col", 0), 0u) << got.text;
      }
    }
    // Moved files keep their bytes under lowercased names, and the file already in Wait keeps its
    // own.
    EXPECT_EQ(drive.Read("Mercury/Queue/Wait/a.qdf"), "A.QDF");
    EXPECT_EQ(drive.Read("Mercury/Queue/Errors/b.qdf"), "B.QDF");
    EXPECT_EQ(drive.Read("Mercury/Queue/Wait/X.QDF"), "there");
    // C.QCF, never named in a step, leaves with the delete of C.QDF; A and X left the queue for
    // Wait.
    for (const char* gone : {"C.QDF", "C.QCF", "C.QIF", "A.QDF", "X.QDF"})
      EXPECT_FALSE(std::filesystem::exists(drive.Native(std::string("Mercury/Queue/") + gone)))
          << gone;
  }
}

// A journal whose lines cannot be written (its writer never opened): a
// required one leaves the job untouched and says why; an optional one says
// why once, is dropped, and every job is acted on.
TEST(JobActions, AJournalThatCannotWriteStopsARequiredRunOnly) {
  using sorvane::queue::RunMode;
  auto& real = sorvane::platform::RealFileServices();
  // Both needs act on the same two jobs; only the optional pass goes on to B.QDF.
  for (const auto need : {s::JournalNeed::kRequired, s::JournalNeed::kOptional}) {
    const bool required = need == s::JournalNeed::kRequired;
    SCOPED_TRACE(required ? "required" : "optional");
    QueueDrive drive;
    drive.Write("Mercury/Queue/A.QDF", "a");
    drive.Write("Mercury/Queue/B.QDF", "b");
    const auto folders = s::BrowsedFolders(QueueDrive::kQueue);
    ASSERT_TRUE(folders);
    // Never opened, so every line RunJournal tries to write through it fails.
    sorvane::journal::JournalWriter unopened;
    sorvane::journal::RunJournal run(&unopened, "test", "hold", folders->QueueFolder);
    s::JobJournal journal(&run, need);
    s::ActionRun hold(s::JobAction::kHold, *folders, real, RunMode::kChange, {&journal, ""});

    const s::ActionOutcome a = hold.Act("A.QDF", "");
    // Both needs report journalFault on the first job.
    EXPECT_NE(a.journalFault, "");
    // Required: the job stays in the queue untouched; optional: the hold goes ahead.
    EXPECT_EQ(a.status, required ? s::ActionStatus::kNotTouched : s::ActionStatus::kDone);
    EXPECT_EQ(drive.Exists("Mercury/Queue/A.QDF"), required);
    // Kept() stays true only for the required journal; the optional one is dropped after its first
    // failure.
    EXPECT_EQ(journal.Kept(), required);
    if (required) continue;
    const s::ActionOutcome b = hold.Act("B.QDF", "");
    EXPECT_EQ(b.status, s::ActionStatus::kDone);
    // Once dropped, the journal reports nothing more for later jobs.
    EXPECT_EQ(b.journalFault, "");
    // Both jobs end in Wait under lowercased names.
    EXPECT_EQ(drive.List("Mercury/Queue/Wait"), (std::vector<std::string>{"a.qdf", "b.qdf"}));
  }
}

// A hold into a name taken in the wait queue goes under a collision name:
// the journal names that path in a "started" line before the rename, so an
// undo after a kill looks exactly where the file went, never at the name
// another file holds.
TEST(JobActions, AMoveUnderACollisionNameJournalsItsRealTargetFirst) {
  using sorvane::queue::RunMode;
  auto& real = sorvane::platform::RealFileServices();
  QueueDrive drive;
  // The journal goes on a second temporary drive, T:, apart from the queue drive.
  support::TempDrive journalFolder('T');
  drive.Write("Mercury/Queue/A.QDF", "mine");
  // Wait already holds a.qdf, the lowercased name the hold would give A.QDF.
  drive.Write("Mercury/Queue/Wait/a.qdf", "another job");
  const auto folders = s::BrowsedFolders(QueueDrive::kQueue);
  ASSERT_TRUE(folders);
  sorvane::journal::JournalWriter writer;
  std::string why;
  // The test stops here with the reason Open wrote into why.
  ASSERT_TRUE(writer.Open("T:\\journal", "test", why)) << why;
  sorvane::journal::RunJournal run(&writer, "test", "hold", folders->QueueFolder);
  s::JobJournal journal(&run, s::JournalNeed::kRequired);
  s::ActionRun hold(s::JobAction::kHold, *folders, real, RunMode::kChange, {&journal, ""});

  const s::ActionOutcome a = hold.Act("A.QDF", "");
  ASSERT_EQ(a.status, s::ActionStatus::kDone) << a.text;

  const sorvane::journal::JournalRead read =
      sorvane::journal::ReadJournal("T:\\journal", {}, real);
  // One job gives three entries: started for the plain name, started again for the collision name,
  // then done.
  ASSERT_EQ(read.entries.size(), 3u);
  const std::string wait = std::string(QueueDrive::kWait) + "\\";
  EXPECT_EQ(read.entries[0].outcome, "started");
  EXPECT_EQ(read.entries[0].files.at(0).to, wait + "a.qdf");
  EXPECT_EQ(read.entries[1].outcome, "started");
  const std::string target = read.entries[1].files.at(0).to;
  EXPECT_EQ(target.rfind(wait + "~col", 0), 0u) << target;
  // 4 is the byte count of "mine", the moved file's content.
  EXPECT_EQ(read.entries[1].files.at(0).size, 4);
  EXPECT_EQ(read.entries[2].outcome, "done");
  // The done entry and the outcome text both name the collision path the second started line
  // recorded.
  EXPECT_EQ(read.entries[2].files.at(0).to, target);
  EXPECT_EQ(a.text, "moved to " + target);
  // The other job's file under the plain name is untouched.
  EXPECT_EQ(drive.Read("Mercury/Queue/Wait/a.qdf"), "another job");
}

}  // namespace
