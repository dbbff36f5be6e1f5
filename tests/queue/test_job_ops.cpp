// The operations on one job by its names, on a real temporary drive Q:: the
// files each one touches and leaves, what it reports, and a dry run that
// foretells the same report without changing a file.
#include "queue/job_ops.h"

#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "queue/safe_rename.h"
#include "queue_files.h"
#include "temp_drive.h"

namespace {

namespace p = sorvane::platform;
namespace q = sorvane::queue;
using q::FileOutcome;
using q::MoveOutcome;
using q::RunMode;
using q::TargetQueue;
using support::TempDrive;

constexpr char kRoot[] = "Q:\\Mercury";
constexpr char kQueue[] = "Q:\\Mercury\\Queue";

q::JobFolders Browsing(const std::string& special) {
  return {kRoot, "\\Queue", std::string(kQueue) + special};
}

std::string InQueue(const std::string& name) { return "Mercury/Queue/" + name; }

// A data file, its control file and, when named, its QIF file in `folder`
// (relative to the drive); the server writes the names in capitals.
void WriteJobFiles(const TempDrive& drive, const std::string& data, const std::string& qif,
                   const std::string& folder = "Mercury\\Queue") {
  support::JobSpec job = support::Job(data.substr(0, data.size() - 4));
  job.qif = qif;
  job.folder = folder;
  support::WriteJob(drive, job);
  if (!qif.empty()) drive.Write(folder + "\\" + qif, "qif of " + data);
}

// Writes each of `files` (relative to the drive; "/" at the end: a folder).
void Make(const TempDrive& drive, const std::vector<std::string>& files) {
  for (const std::string& f : files) {
    if (!f.empty() && f.back() == '/') {
      drive.MakeDir(f);
    } else {
      drive.Write(f, "bytes of " + f);
    }
  }
}

std::vector<std::string> Without(std::vector<std::string> tree,
                                 const std::vector<std::string>& gone) {
  for (const std::string& g : gone) tree.erase(std::remove(tree.begin(), tree.end(), g), tree.end());
  return tree;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The three outcomes of a delete, compared as one value.
std::vector<FileOutcome> Outcomes(const q::DeleteResult& r) {
  return {r.data.outcome, r.control.outcome, r.qif.outcome};
}
std::vector<std::string> Paths(const q::DeleteResult& r) {
  return {r.data.path, r.control.path, r.qif.path};
}

// ---- DeleteJob -------------------------------------------------------------------

struct DeleteCase {
  const char* label;
  std::vector<std::string> files;  // relative to the drive; "/" at the end: a folder
  const char* data;                // the names the job is known by
  const char* qif;
  std::vector<std::string> gone;   // what the delete removes; all else stays
  std::vector<FileOutcome> outcomes;  // data, control, QIF
  bool wasThere, succeeded;
};
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.label; }

constexpr FileOutcome kDeleted = FileOutcome::kDeleted;
constexpr FileOutcome kGone = FileOutcome::kGone;
constexpr FileOutcome kNoFile = FileOutcome::kNoFile;
constexpr FileOutcome kRefused = FileOutcome::kNotAFileName;
constexpr FileOutcome kFailed = FileOutcome::kFailed;
constexpr FileOutcome kKept = FileOutcome::kKept;

const DeleteCase kDeleteCases[] = {
    {"UpperCaseExtension",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF", "Mercury/Queue/AB.QIF", "Mercury/Queue/CD.QDF"},
     "AB.QDF", "AB.QIF",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF", "Mercury/Queue/AB.QIF"},
     {kDeleted, kDeleted, kDeleted}, true, true},
    {"LowerCaseNames",
     {"Mercury/Queue/ab.qdf", "Mercury/Queue/ab.qcf", "Mercury/Queue/ab.qif"},
     "ab.qdf", "ab.qif",
     {"Mercury/Queue/ab.qdf", "Mercury/Queue/ab.qcf", "Mercury/Queue/ab.qif"},
     {kDeleted, kDeleted, kDeleted}, true, true},
    {"ControlFileAlreadyGone",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QIF"},
     "AB.QDF", "AB.QIF",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QIF"},
     {kDeleted, kGone, kDeleted}, true, true},
    // The job left before it was reached (a hold moves only its data file):
    // its control and QIF files are the held job's and stay.
    {"DataFileAlreadyGone",
     {"Mercury/Queue/AB.QCF", "Mercury/Queue/AB.QIF"},
     "AB.QDF", "AB.QIF",
     {},
     {kGone, kNoFile, kNoFile}, false, true},
    {"EmptyQifColumn",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF", "Mercury/Queue/CD.QIF", "Mercury/Queue/Wait/"},
     "AB.QDF", "",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF"},
     {kDeleted, kDeleted, kNoFile}, true, true},
    {"NotADataFileNameDeletesNoControlFile",
     {"Mercury/Queue/AB.TXT", "Mercury/Queue/AB.qcf", "Mercury/Queue/AB.QIF"},
     "AB.TXT", "AB.QIF",
     {"Mercury/Queue/AB.TXT", "Mercury/Queue/AB.QIF"},
     {kDeleted, kNoFile, kDeleted}, true, true},
    {"QifNameClimbsWithBackslash",
     {"Mercury/Queue/AB.QDF", "Mercury/X.QDF"},
     "AB.QDF", "..\\X.QDF",
     {"Mercury/Queue/AB.QDF"},
     {kDeleted, kGone, kRefused}, true, true},
    {"QifNameClimbsWithSlash",
     {"Mercury/Queue/AB.QDF", "Mercury/x"},
     "AB.QDF", "../x",
     {"Mercury/Queue/AB.QDF"},
     {kDeleted, kGone, kRefused}, true, true},
#ifndef _WIN32  // no file name holds ":" on Windows
    {"QifNameWithDriveLetter",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/C:X", "Mercury/Queue/X", "X"},
     "AB.QDF", "C:X",
     {"Mercury/Queue/AB.QDF"},
     {kDeleted, kGone, kRefused}, true, true},
#endif
    {"QifNameDotDot",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/Wait/"},
     "AB.QDF", "..",
     {"Mercury/Queue/AB.QDF"},
     {kDeleted, kGone, kRefused}, true, true},
    // A QIF file that stays keeps the job listed for a retry.
    {"QifNameIsAFolder",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/SUB.QIF/", "Mercury/Queue/SUB.QIF/inner"},
     "AB.QDF", "SUB.QIF",
     {},
     {kKept, kGone, kFailed}, true, false},
    {"ControlFileIsAFolder",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.qcf/", "Mercury/Queue/AB.QIF"},
     "AB.QDF", "AB.QIF",
     {"Mercury/Queue/AB.QIF"},
     {kKept, kFailed, kDeleted}, true, false},
    // Nothing can be claimed: nothing is touched, its QIF file neither.
    {"DataNameClimbs",
     {"Mercury/X.QDF", "Mercury/X.QCF", "Mercury/Queue/AB.QIF"},
     "..\\X.QDF", "AB.QIF",
     {},
     {kRefused, kNoFile, kNoFile}, false, false},
    // A control file is outside input: a "DI: " line naming another job's
    // data or control file, or a hidden file, leaves that file alone and
    // still deletes the job.
    {"QifNameIsAnotherJobsDataFile",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF", "Mercury/Queue/VICTIM01.QDF",
      "Mercury/Queue/VICTIM01.QCF"},
     "AB.QDF", "VICTIM01.QDF",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF"},
     {kDeleted, kDeleted, kRefused}, true, true},
    {"QifNameIsAnotherJobsControlFile",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF", "Mercury/Queue/VICTIM02.QDF",
      "Mercury/Queue/VICTIM02.qcf"},
     "AB.QDF", "victim02.qcf",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF"},
     {kDeleted, kDeleted, kRefused}, true, true},
    {"QifNameIsItsOwnDataFile",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF"},
     "AB.QDF", "AB.QDF",
     {"Mercury/Queue/AB.QDF", "Mercury/Queue/AB.QCF"},
     {kDeleted, kDeleted, kRefused}, true, true},
    // The single empty row of an empty grid names no file.
    {"NoNames", {"Mercury/Queue/AB.QDF", "Mercury/Queue/Wait/"}, "", "", {},
     {kNoFile, kNoFile, kNoFile}, false, true},
};

class DeleteJob : public ::testing::TestWithParam<DeleteCase> {
 protected:
  TempDrive drive{'Q'};
};

TEST_P(DeleteJob, RemovesExactlyTheJobsFilesInTheQueueFolderAndSaysSo) {
  const DeleteCase& c = GetParam();
  Make(drive, c.files);
  const std::vector<std::string> before = support::Tree(drive);

  const q::DeleteResult r = q::DeleteJob(kQueue, c.data, c.qif, p::RealFileServices());

  EXPECT_EQ(support::Tree(drive), Without(before, c.gone));
  EXPECT_EQ(Outcomes(r), c.outcomes);
  EXPECT_EQ(r.JobWasThere(), c.wasThere);
  EXPECT_EQ(r.Succeeded(), c.succeeded);
}

// The dry run changes nothing and tells exactly what the delete then does.
TEST_P(DeleteJob, DryRunForetellsTheDelete) {
  const DeleteCase& c = GetParam();
  Make(drive, c.files);
  const std::vector<std::string> before = support::Tree(drive);

  const q::DeleteResult dry =
      q::DeleteJob(kQueue, c.data, c.qif, p::RealFileServices(), RunMode::kDryRun);
  EXPECT_EQ(support::Tree(drive), before);
  const q::DeleteResult real = q::DeleteJob(kQueue, c.data, c.qif, p::RealFileServices());

  EXPECT_EQ(Outcomes(dry), Outcomes(real));
  EXPECT_EQ(Paths(dry), Paths(real));
}

INSTANTIATE_TEST_SUITE_P(Ops, DeleteJob, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(DeleteJobPaths, NameTheFilesAsTheQueueFolderAndTheCellsCompose) {
  TempDrive drive('Q');
  WriteJobFiles(drive, "AB.QDF", "AB.QIF");
  const q::DeleteResult r = q::DeleteJob(kQueue, "AB.QDF", "AB.QIF", p::RealFileServices());
  EXPECT_EQ(Paths(r), (std::vector<std::string>{"Q:\\Mercury\\Queue\\AB.QDF",
                                                "Q:\\Mercury\\Queue\\AB.qcf",
                                                "Q:\\Mercury\\Queue\\AB.QIF"}));
}

// A file that stays although its delete was asked for is a failure, not
// "gone": the report must not claim the job left.
class RefusingDeletes : public p::ForwardingFileServices {
 public:
  static constexpr int kRefusal = 13;  // the system's code the refusal carries
  RefusingDeletes() : ForwardingFileServices(p::RealFileServices()) {}
  bool DeleteOneFile(const std::string&, int* error) override {
    if (error != nullptr) *error = kRefusal;
    return false;
  }
};

// A file that stays stops the delete: the files after it in the order of
// removal (QIF, control, data) are kept.
TEST(DeleteJobFailure, AFileThatStaysIsAFailureAndTheJobIsKept) {
  TempDrive drive('Q');
  WriteJobFiles(drive, "AB.QDF", "");
  const std::vector<std::string> before = support::Tree(drive);
  RefusingDeletes refusing;
  const q::DeleteResult r = q::DeleteJob(kQueue, "AB.QDF", "GONE.QIF", refusing);
  EXPECT_EQ(Outcomes(r), (std::vector<FileOutcome>{kKept, kFailed, kGone}));
  EXPECT_EQ(support::Tree(drive), before);
  EXPECT_TRUE(r.JobWasThere());
  EXPECT_FALSE(r.Succeeded());
  // The failure says why in the system's words; a file that was not there
  // or not tried has nothing to tell.
  const std::string why = p::SystemErrorText(RefusingDeletes::kRefusal);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(r.control.reason, why);
  EXPECT_EQ(r.data.reason, "");
  EXPECT_EQ(r.qif.reason, "");
}

TEST(IsPlainFileName, AcceptsOnlyNamesInsideTheFolder) {
  struct Case { const char* name; bool plain; };
  const Case cases[] = {
      {"AB.QDF", true}, {"a b.qif", true}, {".hidden", true}, {"...", true},
      {"", false}, {".", false}, {"..", false}, {"..\\X", false}, {"../x", false},
      {"a/b", false}, {"C:X", false}, {"X:", false}, {"\\", false},
  };
  for (const Case& c : cases) EXPECT_EQ(q::IsPlainFileName(c.name), c.plain) << c.name;
}

// ---- MoveJob ---------------------------------------------------------------------

TEST(TargetFolderOf, HangsOffTheRootAndQueueSubfolderNotTheFolderBrowsed) {
  const q::JobFolders wait = Browsing("\\Wait");
  EXPECT_EQ(q::TargetFolderOf(wait, TargetQueue::kQueue), "Q:\\Mercury\\Queue");
  EXPECT_EQ(q::TargetFolderOf(wait, TargetQueue::kWait), "Q:\\Mercury\\Queue\\Wait");
  EXPECT_EQ(q::TargetFolderOf(wait, TargetQueue::kErrors), "Q:\\Mercury\\Queue\\Errors");
}

struct MoveCase {
  const char* label;
  const char* browsing;  // SpecialSubfolder
  TargetQueue target;
  const char* arrivesAt;  // relative to the drive
  MoveOutcome outcome;
  const char* to;  // the target path reported
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.label; }

const MoveCase kMoveCases[] = {
    {"HoldFromQueue", "", TargetQueue::kWait, "Mercury/Queue/Wait/ab.qdf", MoveOutcome::kMoved,
     "Q:\\Mercury\\Queue\\Wait\\ab.qdf"},
    {"ErroreFromQueue", "", TargetQueue::kErrors, "Mercury/Queue/Errors/ab.qdf",
     MoveOutcome::kMoved, "Q:\\Mercury\\Queue\\Errors\\ab.qdf"},
    {"ReleaseFromWait", "/Wait", TargetQueue::kQueue, "Mercury/Queue/ab.qdf", MoveOutcome::kMoved,
     "Q:\\Mercury\\Queue\\ab.qdf"},
    {"ErroreFromWait", "/Wait", TargetQueue::kErrors, "Mercury/Queue/Errors/ab.qdf",
     MoveOutcome::kMoved, "Q:\\Mercury\\Queue\\Errors\\ab.qdf"},
    {"HoldFromErrors", "/Errors", TargetQueue::kWait, "Mercury/Queue/Wait/ab.qdf",
     MoveOutcome::kMoved, "Q:\\Mercury\\Queue\\Wait\\ab.qdf"},
    // Target is the folder being browsed: the file keeps its place and name.
    {"ReleaseInQueue", "", TargetQueue::kQueue, "Mercury/Queue/AB.QDF", MoveOutcome::kSameFolder,
     ""},
    {"HoldInWait", "/Wait", TargetQueue::kWait, "Mercury/Queue/Wait/AB.QDF",
     MoveOutcome::kSameFolder, ""},
    {"ErroreInErrors", "/Errors", TargetQueue::kErrors, "Mercury/Queue/Errors/AB.QDF",
     MoveOutcome::kSameFolder, ""},
};

class MoveJob : public ::testing::TestWithParam<MoveCase> {
 protected:
  // AB.QDF with its control and QIF files in the folder browsed, the wait
  // and error queues made; the folders of the move.
  q::JobFolders SetUpJob() {
    drive.MakeDir("Mercury/Queue/Wait");
    drive.MakeDir("Mercury/Queue/Errors");
    std::string browsing = GetParam().browsing;
    std::replace(browsing.begin(), browsing.end(), '/', '\\');
    WriteJobFiles(drive, "AB.QDF", "AB.QIF", "Mercury\\Queue" + browsing);
    return Browsing(browsing);
  }
  std::string From() const { return std::string("Mercury/Queue") + GetParam().browsing + "/AB.QDF"; }

  TempDrive drive{'Q'};
};

TEST_P(MoveJob, MovesOnlyTheDataFileUnderItsLowerCaseName) {
  const MoveCase& c = GetParam();
  const q::JobFolders folders = SetUpJob();
  const std::string bytes = drive.Read(From());
  const std::vector<std::string> before = support::Tree(drive);

  const q::MoveResult r = q::MoveJob(folders, c.target, "AB.QDF", p::RealFileServices());

  std::vector<std::string> expected = Without(before, {From()});
  expected.push_back(c.arrivesAt);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(support::Tree(drive), expected);
  EXPECT_EQ(drive.Read(c.arrivesAt), bytes);
  EXPECT_EQ(r.outcome, c.outcome);
  EXPECT_EQ(r.to, c.to);
}

TEST_P(MoveJob, DryRunForetellsTheMove) {
  const MoveCase& c = GetParam();
  const q::JobFolders folders = SetUpJob();
  const std::vector<std::string> before = support::Tree(drive);

  const q::MoveResult dry =
      q::MoveJob(folders, c.target, "AB.QDF", p::RealFileServices(), RunMode::kDryRun);
  EXPECT_EQ(support::Tree(drive), before);
  const q::MoveResult real = q::MoveJob(folders, c.target, "AB.QDF", p::RealFileServices());

  EXPECT_EQ(dry.outcome, real.outcome);
  EXPECT_EQ(dry.from, real.from);
  EXPECT_EQ(dry.to, real.to);
}

INSTANTIATE_TEST_SUITE_P(Ops, MoveJob, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(MoveJobCollision, ANameTakenInTheTargetGetsTheFirstCollisionName) {
  q::CollisionRandom::Instance().ResetForTests();
  const std::string firstName = Lower(q::NewCollisionName()) + ".qdf";
  ASSERT_EQ(firstName.substr(0, 4), "~col");

  for (const RunMode mode : {RunMode::kDryRun, RunMode::kChange}) {
    // A fresh process draws the same name, so a dry run names the file a
    // later move gets.
    SCOPED_TRACE(mode == RunMode::kDryRun ? "dry run" : "move");
    q::CollisionRandom::Instance().ResetForTests();
    TempDrive drive('Q');
    drive.Write("Mercury/Queue/Wait/ab.qdf", "already waiting");
    drive.Write(InQueue("AB.QDF"), "the moving one");

    const q::MoveResult r =
        q::MoveJob(Browsing(""), TargetQueue::kWait, "AB.QDF", p::RealFileServices(), mode);

    EXPECT_EQ(r.outcome, MoveOutcome::kMoved);
    EXPECT_EQ(r.from, "Q:\\Mercury\\Queue\\AB.QDF");
    EXPECT_EQ(r.to, "Q:\\Mercury\\Queue\\Wait\\" + firstName);
    EXPECT_EQ(drive.Read("Mercury/Queue/Wait/ab.qdf"), "already waiting");
    const bool moved = mode == RunMode::kChange;
    EXPECT_EQ(drive.Read("Mercury/Queue/Wait/" + firstName), moved ? "the moving one" : "");
    EXPECT_EQ(drive.Exists(InQueue("AB.QDF")), !moved);
  }
  q::CollisionRandom::Instance().ResetForTests();
}

// Moves that do not happen: nothing changes, the report says why, and the
// dry run says the same.
struct StayCase {
  const char* label;
  std::vector<std::string> files;
  const char* name;
  TargetQueue target;
  MoveOutcome outcome;
};
void PrintTo(const StayCase& c, std::ostream* os) { *os << c.label; }

const StayCase kStayCases[] = {
    {"JobLeftBeforeItWasReached", {"Mercury/Queue/Wait/"}, "AB.QDF", TargetQueue::kWait,
     MoveOutcome::kGone},
    {"NoWaitFolder", {"Mercury/Queue/AB.QDF"}, "AB.QDF", TargetQueue::kWait,
     MoveOutcome::kNoTargetFolder},
    {"NoQueueFolder", {"Mercury/Other/"}, "AB.QDF", TargetQueue::kErrors,
     MoveOutcome::kNoSourceFolder},
    {"FolderOfTheTargetName", {"Mercury/Queue/AB.QDF", "Mercury/Queue/Wait/ab.qdf/"}, "AB.QDF",
     TargetQueue::kWait, MoveOutcome::kFailed},
    {"EmptyName", {"Mercury/Queue/AB.QDF", "Mercury/Queue/Wait/"}, "", TargetQueue::kWait,
     MoveOutcome::kNotAFileName},
    {"ClimbsWithBackslash", {"Mercury/X.QDF", "X.QDF", "Mercury/Queue/Wait/"}, "..\\X.QDF",
     TargetQueue::kWait, MoveOutcome::kNotAFileName},
    {"ClimbsWithSlash", {"Mercury/X.QDF", "X.QDF", "Mercury/Queue/Wait/"}, "../X.QDF",
     TargetQueue::kWait, MoveOutcome::kNotAFileName},
    {"DriveLetter", {"Mercury/X.QDF", "X.QDF", "Mercury/Queue/Wait/"}, "Q:X.QDF",
     TargetQueue::kWait, MoveOutcome::kNotAFileName},
};

class MoveJobStays : public ::testing::TestWithParam<StayCase> {};

TEST_P(MoveJobStays, ChangesNothingAndSaysWhy) {
  const StayCase& c = GetParam();
  for (const RunMode mode : {RunMode::kDryRun, RunMode::kChange}) {
    TempDrive drive('Q');
    Make(drive, c.files);
    const std::vector<std::string> before = support::Tree(drive);

    const q::MoveResult r = q::MoveJob(Browsing(""), c.target, c.name, p::RealFileServices(), mode);

    EXPECT_EQ(support::Tree(drive), before);
    EXPECT_EQ(r.outcome, c.outcome) << (mode == RunMode::kDryRun ? "dry run" : "move");
  }
}

INSTANTIATE_TEST_SUITE_P(Ops, MoveJobStays, ::testing::ValuesIn(kStayCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- The outside editor ----------------------------------------------------------

TEST(EditDataFileLines, NameTheDataFileUnquoted) {
  struct Case { const char* folder; const char* name; const char* line; };
  const Case cases[] = {
      {kQueue, "AB.QDF", "EditPad.exe Q:\\Mercury\\Queue\\AB.QDF"},
      {"Q:\\My Mercury\\Queue\\Wait", "x y.qdf", "EditPad.exe Q:\\My Mercury\\Queue\\Wait\\x y.qdf"},
      // The empty row of an empty grid: the command line ends in "\".
      {kQueue, "", "EditPad.exe Q:\\Mercury\\Queue\\"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(q::EditDataFileLines(c.folder, c.name), std::vector<std::string>{c.line}) << c.name;
}

TEST(EditDataAndControlFileLines, NameTheControlFileOnlyAfterADataFileName) {
  struct Case { const char* name; std::vector<std::string> lines; };
  const Case cases[] = {
      {"AB.QDF", {"EditPad.exe Q:\\Mercury\\Queue\\AB.QDF", "EditPad.exe Q:\\Mercury\\Queue\\AB.qcf"}},
      {"ab.Qdf", {"EditPad.exe Q:\\Mercury\\Queue\\ab.Qdf", "EditPad.exe Q:\\Mercury\\Queue\\ab.qcf"}},
      {"AB.TXT", {"EditPad.exe Q:\\Mercury\\Queue\\AB.TXT"}},
      {"", {"EditPad.exe Q:\\Mercury\\Queue\\"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(q::EditDataAndControlFileLines(kQueue, c.name), c.lines) << c.name;
}

struct QifCase {
  const char* label;
  const char* control;  // bytes of AB.QCF; nullptr: no control file
  std::vector<std::string> lines;
};
void PrintTo(const QifCase& c, std::ostream* os) { *os << c.label; }

class EditQif : public ::testing::TestWithParam<QifCase> {};

TEST_P(EditQif, NamesEveryQualifyingDiLine) {
  const QifCase& c = GetParam();
  TempDrive drive('Q');
  drive.Write(InQueue("AB.QDF"), "Subject: x\r\n\r\n");
  if (c.control != nullptr) drive.Write(InQueue("AB.QCF"), c.control);
  EXPECT_EQ(q::EditQifFileLines(kQueue, "AB.QDF", p::RealFileServices()), c.lines);
}

const QifCase kQifCases[] = {
    {"NoControlFile", nullptr, {}},
    {"NoDiLine", "line one           5 x\r\nXX: A.QIF\r\n", {}},
    {"PlaceholderOnly", "line one\r\nDI: --------.---\r\nDI: --------.---\r\n", {}},
    {"TwoLinesLineOneIncluded",
     "DI: ABCDEFGH.QIF\r\nDI: --------.---\r\nother\r\nDI: ZZZZZZZZ.QI2xyz\r\n",
     {"EditPad.exe Q:\\Mercury\\Queue\\ABCDEFGH.QIF",
      "EditPad.exe Q:\\Mercury\\Queue\\ZZZZZZZZ.QI2"}},
    {"ShortNameAndLastLineWithoutEnd", "x\r\nDI: AB.QIF", {"EditPad.exe Q:\\Mercury\\Queue\\AB.QIF"}},
    {"PrefixIsCaseSensitive", "x\r\ndi: ABCDEFGH.QIF\r\nDI:ABCDEFGH.QIF\r\n", {}},
    {"EmptyName", "x\r\nDI: \r\nDI: \r\n", {}},
    {"TraversalNamesOpenNothing",
     "x\r\nDI: ..\\..\\x.qif\r\nDI: ../../etc/p\r\nDI: C:X\r\nDI: ..\r\nDI: GOOD.QIF\r\n",
     {"EditPad.exe Q:\\Mercury\\Queue\\GOOD.QIF"}},
};

INSTANTIATE_TEST_SUITE_P(Ops, EditQif, ::testing::ValuesIn(kQifCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(EditQifFileLines, AnEmptyNameNamesNothing) {
  TempDrive drive('Q');
  // Cutting four characters off "Q:\Mercury\Queue\" would name this file.
  drive.Write("Mercury/Qu.qcf", "DI: ABCDEFGH.QIF\r\n");
  EXPECT_TRUE(q::EditQifFileLines(kQueue, "", p::RealFileServices()).empty());
}

}  // namespace
