// A delete never costs another process's job a file, and one cut short
// leaves a job, not debris: the QIF name is learned from the control file
// before anything goes, the data file is claimed by a rename before any
// other file goes, and a failure after the claim gives the job back whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_services.h"
#include "platform/system_error.h"
#include "queue/job_ops.h"
#include "queue/messages_q.h"
#include "queue_files.h"
#include "temp_drive.h"

namespace {

namespace p = sorvane::platform;
namespace q = sorvane::queue;
using q::FileOutcome;
using q::RunMode;
using support::QueueDrive;

const std::string kQueue = QueueDrive::kQueue;
const std::string kData = kQueue + "\\AB.QDF";
const std::string kControl = kQueue + "\\AB.qcf";
const std::string kQif = kQueue + "\\AB000001.QIF";
const std::string kClaim = kData + ".deleting";

std::string InQueue(const std::string& name) { return QueueDrive::Queue() + "\\" + name; }

// Job AB with its QIF file, and job CD that no delete of AB may touch.
void WriteJobs(const QueueDrive& drive) { support::WriteJobsWithQifFiles(drive); }

std::vector<std::string> Tree(const QueueDrive& drive, std::vector<std::string> without = {}) {
  std::vector<std::string> tree = support::Tree(drive);
  for (const std::string& w : without)
    tree.erase(std::remove(tree.begin(), tree.end(), w), tree.end());
  return tree;
}

// Every file of AB, relative with "/" as Tree gives them.
const std::vector<std::string> kJobFiles = {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF",
                                            "Mercury/Queue/AB000001.QIF"};

// The QIF name a listing of the queue gives the job now, as the window's
// grid and the tool take it.
std::string ListedQifName(const std::string& dataPath) {
  q::QueueJobInfo job;
  job.Path = dataPath;
  q::ReadQueueJob(job, p::RealFileServices());
  return job.QifName;
}

bool Listed(const std::string& dataName) { return support::QueueLists(dataName); }

// Records every delete and rename asked for; from the `allowed`-th delete on
// (counting from 0) refuses them and leaves the file, as a run cut short
// there would.
class CutShort : public p::ForwardingFileServices {
 public:
  static constexpr int kRefusal = 13;
  explicit CutShort(int allowed = 1000)
      : ForwardingFileServices(p::RealFileServices()), allowed_(allowed) {}
  bool DeleteOneFile(const std::string& path, int* error) override {
    asked.push_back(path);
    if (static_cast<int>(asked.size()) > allowed_) {
      if (error != nullptr) *error = kRefusal;
      return false;
    }
    return inner().DeleteOneFile(path, error);
  }
  bool RenameNoReplace(const std::string& from, const std::string& to, int* error) override {
    renamed.push_back(from + ">" + to);
    return inner().RenameNoReplace(from, to, error);
  }
  std::vector<std::string> asked;
  std::vector<std::string> renamed;

 private:
  int allowed_;
};

TEST(DeleteJobOrder, ClaimsTheDataFileThenRemovesTheQifTheControlAndTheClaim) {
  QueueDrive drive;
  WriteJobs(drive);
  const std::vector<std::string> others = Tree(drive, kJobFiles);
  CutShort recording;
  const q::DeleteResult r = q::DeleteJob(kQueue, "AB.QDF", "AB000001.QIF", recording);
  EXPECT_EQ(recording.renamed, (std::vector<std::string>{kData + ">" + kClaim}));
  EXPECT_EQ(recording.asked, (std::vector<std::string>{kQif, kControl, kClaim}));
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(r.dataLeftAt, "");
  EXPECT_EQ(Tree(drive), others);
}

// A hold (or the server) takes the data file after the delete read the
// control file and before its claim: the delete finds the job gone and
// touches none of its files, which now belong to the held job.
class HoldsFirst : public CutShort {
 public:
  bool RenameNoReplace(const std::string& from, const std::string& to, int* error) override {
    if (from == kData && !held_) {
      held_ = true;
      q::MoveJob(q::JobFolders{"P:\\Mercury", "\\Queue", kQueue}, q::TargetQueue::kWait,
                 "AB.QDF", inner());
    }
    return CutShort::RenameNoReplace(from, to, error);
  }

 private:
  bool held_ = false;
};

TEST(DeleteJobRace, AJobHeldMeanwhileIsGoneAndKeepsEveryFile) {
  QueueDrive drive;
  WriteJobs(drive);
  HoldsFirst racing;
  const q::DeleteResult r = q::DeleteJob(kQueue, "AB.QDF", "AB000001.QIF", racing);
  EXPECT_FALSE(r.JobWasThere());
  EXPECT_EQ(r.data.outcome, FileOutcome::kGone);
  EXPECT_TRUE(racing.asked.empty());
  const std::vector<std::string> tree = Tree(drive);
  for (const char* file :
       {"Mercury/Queue/Wait/ab.qdf", "Mercury/Queue/AB.QCF", "Mercury/Queue/AB000001.QIF"})
    EXPECT_NE(std::find(tree.begin(), tree.end(), file), tree.end()) << file;
}

// Stopped at the QIF or the control file: the claimed data file gets its
// name back, the job is listed with what is left of it, and a second
// delete, given the names a fresh listing gives, finishes it.
TEST(DeleteJobCutShort, AStepThatFailsGivesTheJobBackForASecondDelete) {
  for (int removed = 0; removed < 2; ++removed) {
    SCOPED_TRACE(std::to_string(removed) + " removed before the stop");
    QueueDrive drive;
    WriteJobs(drive);
    const std::vector<std::string> others = Tree(drive, kJobFiles);
    const std::vector<std::string> order = {kJobFiles[2], kJobFiles[1]};
    std::vector<std::string> left = Tree(drive);
    for (int i = 0; i < removed; ++i)
      left.erase(std::find(left.begin(), left.end(), order[i]));

    CutShort cut(removed);
    const q::DeleteResult first = q::DeleteJob(kQueue, "AB.QDF", "AB000001.QIF", cut);
    EXPECT_EQ(Tree(drive), left);
    EXPECT_TRUE(Listed("AB.QDF"));
    EXPECT_TRUE(first.JobWasThere());
    EXPECT_FALSE(first.Succeeded());
    EXPECT_EQ(first.data.outcome, FileOutcome::kKept);

    const q::DeleteResult second =
        q::DeleteJob(kQueue, "AB.QDF", ListedQifName(kData), p::RealFileServices());
    EXPECT_EQ(Tree(drive), others);
    EXPECT_TRUE(second.JobWasThere());
    EXPECT_TRUE(second.Succeeded());
  }
}

// The claimed data file itself cannot go: it stays under its claim name,
// which the result (and so the journal) names, never silently lost.
TEST(DeleteJobCutShort, AClaimThatStaysIsNamed) {
  QueueDrive drive;
  WriteJobs(drive);
  CutShort cut(2);
  const q::DeleteResult r = q::DeleteJob(kQueue, "AB.QDF", "AB000001.QIF", cut);
  EXPECT_EQ(r.data.outcome, FileOutcome::kFailed);
  EXPECT_EQ(r.dataLeftAt, kClaim);
  EXPECT_FALSE(r.Succeeded());
  const std::vector<std::string> tree = Tree(drive);
  EXPECT_NE(std::find(tree.begin(), tree.end(), "Mercury/Queue/AB.QDF.deleting"), tree.end());
}

// Which file the delete takes for the job's QIF file: the one its control
// file names now, by the listing's rule; the caller's name only where the
// control file is gone or names none.
struct QifNameCase {
  const char* label;
  const char* control;  // bytes of AB.QCF; nullptr: no control file
  bool withData;        // AB.QDF is there
  const char* given;    // the caller's QIF name
  std::vector<std::string> stay;  // of ONE.QIF, TWO.QIF
};
void PrintTo(const QifNameCase& c, std::ostream* os) { *os << c.label; }

const QifNameCase kQifNameCases[] = {
    {"ControlOverAStaleName", "JOB 1\r\nDI: ONE.QIF\r\n", true, "TWO.QIF", {"TWO.QIF"}},
    {"LineOneNamesNone", "DI: TWO.QIF\r\nDI: ONE.QIF\r\n", true, "", {"TWO.QIF"}},
    {"PlaceholderSkipped", "JOB 1\r\nDI: --------.---\r\nDI: ONE.QIF", true, "", {"TWO.QIF"}},
    {"ControlNamesNone", "JOB 1\r\nST: QUEUED\r\n", true, "TWO.QIF", {"ONE.QIF"}},
    {"ControlGone", nullptr, true, "TWO.QIF", {"ONE.QIF"}},
};

class DeleteJobQifName : public ::testing::TestWithParam<QifNameCase> {};

TEST_P(DeleteJobQifName, DeletesTheQifFileTheControlFileNames) {
  const QifNameCase& c = GetParam();
  QueueDrive drive;
  if (c.withData) drive.Write(InQueue("AB.QDF"), "Subject: x\r\n\r\n");
  if (c.control != nullptr) drive.Write(InQueue("AB.QCF"), c.control);
  drive.Write(InQueue("ONE.QIF"), "one");
  drive.Write(InQueue("TWO.QIF"), "two");

  const q::DeleteResult r = q::DeleteJob(kQueue, "AB.QDF", c.given, p::RealFileServices());

  EXPECT_EQ(drive.List(QueueDrive::Queue()), c.stay);
  EXPECT_EQ(r.qif.outcome, FileOutcome::kDeleted);
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(r.JobWasThere(), c.withData);
}

INSTANTIATE_TEST_SUITE_P(Ops, DeleteJobQifName, ::testing::ValuesIn(kQifNameCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A reader that gives `lines`, then fails with `error`.
class FailingReader : public p::LineReader {
 public:
  FailingReader(std::vector<std::string> lines, int error)
      : lines_(std::move(lines)), error_(error) {}
  Status ReadLine(std::string& line) override {
    line.clear();
    if (next_ == lines_.size()) return Status::kError;
    line = lines_[next_++];
    return Status::kLine;
  }
  int Error() const override { return error_; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  int error_;
};

// The control file cannot be opened (`unopenable`), or its reader gives
// `lines` and then fails; every other call goes to the real file system.
class UnreadableControl : public CutShort {
 public:
  static constexpr int kReadError = 5;
  UnreadableControl(bool unopenable, std::vector<std::string> lines)
      : unopenable_(unopenable), lines_(std::move(lines)) {}
  p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck check,
                               p::ReadScratch* scratch) override {
    if (path != kControl) return inner().OpenForReading(path, check, scratch);
    p::OpenedFile f;
    if (unopenable_) {
      f.state = p::OpenedFile::State::kUnreadable;
      f.error = kRefusal;
      return f;
    }
    f.state = p::OpenedFile::State::kOpen;
    f.reader = std::make_unique<FailingReader>(lines_, kReadError);
    return f;
  }

 private:
  bool unopenable_;
  std::vector<std::string> lines_;
};

// With the QIF name unknown nothing goes: deleting the data file would
// leave the QIF file behind unseen.
TEST(DeleteJobUnreadableControl, DeletesNothingAndSaysWhy) {
  struct Case {
    const char* label;
    bool unopenable;
    std::vector<std::string> lines;
    int error;
  };
  const Case cases[] = {
      {"Unopenable", true, {}, CutShort::kRefusal},
      {"FailsBeforeTheDiLine", false, {"JOB 1", "DI: --------.---"},
       UnreadableControl::kReadError},
      {"LineOneIsNoQifName", false, {"DI: AB000001.QIF"}, UnreadableControl::kReadError},
  };
  for (const Case& c : cases) {
    for (const RunMode mode : {RunMode::kDryRun, RunMode::kChange}) {
      SCOPED_TRACE(std::string(c.label) + (mode == RunMode::kDryRun ? " dry run" : ""));
      QueueDrive drive;
      WriteJobs(drive);
      const std::vector<std::string> before = Tree(drive);
      UnreadableControl fs(c.unopenable, c.lines);

      const q::DeleteResult r = q::DeleteJob(kQueue, "AB.QDF", "AB000001.QIF", fs, mode);

      EXPECT_TRUE(fs.asked.empty());
      EXPECT_EQ(Tree(drive), before);
      EXPECT_EQ(r.data.outcome, FileOutcome::kKept);
      EXPECT_EQ(r.data.path, kData);
      EXPECT_EQ(r.control.outcome, FileOutcome::kFailed);
      EXPECT_EQ(r.control.path, kControl);
      EXPECT_EQ(r.control.reason,
                "cannot be read for the name of its QIF file: " + p::SystemErrorText(c.error));
      EXPECT_EQ(r.qif.outcome, FileOutcome::kKept);
      EXPECT_EQ(r.qif.path, "");
      EXPECT_TRUE(r.JobWasThere());
      EXPECT_FALSE(r.Succeeded());
    }
  }
}

// A read that fails after the QIF name was found does not matter: the
// listing takes the first name too.
TEST(DeleteJobUnreadableControl, AFailureAfterTheQifNameDeletesTheJob) {
  QueueDrive drive;
  WriteJobs(drive);
  const std::vector<std::string> others = Tree(drive, kJobFiles);
  UnreadableControl fs(false, {"JOB 1", "DI: AB000001.QIF"});
  const q::DeleteResult r = q::DeleteJob(kQueue, "AB.QDF", "", fs);
  EXPECT_EQ(fs.asked, (std::vector<std::string>{kQif, kControl, kClaim}));
  EXPECT_EQ(Tree(drive), others);
  EXPECT_TRUE(r.Succeeded());
}

}  // namespace
