// The recycle folder on a real temporary drive: a recycle moves a job's
// files in DeleteJob's order without ever replacing one, leaves a listed job
// when cut short, and purge-recycle empties only the run folders it made.
#include "queue/job_recycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_services.h"
#include "platform/settings.h"
#include "queue/job_ops.h"
#include "queue_files.h"
#include "temp_drive.h"

namespace {

namespace p = sorvane::platform;
namespace q = sorvane::queue;
using q::RecycleOutcome;
using q::RunMode;
using support::QueueDrive;

const std::string kQueue = QueueDrive::kQueue;
constexpr char kRecycle[] = "P:\\Recycle";
constexpr char kRun[] = "20261213T155201Z-1a2b3c4d";
const std::string kRunFolder = std::string(kRecycle) + "\\2026-12-13\\" + kRun;
const std::string kRunRel = "Recycle/2026-12-13/" + std::string(kRun) + "/";

const std::string kData = kQueue + "\\AB.QDF";
const std::string kControl = kQueue + "\\AB.QCF";
const std::string kQif = kQueue + "\\AB000001.QIF";

std::string InQueue(const std::string& name) { return QueueDrive::Queue() + "\\" + name; }

// Job AB with its QIF file, and job CD that no recycle of AB may touch.
void WriteJobs(const QueueDrive& drive) { support::WriteJobsWithQifFiles(drive); }

// The tree with the files `names` of the queue folder moved to `to`, and
// the run folder made.
std::vector<std::string> Moved(std::vector<std::string> tree, const std::vector<std::string>& names,
                               const std::string& to) {
  for (const std::string& name : names) {
    tree.erase(std::remove(tree.begin(), tree.end(), "Mercury/Queue/" + name), tree.end());
    tree.push_back(to + name);
  }
  for (const std::string& folder : {std::string("Recycle/"), std::string("Recycle/2026-12-13/"),
                                    kRunRel}) {
    if (std::find(tree.begin(), tree.end(), folder) == tree.end())
      tree.push_back(folder);
  }
  std::sort(tree.begin(), tree.end());
  return tree;
}

bool Listed(const std::string& dataName) { return support::QueueLists(dataName); }

// Records every rename asked for and every one done; once `allowed` are
// done, refuses the rest out of the queue folder and leaves the files, as
// a run cut short there would; a file going back is let through. (A rename
// that fails by itself, into a run folder not made yet, is not counted.)
class CutShort : public p::ForwardingFileServices {
 public:
  static constexpr int kRefusal = 13;
  explicit CutShort(int allowed = 1000)
      : ForwardingFileServices(p::RealFileServices()), allowed_(allowed) {}
  bool RenameNoReplace(const std::string& from, const std::string& to, int* error) override {
    asked.emplace_back(from, to);
    const bool back = from.rfind(kRunFolder, 0) == 0;
    if (!back && static_cast<int>(done.size()) >= allowed_) {
      if (error != nullptr) *error = kRefusal;
      return false;
    }
    if (!inner().RenameNoReplace(from, to, error)) return false;
    done.emplace_back(from, to);
    return true;
  }
  bool DeleteOneFile(const std::string& path, int* error) override {
    deleted.push_back(path);
    return inner().DeleteOneFile(path, error);
  }
  std::vector<std::pair<std::string, std::string>> asked, done;
  std::vector<std::string> deleted;

 private:
  int allowed_;
};

// The data file first: its rename claims the job before any other file of
// it moves.
TEST(RecycleJob, MovesTheDataFileFirstThenTheQifAndTheControlIntoTheRunFolder) {
  QueueDrive drive;
  WriteJobs(drive);
  const std::vector<std::string> before = support::Tree(drive);
  CutShort recording;
  const q::RecycleResult r = q::RecycleJob(kQueue, "AB.QDF", "", kRunFolder, recording);
  using Rename = std::pair<std::string, std::string>;
  EXPECT_EQ(recording.done, (std::vector<Rename>{{kData, kRunFolder + "\\AB.QDF"},
                                                  {kQif, kRunFolder + "\\AB000001.QIF"},
                                                  {kControl, kRunFolder + "\\AB.QCF"}}));
  EXPECT_TRUE(recording.deleted.empty());
  EXPECT_TRUE(r.Succeeded());
  EXPECT_TRUE(r.JobWasThere());
  EXPECT_EQ(r.data.to, kRunFolder + "\\AB.QDF");
  EXPECT_EQ(support::Tree(drive), Moved(before, {"AB.QDF", "AB.QCF", "AB000001.QIF"}, kRunRel));
  EXPECT_EQ(drive.Read(kRunRel + "AB000001.QIF"), "qif of AB");
  EXPECT_EQ(q::OutcomeOfRecycle(r), "done");
}

// Refused at each rename in turn: the files moved before it go back, the
// steps after it are kept, the job is still listed whole, and a second
// recycle finishes it.
TEST(RecycleJob, CutShortAtEachStepGivesTheJobBackForASecondRecycle) {
  const std::vector<std::string> order = {"AB.QDF", "AB000001.QIF", "AB.QCF"};
  for (int moved = 0; moved < 3; ++moved) {
    SCOPED_TRACE(std::to_string(moved) + " moved before the refusal");
    QueueDrive drive;
    WriteJobs(drive);
    const std::vector<std::string> before = support::Tree(drive);
    CutShort cut(moved);
    const q::RecycleResult first = q::RecycleJob(kQueue, "AB.QDF", "", kRunFolder, cut);
    std::vector<std::string> after = support::Tree(drive);
    // The run folder may have been made; nothing of the job is in it.
    after.erase(std::remove_if(after.begin(), after.end(),
                               [](const std::string& f) {
                                 return f.rfind("Recycle/", 0) == 0 && f.back() == '/';
                               }),
                after.end());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Listed("AB.QDF"));
    EXPECT_FALSE(first.Succeeded());
    EXPECT_TRUE(first.JobWasThere());
    const q::RecycleStep* steps[] = {&first.data, &first.qif, &first.control};
    EXPECT_EQ(steps[moved]->outcome, RecycleOutcome::kFailed);
    EXPECT_NE(steps[moved]->reason, "");
    for (int other = 0; other < 3; ++other) {
      if (other != moved) {
        EXPECT_NE(steps[other]->outcome, RecycleOutcome::kMoved) << other;
      }
    }
    EXPECT_EQ(q::OutcomeOfRecycle(first).rfind(
                  "failed: could not move " + kQueue + "\\" + order[moved] + ": ", 0),
              0u)
        << q::OutcomeOfRecycle(first);

    const q::RecycleResult second =
        q::RecycleJob(kQueue, "AB.QDF", "", kRunFolder, p::RealFileServices());
    EXPECT_TRUE(second.Succeeded());
    EXPECT_EQ(support::Tree(drive), Moved(before, order, kRunRel));
  }
}

// A hold (or the server) takes the data file before the recycle reaches
// it: nothing of the job moves, its control and QIF files stay the held
// job's.
TEST(RecycleJob, AJobHeldMeanwhileIsGoneAndKeepsEveryFile) {
  QueueDrive drive;
  WriteJobs(drive);
  q::MoveJob(q::JobFolders{"P:\\Mercury", "\\Queue", kQueue}, q::TargetQueue::kWait, "AB.QDF",
             p::RealFileServices());
  const std::vector<std::string> held = support::Tree(drive);
  const q::RecycleResult r =
      q::RecycleJob(kQueue, "AB.QDF", "AB000001.QIF", kRunFolder, p::RealFileServices());
  EXPECT_FALSE(r.JobWasThere());
  EXPECT_EQ(q::OutcomeOfRecycle(r), "gone");
  std::vector<std::string> after = support::Tree(drive);
  after.erase(std::remove_if(after.begin(), after.end(),
                             [](const std::string& f) { return f.rfind("Recycle/", 0) == 0; }),
              after.end());
  EXPECT_EQ(after, held);
}

// A name already in the run folder is never replaced: that step fails, the
// file stays, and so do the steps after it.
TEST(RecycleJob, ANameTakenInTheRunFolderFailsAndIsNotReplaced) {
  QueueDrive drive;
  WriteJobs(drive);
  drive.Write(kRunRel + "AB.QCF", "another job's control file");
  const q::RecycleResult r =
      q::RecycleJob(kQueue, "AB.QDF", "", kRunFolder, p::RealFileServices());
  EXPECT_EQ(r.qif.outcome, RecycleOutcome::kKept);
  EXPECT_EQ(r.control.outcome, RecycleOutcome::kFailed);
  EXPECT_EQ(r.control.to, "");
  EXPECT_EQ(r.data.outcome, RecycleOutcome::kKept);
  EXPECT_EQ(drive.Read(kRunRel + "AB.QCF"), "another job's control file");
  EXPECT_TRUE(drive.Exists(InQueue("AB.QCF")));
  EXPECT_TRUE(drive.Exists(InQueue("AB000001.QIF")));
  EXPECT_TRUE(Listed("AB.QDF"));
}

TEST(RecycleJob, DryRunChangesNothingAndForetellsEachStep) {
  QueueDrive drive;
  WriteJobs(drive);
  const std::vector<std::string> before = support::Tree(drive);
  CutShort recording;
  const q::RecycleResult r =
      q::RecycleJob(kQueue, "AB.QDF", "", kRunFolder, recording, RunMode::kDryRun);
  EXPECT_TRUE(recording.asked.empty());
  EXPECT_EQ(support::Tree(drive), before);
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(r.qif.outcome, RecycleOutcome::kMoved);
  EXPECT_EQ(r.data.to, kRunFolder + "\\AB.QDF");

  drive.Write(kRunRel + "AB.QDF", "taken");
  const std::vector<std::string> taken = support::Tree(drive);
  const q::RecycleResult t =
      q::RecycleJob(kQueue, "AB.QDF", "", kRunFolder, recording, RunMode::kDryRun);
  EXPECT_EQ(t.data.outcome, RecycleOutcome::kFailed);
  EXPECT_EQ(support::Tree(drive), taken);
}

// The control file cannot be read for the QIF name: nothing moves, and no
// run folder is made.
class UnreadableControl : public p::ForwardingFileServices {
 public:
  UnreadableControl() : ForwardingFileServices(p::RealFileServices()) {}
  p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck check,
                               p::ReadScratch* scratch) override {
    if (path != kControl) return inner().OpenForReading(path, check, scratch);
    p::OpenedFile f;
    f.state = p::OpenedFile::State::kUnreadable;
    f.error = CutShort::kRefusal;
    return f;
  }
};

TEST(RecycleJob, AnUnreadableControlFileStopsItBeforeAnythingMoves) {
  QueueDrive drive;
  WriteJobs(drive);
  const std::vector<std::string> before = support::Tree(drive);
  UnreadableControl fs;
  const q::RecycleResult r = q::RecycleJob(kQueue, "AB.QDF", "AB000001.QIF", kRunFolder, fs);
  EXPECT_EQ(r.control.outcome, RecycleOutcome::kFailed);
  EXPECT_NE(r.control.reason.find("QIF"), std::string::npos);
  EXPECT_EQ(r.qif.outcome, RecycleOutcome::kKept);
  EXPECT_EQ(r.data.outcome, RecycleOutcome::kKept);
  EXPECT_EQ(support::Tree(drive), before);
}

// A file where the date folder goes: the run folder cannot be made, the
// data file's step fails with the reason, and nothing moves.
TEST(RecycleJob, ARunFolderThatCannotBeMadeFailsTheDataFile) {
  QueueDrive drive;
  WriteJobs(drive);
  drive.Write("Recycle/2026-12-13", "a file, not a folder");
  const std::vector<std::string> before = support::Tree(drive);
  const q::RecycleResult r =
      q::RecycleJob(kQueue, "AB.QDF", "", kRunFolder, p::RealFileServices());
  EXPECT_EQ(r.data.outcome, RecycleOutcome::kFailed);
  EXPECT_NE(r.data.reason.find(kRunFolder), std::string::npos) << r.data.reason;
  EXPECT_NE(r.qif.outcome, RecycleOutcome::kMoved);
  EXPECT_NE(r.control.outcome, RecycleOutcome::kMoved);
  EXPECT_EQ(support::Tree(drive), before);
}

TEST(RecycleJob, AJobNoLongerThereIsGoneAndMakesNoRunFolder) {
  QueueDrive drive;
  const q::RecycleResult r =
      q::RecycleJob(kQueue, "AB.QDF", "AB000001.QIF", kRunFolder, p::RealFileServices());
  EXPECT_FALSE(r.JobWasThere());
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(q::OutcomeOfRecycle(r), "gone");
  EXPECT_FALSE(drive.Exists("Recycle"));
}

// A name that could reach outside the queue folder never reaches a rename.
TEST(RecycleJob, ANameOutsideTheQueueFolderIsLeftAlone) {
  QueueDrive drive;
  WriteJobs(drive);
  const std::vector<std::string> before = support::Tree(drive);
  CutShort recording;
  const q::RecycleResult r = q::RecycleJob(kQueue, "..\\AB.QDF", "..", kRunFolder, recording);
  EXPECT_EQ(r.data.outcome, RecycleOutcome::kNotAFileName);
  EXPECT_EQ(r.qif.outcome, RecycleOutcome::kNoFile);
  EXPECT_TRUE(recording.asked.empty());
  EXPECT_EQ(support::Tree(drive), before);
  EXPECT_EQ(q::OutcomeOfRecycle(r), "failed: a file name that leaves the queue folder");
}

struct RunFolderCase {
  const char* root;
  const char* run;
  const char* folder;  // "" when the run id is refused
};
void PrintTo(const RunFolderCase& c, std::ostream* os) { *os << c.root << " " << c.run; }

class RecycleRunFolderTest : public testing::TestWithParam<RunFolderCase> {};

TEST_P(RecycleRunFolderTest, NamesTheDateAndRunFoldersOfAValidRunIdOnly) {
  EXPECT_EQ(q::RecycleRunFolder(GetParam().root, GetParam().run), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecycleRunFolderTest,
    testing::Values(
        RunFolderCase{"P:\\Recycle", "20261213T155201Z-1a2b3c4d",
                      "P:\\Recycle\\2026-12-13\\20261213T155201Z-1a2b3c4d"},
        RunFolderCase{"P:\\Recycle\\", "20240229T000000Z-00000000",
                      "P:\\Recycle\\2024-02-29\\20240229T000000Z-00000000"},
        RunFolderCase{"", "20261213T155201Z-1a2b3c4d", ""},
        RunFolderCase{"P:\\Recycle", "20230229T000000Z-00000000", ""},   // no such day
        RunFolderCase{"P:\\Recycle", "20261313T155201Z-1a2b3c4d", ""},   // month 13
        RunFolderCase{"P:\\Recycle", "20261213T245201Z-1a2b3c4d", ""},   // hour 24
        RunFolderCase{"P:\\Recycle", "20261213T155201Z-1A2B3C4D", ""},   // capitals
        RunFolderCase{"P:\\Recycle", "20261213T155201Z-1a2b3c4", ""},    // short
        RunFolderCase{"P:\\Recycle", "20261213T155201Z-1a2b3c4d\\x", ""},
        RunFolderCase{"P:\\Recycle", "..", ""}));

TEST(RecycleFolderSetting, IsTheSettingsRecycleFolder) {
  p::ReplaceSettingsForTesting(p::SettingsFromText("[Delete]\nRecycleFolder = P:\\Recycle\n"));
  EXPECT_EQ(q::RecycleFolderSetting(), "P:\\Recycle");
  p::ReplaceSettingsForTesting({});
  EXPECT_EQ(q::RecycleFolderSetting(), "");
}

}  // namespace
