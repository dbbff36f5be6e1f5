// Undo on a real temporary drive: a moved or recycled job comes back only
// when the file there is the one the run moved, and never over a file
// written since; and the journal's lines that an undo acts on.
#include "actions/job_undo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_services.h"
#include "platform/folders.h"
#include "actions/job_files.h"
#include "queue/job_ops.h"
#include "queue/job_recycle.h"
#include "queue_files.h"
#include "temp_drive.h"

namespace {

namespace p = sorvane::platform;
namespace q = sorvane::queue;
namespace jr = sorvane::journal;
namespace ac = sorvane::actions;
using q::RunMode;
using ac::UndoStatus;
using support::QueueDrive;

const std::string kQueue = QueueDrive::kQueue;
const std::string kRunFolder = "P:\\Recycle\\2026-12-13\\20261213T155201Z-1a2b3c4d";
const std::string kRunRel = "Recycle/2026-12-13/20261213T155201Z-1a2b3c4d/";

q::JobFolders Folders() { return {"P:\\Mercury", "\\Queue", kQueue}; }

// Writes job AB with a QIF name, so that a recycle has three files to move (data, control and
// QIF), and a second job CD that every support::Tree comparison also covers, so an undo that
// touched the wrong job would show up there.
void WriteJob(const QueueDrive& drive) {
  support::JobSpec ab = support::Job("AB");
  ab.qif = "AB000001.QIF";
  drive.Write(ab);
  // The spec's qif field only names the QIF file; the file itself, with its content, is written
  // here in the queue folder.
  drive.Write(QueueDrive::Queue() + "\\AB000001.QIF", "qif of AB");
  drive.Write(support::Job("CD"));
}

// The file at `to` as a journal line records it after the action.
jr::JournalFile Recorded(const std::string& role, const std::string& from, const std::string& to) {
  // Size and last write start at -1, the value a journal line holds for a file whose facts are not
  // known, as the FilesOfRecycle test shows for files that stayed; last write stays -1 when the
  // stat cannot tell it.
  jr::JournalFile f{role, from, to, -1, -1};
  p::PathFacts facts;
  // The stat must succeed, because the file should be at `to` right after the action; if it fails,
  // the action did not put the file where its result says.
  EXPECT_TRUE(p::RealFileServices().StatPath(to, facts)) << to;
  f.size = static_cast<std::int64_t>(facts.size);
  if (facts.lastWriteKnown) f.lastWrite = facts.lastWrite;
  return f;
}

jr::JournalEntry Line(const std::string& action, std::vector<jr::JournalFile> files,
                     const std::string& outcome) {
  jr::JournalEntry e;
  e.time = "2026-12-13T15:52:01.123Z";
  e.run = "20261213T155201Z-1a2b3c4d";
  e.user = "ann";
  e.machine = "MAIL1";
  e.program = "sorvane-queue";
  e.action = action;
  e.folder = kQueue;
  e.job = "AB.QDF";
  e.files = std::move(files);
  e.outcome = outcome;
  return e;
}

// Holds AB: its data file goes to Wait as "ab.qdf".
jr::JournalEntry Hold() {
  // Really moves AB's data file to Wait through the real file services, then records the file
  // where it landed with its real size and last write, so UndoEntry's check of that file passes
  // unless a test changes it afterwards.
  const q::MoveResult m =
      q::MoveJob(Folders(), q::TargetQueue::kWait, "AB.QDF", p::RealFileServices());
  EXPECT_EQ(m.outcome, q::MoveOutcome::kMoved);
  return Line("hold", {Recorded("data", m.from, m.to)}, "done");
}

// fs lets a test run the recycle itself through other file services; FilesOfRecycle always reads
// the facts through the real ones. RecycleJob gets no QIF name here, yet the recycle tests below
// expect AB000001.QIF among the files it moved.
jr::JournalEntry Recycle(p::FileServices& fs = p::RealFileServices()) {
  const q::RecycleResult r = q::RecycleJob(kQueue, "AB.QDF", "", kRunFolder, fs);
  // The line's outcome is the recycle's own wording from OutcomeOfRecycle; tests that need a
  // completed recycle assert it is "done".
  return Line("recycle", ac::FilesOfRecycle(r, p::RealFileServices()), q::OutcomeOfRecycle(r));
}

// Sets the last write of `relative` an hour later, as a rewrite would.
void Touch(const QueueDrive& drive, const std::string& relative) {
  namespace fs = std::filesystem;
  // Native turns the drive-relative name into the path on disk that std::filesystem needs.
  const fs::path path = drive.Native(relative);
  // Moving the last write an hour forward leaves the size as it is, so only the last-write check
  // can tell the file apart from the one the run moved; the full hour also beats any timestamp
  // resolution.
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::hours(1));
}

// Records every rename; refuses those whose source ends in `refused`.
class Renames : public p::ForwardingFileServices {
 public:
  // Wraps the real file services: every call but RenameNoReplace passes straight through, so the
  // drive really changes.
  explicit Renames(std::string refused = "")
      : ForwardingFileServices(p::RealFileServices()), refused_(std::move(refused)) {}
  // The request is recorded before it is judged, so `asked` also holds renames that were refused.
  bool RenameNoReplace(const std::string& from, const std::string& to, int* error) override {
    asked.emplace_back(from, to);
    // A suffix match on the source path. With "\\AB.QDF" it refuses the data file's rename out of
    // the run folder but not AB000001.QIF's. The size check keeps compare in range when `from` is
    // shorter than the suffix.
    if (!refused_.empty() && from.size() >= refused_.size() &&
        from.compare(from.size() - refused_.size(), refused_.size(), refused_) == 0) {
      // A nonzero error code gives the undo a reason to report; the tests check only the "failed:
      // <path>: " prefix, not its wording.
      if (error != nullptr) *error = 13;
      return false;
    }
    return inner().RenameNoReplace(from, to, error);
  }
  // The (from, to) pair of each rename request, in call order; tests compare it for order, or
  // expect it empty when nothing may move.
  std::vector<std::pair<std::string, std::string>> asked;

 private:
  std::string refused_;
};

// ---- A move --------------------------------------------------------------------

TEST(UndoMove, MovesTheFileBackUnderItsOriginalName) {
  QueueDrive drive;
  WriteJob(drive);
  const std::vector<std::string> before = support::Tree(drive);
  const jr::JournalEntry hold = Hold();
  // A precondition: the hold must have changed the tree, or the final comparison would prove
  // nothing.
  ASSERT_NE(support::Tree(drive), before);
  const ac::UndoOutcome u = ac::UndoEntry(hold, p::RealFileServices());
  EXPECT_EQ(u.status, UndoStatus::kMovedBack);
  EXPECT_EQ(u.text, "moved back to " + kQueue + "\\AB.QDF");
  ASSERT_EQ(u.files.size(), 1u);
  // The undo's file runs the other way: it starts where the hold's journal line says the file
  // went.
  EXPECT_EQ(u.files[0].from, hold.files[0].to);
  EXPECT_EQ(u.files[0].to, kQueue + "\\AB.QDF");
  // The whole tree matches the state before the hold, CD and the Wait folder included.
  EXPECT_EQ(support::Tree(drive), before);
}

// The server wrote a job of that name meanwhile, in either letter case: the
// file comes back under a collision name, and the new one is untouched.
TEST(UndoMove, AnOriginalNameTakenMeanwhileGivesACollisionName) {
  // Both the exact name and a lower-case spelling are tried: a name taken in another letter case
  // counts as taken too.
  for (const char* taken : {"AB.QDF", "ab.qdf"}) {
    SCOPED_TRACE(taken);
    QueueDrive drive;
    WriteJob(drive);
    // These bytes prove that the file under the collision name is the one the hold moved, not the
    // new job.
    const std::string moved = drive.Read(support::QueueFile("AB.QDF"));
    const jr::JournalEntry hold = Hold();
    drive.Write(support::QueueFile(taken), "a new job");
    const ac::UndoOutcome u = ac::UndoEntry(hold, p::RealFileServices());
    EXPECT_EQ(u.status, UndoStatus::kMovedBack);
    ASSERT_EQ(u.files.size(), 1u);
    // The path must start with the queue folder and "~col"; the rest of the collision name is not
    // pinned down.
    EXPECT_EQ(u.files[0].to.rfind(kQueue + "\\~col", 0), 0u) << u.files[0].to;
    EXPECT_EQ(u.text, "moved back to " + u.files[0].to);
    EXPECT_EQ(drive.Read(support::QueueFile(taken)), "a new job");
    // substr(3) drops the three-character drive prefix, turning the absolute path into the
    // drive-relative name that drive.Read takes.
    EXPECT_EQ(drive.Read(u.files[0].to.substr(3)), moved);
    // The held copy is gone from Wait, so the file was moved back, not copied.
    EXPECT_FALSE(drive.Exists(QueueDrive::Wait() + "\\ab.qdf"));
  }
}

// What became of the moved file since: nothing moves unless it is the one.
struct SinceCase {
  const char* label;
  // Applied to the held file after the hold and before the undo.
  std::function<void(const QueueDrive&)> change;  // on Wait\ab.qdf
  UndoStatus status;
  const char* text;
};
// gtest prints a parameter with this, so each case shows under its label.
void PrintTo(const SinceCase& c, std::ostream* os) { *os << c.label; }

// Drive-relative name of the held data file; Hold puts it in Wait under the lower-case name.
const std::string kHeld = QueueDrive::Wait() + "\\ab.qdf";

class UndoMoveSince : public testing::TestWithParam<SinceCase> {};

TEST_P(UndoMoveSince, LeavesAFileThatIsNotTheOneMoved) {
  QueueDrive drive;
  WriteJob(drive);
  const jr::JournalEntry hold = Hold();
  GetParam().change(drive);
  // The tree is taken after the change, so the final comparison checks only what the undo itself
  // did.
  const std::vector<std::string> before = support::Tree(drive);
  const ac::UndoOutcome u = ac::UndoEntry(hold, p::RealFileServices());
  EXPECT_EQ(u.status, GetParam().status);
  EXPECT_EQ(u.text, GetParam().text);
  // When nothing moves, the outcome lists no files.
  EXPECT_TRUE(u.files.empty());
  EXPECT_EQ(support::Tree(drive), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoMoveSince,
    testing::Values(
        SinceCase{"Gone",
                  [](const QueueDrive&) {
                    // kHeld is drive-relative; the drive prefix turns it into the full path
                    // DeleteOneFile takes.
                    ASSERT_TRUE(p::RealFileServices().DeleteOneFile("P:\\" + kHeld));
                  },
                  UndoStatus::kGone, "gone"},
        SinceCase{"SizeChanged",
                  [](const QueueDrive& d) { d.Write(kHeld, d.Read(kHeld) + "more"); },
                  UndoStatus::kChangedSince, "changed since"},
        SinceCase{"LastWriteChanged",
                  [](const QueueDrive& d) {
                    std::string bytes = d.Read(kHeld);
                    // The first byte is flipped rather than appended to, so the size stays equal
                    // to the journal line's.
                    bytes[0] = bytes[0] == 'X' ? 'Y' : 'X';
                    d.Write(kHeld, bytes);
                    // Without Touch, a rewrite within the same timestamp tick as the hold could
                    // keep the last write, and the case would not test what its label says.
                    Touch(d, kHeld);
                  },
                  UndoStatus::kChangedSince, "changed since"}));

TEST(UndoMove, DryRunMovesNothingAndTellsWhere) {
  QueueDrive drive;
  WriteJob(drive);
  const jr::JournalEntry hold = Hold();
  const std::vector<std::string> held = support::Tree(drive);
  Renames renames;
  // A dry run still works out the way back and says where the file would go.
  const ac::UndoOutcome u = ac::UndoEntry(hold, renames, RunMode::kDryRun);
  EXPECT_EQ(u.status, UndoStatus::kMovedBack);
  EXPECT_EQ(u.text, "would move back to " + kQueue + "\\AB.QDF");
  // Not a single rename is requested, not even one that would be refused.
  EXPECT_TRUE(renames.asked.empty());
  EXPECT_EQ(support::Tree(drive), held);
}

// ---- A recycle -----------------------------------------------------------------

TEST(UndoRecycle, RestoresTheWholeJobWithTheDataFileLast) {
  QueueDrive drive;
  WriteJob(drive);
  const std::vector<std::string> before = support::Tree(drive);
  const jr::JournalEntry recycle = Recycle();
  ASSERT_EQ(recycle.outcome, "done");
  Renames renames;
  const ac::UndoOutcome u = ac::UndoEntry(recycle, renames);
  EXPECT_EQ(u.status, UndoStatus::kMovedBack);
  EXPECT_EQ(u.text, "moved back to " + kQueue + "\\AB.QDF");
  using Rename = std::pair<std::string, std::string>;
  // Renames go QIF, control, then data: the data file comes back last, so the job does not show up
  // in the queue before its other files are there.
  EXPECT_EQ(renames.asked,
            (std::vector<Rename>{{kRunFolder + "\\AB000001.QIF", kQueue + "\\AB000001.QIF"},
                                 {kRunFolder + "\\AB.QCF", kQueue + "\\AB.QCF"},
                                 {kRunFolder + "\\AB.QDF", kQueue + "\\AB.QDF"}}));
  EXPECT_EQ(u.files.size(), 3u);
  // The job's names as the server wrote them, the run folder left empty.
  std::vector<std::string> after = support::Tree(drive);
  // The emptied recycle folders stay behind; they are taken out of the comparison so that only the
  // job's files are compared.
  for (const std::string& folder :
       {std::string("Recycle/"), std::string("Recycle/2026-12-13/"), kRunRel})
    after.erase(std::remove(after.begin(), after.end(), folder), after.end());
  EXPECT_EQ(after, before);
}

// One of the job's names taken in the queue folder meanwhile: nothing
// moves and nothing is replaced.
TEST(UndoRecycle, ANameTakenMeanwhileFailsAndMovesNothing) {
  // Each of the three names is tried in turn. An empty `asked` shows that every name is checked
  // before the first rename.
  for (const char* taken : {"AB000001.QIF", "AB.QCF", "AB.QDF"}) {
    SCOPED_TRACE(taken);
    QueueDrive drive;
    WriteJob(drive);
    const jr::JournalEntry recycle = Recycle();
    drive.Write(support::QueueFile(taken), "the server's new file");
    const std::vector<std::string> before = support::Tree(drive);
    Renames renames;
    const ac::UndoOutcome u = ac::UndoEntry(recycle, renames);
    EXPECT_EQ(u.status, UndoStatus::kFailed);
    EXPECT_EQ(u.text, "failed: " + kQueue + "\\" + taken + " is taken");
    EXPECT_TRUE(renames.asked.empty());
    EXPECT_TRUE(u.files.empty());
    EXPECT_EQ(support::Tree(drive), before);
    EXPECT_EQ(drive.Read(support::QueueFile(taken)), "the server's new file");
  }
}

TEST(UndoRecycle, AChangedFileStopsTheJobBeforeAnythingMoves) {
  QueueDrive drive;
  WriteJob(drive);
  const jr::JournalEntry recycle = Recycle();
  // A rewrite with different content and size in the run folder; the undo checks every file before
  // it moves any, so AB.QCF and the QIF stay put too.
  drive.Write(kRunRel + "AB.QDF", "rewritten in the recycle folder");
  const std::vector<std::string> before = support::Tree(drive);
  const ac::UndoOutcome u = ac::UndoEntry(recycle, p::RealFileServices());
  EXPECT_EQ(u.status, UndoStatus::kChangedSince);
  EXPECT_EQ(u.text, "changed since");
  EXPECT_EQ(support::Tree(drive), before);
}

TEST(UndoRecycle, EveryFileGoneIsGoneAndOneGoneFails) {
  QueueDrive drive;
  WriteJob(drive);
  const jr::JournalEntry recycle = Recycle();
  p::FileServices& fs = p::RealFileServices();
  // With one of the three files missing, the undo fails and names the missing path instead of
  // bringing back a partial job.
  ASSERT_TRUE(fs.DeleteOneFile(kRunFolder + "\\AB.QCF"));
  const std::vector<std::string> before = support::Tree(drive);
  const ac::UndoOutcome one = ac::UndoEntry(recycle, fs);
  EXPECT_EQ(one.status, UndoStatus::kFailed);
  EXPECT_EQ(one.text, "failed: " + kRunFolder + "\\AB.QCF is gone");
  EXPECT_EQ(support::Tree(drive), before);

  // Once every file is gone, the result is kGone, not kFailed.
  ASSERT_TRUE(fs.DeleteOneFile(kRunFolder + "\\AB.QDF"));
  ASSERT_TRUE(fs.DeleteOneFile(kRunFolder + "\\AB000001.QIF"));
  EXPECT_EQ(ac::UndoEntry(recycle, fs).status, UndoStatus::kGone);
}

// The data file's rename refused: the QIF and control files already back
// go back to the run folder, so that no half job is left in the queue.
TEST(UndoRecycle, ARenameRefusedHalfWayPutsTheFilesBack) {
  QueueDrive drive;
  WriteJob(drive);
  const jr::JournalEntry recycle = Recycle();
  const std::vector<std::string> recycled = support::Tree(drive);
  // Refuses only the data file's rename, which comes last, so the QIF and control files have
  // already moved back before the refusal.
  Renames refusing("\\AB.QDF");
  const ac::UndoOutcome u = ac::UndoEntry(recycle, refusing);
  EXPECT_EQ(u.status, UndoStatus::kFailed);
  EXPECT_EQ(u.text.rfind("failed: " + kRunFolder + "\\AB.QDF: ", 0), 0u) << u.text;
  EXPECT_TRUE(u.files.empty());
  // The tree is as it was after the recycle: the two files already back were moved out of the
  // queue again.
  EXPECT_EQ(support::Tree(drive), recycled);
}

// A recycle killed after its QIF file moved left only its "started" line:
// the undo brings that file back, and the files that never left need nothing.
TEST(UndoRecycle, AStartedLineOfARecycleCutShortRestoresWhatMoved) {
  QueueDrive drive;
  WriteJob(drive);
  const std::vector<std::string> before = support::Tree(drive);
  p::FileServices& fs = p::RealFileServices();
  // The plan is taken from the queue before anything moves, just as a recycle's "started" line
  // would be.
  const jr::JournalEntry started =
      Line("recycle", ac::PlannedRecycleFiles(kQueue, "AB.QDF", "AB000001.QIF", kRunFolder, fs),
           "started");
  // Killed after the data file and the QIF file moved (a recycle moves the
  // data file first), before the control file.
  ASSERT_TRUE(p::MakeFolders(kRunFolder, nullptr));
  ASSERT_TRUE(fs.RenameNoReplace(kQueue + "\\AB.QDF", kRunFolder + "\\AB.QDF"));
  ASSERT_TRUE(fs.RenameNoReplace(kQueue + "\\AB000001.QIF", kRunFolder + "\\AB000001.QIF"));
  const ac::UndoOutcome u = ac::UndoEntry(started, fs);
  EXPECT_EQ(u.status, UndoStatus::kMovedBack);
  // Only the two files that moved come back; the control file never left the queue and needs no
  // rename.
  ASSERT_EQ(u.files.size(), 2u);
  std::vector<std::string> after = support::Tree(drive);
  for (const std::string& folder :
       {std::string("Recycle/"), std::string("Recycle/2026-12-13/"), kRunRel})
    after.erase(std::remove(after.begin(), after.end(), folder), after.end());
  EXPECT_EQ(after, before);
}

TEST(UndoRecycle, DryRunMovesNothing) {
  QueueDrive drive;
  WriteJob(drive);
  const jr::JournalEntry recycle = Recycle();
  const std::vector<std::string> recycled = support::Tree(drive);
  Renames renames;
  const ac::UndoOutcome u = ac::UndoEntry(recycle, renames, RunMode::kDryRun);
  EXPECT_EQ(u.status, UndoStatus::kMovedBack);
  EXPECT_EQ(u.text, "would move back to " + kQueue + "\\AB.QDF");
  // A dry run still reports all three files it would move.
  EXPECT_EQ(u.files.size(), 3u);
  EXPECT_TRUE(renames.asked.empty());
  EXPECT_EQ(support::Tree(drive), recycled);
}

TEST(UndoEntry, ALineThatIsNotUndoableMovesNothing) {
  QueueDrive drive;
  WriteJob(drive);
  const std::vector<std::string> before = support::Tree(drive);
  Renames renames;
  const ac::UndoOutcome u = ac::UndoEntry(
      Line("delete", {{"data", kQueue + "\\AB.QDF", "", 10, 10}}, "done"), renames);
  EXPECT_EQ(u.status, UndoStatus::kFailed);
  EXPECT_TRUE(renames.asked.empty());
  EXPECT_EQ(support::Tree(drive), before);
}

// ---- Which lines and which run -------------------------------------------------

jr::JournalEntry At(const std::string& time, const std::string& run, const std::string& job,
                   const std::string& action, const std::string& outcome, bool moved) {
  // With moved false, `to` stays empty, which is how a journal file marks a file that did not
  // move.
  jr::JournalEntry e = Line(action, {{"data", kQueue + "\\" + job, moved ? "P:\\X\\" + job : ""}},
                           outcome);
  e.time = time;
  e.run = run;
  e.job = job;
  return e;
}

// J7 comes first as the newest line: its failed outcome still has a `to`. J3's last line has no
// `to`, J4 is gone, J5 belongs to R2 and J6 is a delete, so none of these is taken.
TEST(UndoableEntries, TakesEachJobsLastLineOfTheRunLastFirst) {
  const std::vector<jr::JournalEntry> journal = {
      At("2026-12-13T10:00:00.000Z", "R1", "J1", "hold", "started", true),
      At("2026-12-13T10:00:00.100Z", "R1", "J1", "hold", "done", true),
      At("2026-12-13T10:00:00.200Z", "R1", "J2", "hold", "started", true),  // killed
      At("2026-12-13T10:00:00.300Z", "R1", "J3", "hold", "started", true),
      At("2026-12-13T10:00:00.400Z", "R1", "J3", "hold", "failed: in use", false),
      At("2026-12-13T10:00:00.500Z", "R1", "J4", "hold", "gone", false),
      At("2026-12-13T10:00:00.600Z", "R2", "J5", "hold", "done", true),
      At("2026-12-13T10:00:00.700Z", "R1", "J6", "delete", "done", false),
      At("2026-12-13T10:00:00.800Z", "R1", "J7", "recycle", "failed: in use", true),
  };
  const std::vector<jr::JournalEntry> undoable = ac::UndoableEntries(journal, "R1");
  std::vector<std::string> got;
  for (const jr::JournalEntry& e : undoable) got.push_back(e.job + " " + e.outcome);
  EXPECT_EQ(got, (std::vector<std::string>{"J7 failed: in use", "J2 started", "J1 done"}));
}

struct LastRunCase {
  const char* label;
  std::vector<jr::JournalEntry> journal;
  const char* run;
};
void PrintTo(const LastRunCase& c, std::ostream* os) { *os << c.label; }

jr::JournalEntry By(jr::JournalEntry e, const std::string& user, const std::string& machine) {
  e.user = user;
  e.machine = machine;
  return e;
}

// An undo runs under its own run id, and its undoes field names the run it reverted;
// LastUndoableRun passes over any run named that way.
jr::JournalEntry UndoOf(const std::string& time, const std::string& run) {
  jr::JournalEntry e = At(time, "U-" + run, "J1", "undo", "moved back", true);
  e.undoes = run;
  return e;
}

const jr::JournalEntry kOld = At("2026-12-13T09:00:00.000Z", "R-old", "J1", "hold", "done", true);
const jr::JournalEntry kNew = At("2026-12-13T10:00:00.000Z", "R-new", "J1", "release", "done", true);

class LastUndoableRunTest : public testing::TestWithParam<LastRunCase> {};

TEST_P(LastUndoableRunTest, IsTheNewestRunOfThisUserAndMachineNotUndoneYet) {
  // Asked as "ann" on "MAIL1", the user and machine that Line writes.
  EXPECT_EQ(ac::LastUndoableRun(GetParam().journal, "ann", "MAIL1"), GetParam().run);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LastUndoableRunTest,
    testing::Values(
        LastRunCase{"Newest", {kOld, kNew}, "R-new"},
        LastRunCase{"NewestByTimeNotByPlace", {kNew, kOld}, "R-new"},
        LastRunCase{"UndoneIsSkipped", {kOld, kNew, UndoOf("2026-12-13T11:00:00.000Z", "R-new")},
                    "R-old"},
        LastRunCase{"EveryRunUndone",
                    {kOld, UndoOf("2026-12-13T09:30:00.000Z", "R-old")},
                    ""},
        LastRunCase{"OtherUserIgnored", {kOld, By(kNew, "bob", "MAIL1")}, "R-old"},
        LastRunCase{"OtherMachineIgnored", {kOld, By(kNew, "ann", "MAIL2")}, "R-old"},
        LastRunCase{"FinalDeletesAreNotUndoable",
                    {kOld, At("2026-12-13T10:00:00.000Z", "R-del", "J1", "delete", "done", false)},
                    "R-old"},
        LastRunCase{"FailedMovesAreNotUndoable",
                    {kOld, At("2026-12-13T10:00:00.000Z", "R-f", "J1", "hold", "started", true),
                     At("2026-12-13T10:00:00.100Z", "R-f", "J1", "hold", "failed: x", false)},
                    "R-old"},
        LastRunCase{"Nothing", {}, ""}));

// An undo's own lines: it plans to move each moved file back, size and
// last write kept for the check, files that did not move left out.
TEST(UndoJournalLines, PlanTheWayBackAndWordTheOutcome) {
  jr::JournalEntry held;
  // The control file has an empty `to`, so it did not move and has no way back.
  held.files = {{"data", "P:\\Q\\A.QDF", "P:\\Q\\Wait\\a.qdf", 12, 345},
                {"control", "P:\\Q\\A.QCF", "", -1, -1}};
  const std::vector<jr::JournalFile> planned = ac::PlannedUndoFiles(held);
  ASSERT_EQ(planned.size(), 1u);
  // From and to are swapped, while size and last write are kept, so that the undo's check can
  // compare them.
  EXPECT_EQ(planned[0], (jr::JournalFile{"data", "P:\\Q\\Wait\\a.qdf", "P:\\Q\\A.QDF", 12, 345}));

  const struct {
    UndoStatus status;
    std::string text, outcome;
  } cases[] = {
      {UndoStatus::kMovedBack, "moved back to P:\\Q\\A.QDF", "moved back"},
      {UndoStatus::kGone, "gone", "gone"},
      {UndoStatus::kChangedSince, "changed since", "changed since"},
      {UndoStatus::kFailed, "failed: Permission denied", "failed: Permission denied"},
  };
  // Only the moved-back text loses its path in the outcome; every other text becomes the outcome
  // word for word.
  for (const auto& c : cases) {
    ac::UndoOutcome outcome;
    outcome.status = c.status;
    outcome.text = c.text;
    EXPECT_EQ(ac::OutcomeOfUndo(outcome), c.outcome) << c.text;
  }
}

}  // namespace
