// The one undo run over a real temporary drive: which run and which jobs a
// journal (any line of which may be forged) lets it undo, and what it does
// to the files.
#include "actions/undo_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/job_journal.h"
#include "platform/file_services.h"
#include "journal/journal.h"
#include "queue_files.h"

namespace {

namespace a = sorvane::actions;
namespace p = sorvane::platform;
namespace q = sorvane::queue;
namespace jr = sorvane::journal;
using Seal = jr::JournalEntry::Seal;
using support::QueueDrive;

const std::string kRun = "20261213T155201Z-1a2b3c4d";
const std::string kQ = QueueDrive::kQueue;
const std::string kW = QueueDrive::kWait;

jr::JournalFile Moved(const std::string& from, const std::string& to) {
  return {"data", from, to, -1, -1};
}

jr::JournalEntry Line(const std::string& job, std::vector<jr::JournalFile> files,
                     const std::string& time = "2026-12-13T15:52:01.123Z",
                     Seal seal = Seal::kNone) {
  jr::JournalEntry e;
  e.time = time;
  e.run = kRun;
  e.user = "ann";
  e.machine = "MAIL1";
  e.program = "sorvane-queue";
  e.action = "hold";
  e.folder = kQ;
  e.job = job;
  e.files = std::move(files);
  e.outcome = "done";
  e.seal = seal;
  return e;
}

jr::JournalEntry UndoLine(const std::string& job, const std::string& outcome,
                         Seal seal = Seal::kNone) {
  jr::JournalEntry e = Line(job, {}, "2026-12-13T16:00:00.000Z", seal);
  e.run = "20261213T160000Z-00000001";
  e.action = "undo";
  e.outcome = outcome;
  e.undoes = kRun;
  return e;
}

a::UndoRequest Named(const std::string& run = kRun) {
  a::UndoRequest r;
  r.run = run;
  return r;
}

a::UndoRequest Last(const std::string& key) {
  a::UndoRequest r;
  r.last = true;
  r.user = "ann";
  r.machine = "MAIL1";
  r.key = key;
  return r;
}

// Runs the plan to its end with no journal kept.
a::UndoTally RunPlan(const a::UndoPlan& plan) {
  a::JobJournal none(nullptr, a::JournalNeed::kRequired);
  a::UndoRun run(plan, none, p::RealFileServices(), q::RunMode::kChange);
  while (!run.Done()) EXPECT_TRUE(run.Next().touched);
  return run.Tally();
}

// Lines naming paths outside the run's queue folders and recycle run folder
// are refused and touch nothing; the run's other job still comes back.
TEST(UndoRun, RefusesEveryPathOutsideTheRunsFolders) {
  const struct {
    const char* what;
    std::string from, to;
    const char* action;
  } cases[] = {
      {"an outside file moved in", kQ + "\\INJECT01.QDF", "P:\\Elsewhere\\secret.txt", "hold"},
      {"a queue file moved out", "P:\\Elsewhere\\stolen.qdf", kW + "\\victim.qdf", "hold"},
      {"another root's queue", "P:\\Other\\Queue\\INJECT01.QDF", kW + "\\victim.qdf", "hold"},
      {"a subfolder of the queue", kQ + "\\Sub\\A.QDF", kW + "\\victim.qdf", "hold"},
      {"a recycle outside the run folder", kQ + "\\INJECT01.QDF", "P:\\Elsewhere\\secret.txt",
       "recycle"},
      {"a move into the recycle folder", kQ + "\\INJECT01.QDF",
       "P:\\Recycle\\2026-12-13\\" + kRun + "\\secret.txt", "hold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QueueDrive drive;
    drive.Write("Elsewhere\\secret.txt", "secret");
    drive.Write("Mercury\\Queue\\Wait\\victim.qdf", "victim");
    drive.Write("Mercury\\Queue\\Wait\\ab.qdf", "ab");
    jr::JournalEntry forged = Line("INJECT01.QDF", {Moved(c.from, c.to)});
    forged.action = c.action;
    const std::vector<jr::JournalEntry> journal = {
        Line("AB.QDF", {Moved(kQ + "\\AB.QDF", kW + "\\ab.qdf")}), forged};
    a::UndoRequest request = Named();
    request.recycleRoot = "P:\\Recycle";
    const a::UndoPlan plan = a::PlanUndo(journal, request);
    ASSERT_EQ(plan.entries.size(), 2u);
    const a::UndoTally tally = RunPlan(plan);
    EXPECT_EQ(tally.refused, 1);
    EXPECT_EQ(tally.movedBack, 1);
    ASSERT_EQ(tally.notMovedBack.size(), 1u);
    EXPECT_NE(tally.notMovedBack[0].find("outside the run's folders"), std::string::npos)
        << tally.notMovedBack[0];
    EXPECT_EQ(drive.Read("Elsewhere/secret.txt"), "secret");
    EXPECT_EQ(drive.Read("Mercury/Queue/Wait/victim.qdf"), "victim");
    EXPECT_FALSE(drive.Exists("Mercury/Queue/INJECT01.QDF"));
    EXPECT_FALSE(drive.Exists("Elsewhere/stolen.qdf"));
    EXPECT_EQ(drive.Read("Mercury/Queue/AB.QDF"), "ab");
  }
}

// A run whose folder is no queue folder at all undoes nothing.
TEST(UndoRun, ARunOnNoQueueFolderIsRefused) {
  QueueDrive drive;
  drive.Write("Elsewhere\\secret.txt", "secret");
  jr::JournalEntry e = Line("A.QDF", {Moved("P:\\Elsewhere\\A.QDF", "P:\\Elsewhere\\secret.txt")});
  e.folder = "P:\\Elsewhere";
  const a::UndoPlan plan = a::PlanUndo({e}, Named());
  EXPECT_FALSE(plan.scope.has_value());
  EXPECT_EQ(RunPlan(plan).refused, 1);
  EXPECT_EQ(drive.Read("Elsewhere/secret.txt"), "secret");
}

// A later line of the run for one of its jobs, not sealed with the key
// that sealed the run, cannot redirect that job; a line naming another
// folder, user or machine than the run's first is left out and named.
TEST(UndoRun, LinesThatDisagreeWithTheRunAreLeftOut) {
  QueueDrive drive;
  drive.Write("Mercury\\Queue\\Wait\\ab.qdf", "ab");
  drive.Write("Mercury\\Queue\\Wait\\other.qdf", "other");
  const jr::JournalEntry real = Line("AB.QDF", {Moved(kQ + "\\AB.QDF", kW + "\\ab.qdf")},
                                    "2026-12-13T15:52:01.123Z", Seal::kProven);
  const jr::JournalEntry redirect = Line("AB.QDF", {Moved(kQ + "\\AB.QDF", kW + "\\other.qdf")},
                                        "2026-12-13T15:52:02.000Z", Seal::kNone);
  jr::JournalEntry otherUser = Line("CD.QDF", {Moved(kQ + "\\CD.QDF", kW + "\\other.qdf")},
                                   "2026-12-13T15:52:03.000Z", Seal::kProven);
  otherUser.user = "mallory";
  const a::UndoPlan plan = a::PlanUndo({real, redirect, otherUser}, Named());
  ASSERT_EQ(plan.entries.size(), 1u);
  EXPECT_EQ(plan.entries[0].files[0].to, kW + "\\ab.qdf");
  EXPECT_EQ(plan.warnings.size(), 2u);
  RunPlan(plan);
  EXPECT_EQ(drive.Read("Mercury/Queue/AB.QDF"), "ab");
  EXPECT_EQ(drive.Read("Mercury/Queue/Wait/other.qdf"), "other");
}

// --last takes only a run sealed with this user's key: not a forged one
// of the future in this user's and machine's names, and a forged undo line
// does not hide the real run.
TEST(UndoRun, LastTakesOnlyARunSealedWithTheUsersKey) {
  const jr::JournalEntry real = Line("AB.QDF", {Moved(kQ + "\\AB.QDF", kW + "\\ab.qdf")},
                                    "2026-12-13T15:52:01.123Z", Seal::kProven);
  jr::JournalEntry future = Line("X.QDF", {Moved(kQ + "\\X.QDF", kW + "\\x.qdf")},
                                "2099-01-01T00:00:00.000Z", Seal::kNone);
  future.run = "20990101T000000Z-ffffffff";
  jr::JournalEntry forgedSeal = future;
  forgedSeal.run = "20990101T000000Z-eeeeeeee";
  forgedSeal.seal = Seal::kForged;
  const jr::JournalEntry hides = UndoLine("AB.QDF", "moved back", Seal::kNone);
  const a::UndoPlan plan = a::PlanUndo({real, future, forgedSeal, hides}, Last("k"));
  EXPECT_EQ(plan.run, kRun);
  EXPECT_TRUE(plan.undoneBy.empty());
  EXPECT_EQ(plan.entries.size(), 1u);
  EXPECT_EQ(plan.Description(),
            "run " + kRun + ": hold of 1 job in " + kQ + " at 2026-12-13T15:52:01.123Z by ann on MAIL1");

  // Without a key, by the names, with a warning; a forged seal never counts.
  const a::UndoPlan byName = a::PlanUndo({real, future, forgedSeal}, Last(""));
  EXPECT_EQ(byName.run, future.run);
  EXPECT_FALSE(byName.warnings.empty());
  // A run named but not sealed: undone by its name, with a warning.
  const a::UndoPlan named = a::PlanUndo({future}, Named(future.run));
  EXPECT_EQ(named.entries.size(), 1u);
  EXPECT_FALSE(named.warnings.empty());
}

// An undo that was stopped is finished by the next (--last takes the run
// again, without the jobs already back); one that finished is not done
// twice: "already undone by" its run.
TEST(UndoRun, AStoppedUndoIsFinishedAndAFinishedOneIsNotRepeated) {
  std::vector<jr::JournalEntry> journal;
  for (const char* job : {"A", "B", "C"}) {
    const std::string name = std::string(job) + ".QDF";
    journal.push_back(Line(name, {Moved(kQ + "\\" + name, kW + "\\" + name)},
                           "2026-12-13T15:52:01.123Z", Seal::kProven));
  }
  journal.push_back(UndoLine("C.QDF", "moved back", Seal::kProven));
  journal.push_back(UndoLine("B.QDF", "started", Seal::kProven));
  a::UndoPlan plan = a::PlanUndo(journal, Last("k"));
  EXPECT_EQ(plan.run, kRun);
  EXPECT_EQ(plan.jobs, 3u);
  ASSERT_EQ(plan.entries.size(), 2u);
  EXPECT_EQ(plan.entries[0].job, "B.QDF");
  EXPECT_EQ(plan.entries[1].job, "A.QDF");

  journal.push_back(UndoLine("B.QDF", "moved back", Seal::kProven));
  journal.push_back(UndoLine("A.QDF", "gone", Seal::kProven));
  plan = a::PlanUndo(journal, Named());
  EXPECT_TRUE(plan.entries.empty());
  EXPECT_EQ(plan.undoneBy, "20261213T160000Z-00000001");
  EXPECT_TRUE(a::PlanUndo(journal, Last("k")).run.empty());
}

// A killed final delete left its files claimed beside it: the undo puts
// them back exactly.
TEST(UndoRun, AClaimedDeleteIsPutBack) {
  QueueDrive drive;
  drive.Write("Mercury\\Queue\\AB.QDF.deleting", "data");
  jr::JournalEntry e =
      Line("AB.QDF", {{"data", kQ + "\\AB.QDF", kQ + "\\AB.QDF.deleting", 4, -1},
                      {"control", kQ + "\\AB.QCF", "", -1, -1}});
  e.action = "delete";
  e.outcome = "started";
  const a::UndoPlan plan = a::PlanUndo({e}, Named());
  ASSERT_EQ(plan.entries.size(), 1u);
  EXPECT_EQ(RunPlan(plan).movedBack, 1);
  EXPECT_EQ(drive.Read("Mercury/Queue/AB.QDF"), "data");
  EXPECT_FALSE(drive.Exists("Mercury/Queue/AB.QDF.deleting"));
}

}  // namespace
