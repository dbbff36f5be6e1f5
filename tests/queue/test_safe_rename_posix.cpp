// A move killed half-way through the link fallback, then run again: the
// job ends up in the target queue exactly once, and no staging is left.
// A run's move against what changes between its listing and the move.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <string>

#include "copied_tree_posix.h"
#include "platform/file_services.h"
#include "platform/file_services_posix.h"
#include "platform/paths.h"
#include "platform/system_error.h"
#include "queue/job_ops.h"
#include "queue/safe_rename.h"
#include "temp_drive.h"

namespace {

namespace internal = sorvane::platform::internal;
using sorvane::queue::MoveOutcome;
using sorvane::queue::MoveResult;
using sorvane::queue::SafeRename;

class KilledMove : public ::testing::TestWithParam<internal::MoveStop> {
 protected:
  void SetUp() override { drive_.MakeDir("Queue/Wait"); }
  void Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(root_ + "/" + relative, std::ios::binary) << bytes;
  }
  std::map<std::string, std::string> Tree() const { return support::CopiedTree(root_); }
  // SafeRename of AB.QDF into Wait in a child process on a file system
  // without RENAME_NOREPLACE, stopped at `stop`: the child's exit status,
  // kStoppedMoveExitCode when it died there, else the outcome's number.
  static int MoveInChild(internal::MoveStop stop) {
    return support::ExitStatusInChild([stop] {
      internal::ForceLinkFallbackForTests(true);
      internal::StopMoveForTests(stop);
      const MoveResult r = SafeRename("H:\\Queue", "H:\\Queue\\Wait", "AB.QDF",
                                      sorvane::platform::RealFileServices());
      return static_cast<int>(r.outcome);
    });
  }

  support::TempDrive drive_{'H'};
  const std::string root_ = drive_.Root();
};

TEST_P(KilledMove, RunAgainLeavesExactlyOneJobAndNoStaging) {
  Write("Queue/AB.QDF", "the message");
  Write("Queue/Wait/ab.qdf", "a job of the same name");  // the move takes a collision name
  ASSERT_EQ(MoveInChild(GetParam()), internal::kStoppedMoveExitCode);
  const int rerun = MoveInChild(internal::MoveStop::kNone);
  // Died after its link: the run again finishes the move. Died with the old
  // name parked: the file had left the queue already.
  const MoveOutcome expected = GetParam() == internal::MoveStop::kAfterLink ? MoveOutcome::kMoved
                                                                             : MoveOutcome::kGone;
  EXPECT_EQ(rerun, static_cast<int>(expected));

  int copies = 0;
  std::map<std::string, std::string> rest;
  for (const auto& [name, content] : Tree()) {
    if (content == "the message") {
      ++copies;
      EXPECT_EQ(name.rfind("Queue/Wait/~col", 0), 0u) << name;
    } else {
      rest[name] = content;
    }
  }
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(rest, (std::map<std::string, std::string>{
                      {"Queue", "/"},
                      {"Queue/Wait", "/"},
                      {"Queue/Wait/ab.qdf", "a job of the same name"},
                  }));
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledMove,
                         ::testing::Values(internal::MoveStop::kAfterLink,
                                           internal::MoveStop::kBeforeFinalUnlink),
                         [](const auto& info) {
                           return info.param == internal::MoveStop::kAfterLink
                                      ? "AfterLink"
                                      : "BeforeFinalUnlink";
                         });

// A move the system refuses says why in its words.
TEST(RefusedMove, CarriesTheSystemsReason) {
  const support::TempDrive drive('H');
  drive.MakeDir("Queue/Wait/ab.qdf");  // a folder holds the target name
  drive.Write("Queue/AB.QDF", "x");
  const MoveResult r = SafeRename("H:\\Queue", "H:\\Queue\\Wait", "AB.QDF",
                                  sorvane::platform::RealFileServices());
  EXPECT_EQ(r.outcome, MoveOutcome::kFailed);
  EXPECT_EQ(r.reason, sorvane::platform::SystemErrorText(EEXIST));
  EXPECT_FALSE(r.reason.empty());
}

// A run's move answered in one look at the file, checked against what can
// change between the run's listing of the target and the move: each case
// moves the job "AB.QDF" of a run that has listed Wait already, after
// `meanwhile` changed the folders. Nothing is ever replaced or lost, and
// the tree afterwards is `after` (a collision name shown as "~col*").
struct ChangedMeanwhile {
  const char* name;
  std::function<void(const support::TempDrive&)> meanwhile;
  MoveOutcome outcome;
  std::map<std::string, std::string> after;
};

void PrintTo(const ChangedMeanwhile& c, std::ostream* os) { *os << c.name; }

class RunMoveAfterItsListing : public ::testing::TestWithParam<ChangedMeanwhile> {};

// The tree below `root` with each collision name as "~col*" (the draw is
// the generator's).
std::map<std::string, std::string> TreeWithCollisionsShown(const std::string& root) {
  std::map<std::string, std::string> shown;
  const std::regex collision("~col[a-z0-9]{4}");
  for (const auto& [name, content] : support::CopiedTree(root))
    shown[std::regex_replace(name, collision, "~col*")] = content;
  return shown;
}

TEST_P(RunMoveAfterItsListing, ReplacesNothingAndMovesOnlyTheJob) {
  const ChangedMeanwhile& c = GetParam();
  const support::TempDrive drive('H');
  drive.MakeDir("Queue/Wait");
  drive.Write("Queue/AB.QDF", "the job");
  drive.Write("Queue/AB.QCF", "its control file");
  sorvane::queue::SafeRenamer run("H:\\Queue", "H:\\Queue\\Wait",
                                  sorvane::platform::RealFileServices());
  ASSERT_EQ(run.Move("NONE.QDF").outcome, MoveOutcome::kGone);  // lists Wait
  c.meanwhile(drive);
  const MoveResult r = run.Move("AB.QDF");
  internal::ReleaseStagingFolders();  // a move by link parks names there
  EXPECT_EQ(r.outcome, c.outcome) << r.reason;
  EXPECT_EQ(TreeWithCollisionsShown(drive.Root()), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunMoveAfterItsListing,
    ::testing::Values(
        ChangedMeanwhile{"NothingChanged", [](const support::TempDrive&) {}, MoveOutcome::kMoved,
                         {{"Queue", "/"},
                          {"Queue/AB.QCF", "its control file"},
                          {"Queue/Wait", "/"},
                          {"Queue/Wait/ab.qdf", "the job"}}},
        ChangedMeanwhile{"TargetNameTaken",
                         [](const support::TempDrive& d) { d.Write("Queue/Wait/ab.qdf", "new"); },
                         MoveOutcome::kMoved,
                         {{"Queue", "/"},
                          {"Queue/AB.QCF", "its control file"},
                          {"Queue/Wait", "/"},
                          {"Queue/Wait/ab.qdf", "new"},
                          {"Queue/Wait/~col*.qdf", "the job"}}},
        ChangedMeanwhile{"CaseTwinInCapitals",
                         [](const support::TempDrive& d) { d.Write("Queue/Wait/AB.QDF", "new"); },
                         MoveOutcome::kMoved,
                         {{"Queue", "/"},
                          {"Queue/AB.QCF", "its control file"},
                          {"Queue/Wait", "/"},
                          {"Queue/Wait/AB.QDF", "new"},
                          {"Queue/Wait/~col*.qdf", "the job"}}},
        ChangedMeanwhile{"SourceReplacedByAFolder",
                         [](const support::TempDrive& d) {
                           ASSERT_EQ(::unlink(d.Native("Queue/AB.QDF").c_str()), 0);
                           d.MakeDir("Queue/AB.QDF");
                         },
                         MoveOutcome::kFailed,
                         {{"Queue", "/"},
                          {"Queue/AB.QCF", "its control file"},
                          {"Queue/AB.QDF", "/"},
                          {"Queue/Wait", "/"}}},
        ChangedMeanwhile{"SourceVanished",
                         [](const support::TempDrive& d) {
                           ASSERT_EQ(::unlink(d.Native("Queue/AB.QDF").c_str()), 0);
                         },
                         MoveOutcome::kGone,
                         {{"Queue", "/"}, {"Queue/AB.QCF", "its control file"}, {"Queue/Wait", "/"}}},
        // A move by link cut short since: finished under the name it has,
        // never given a third.
        ChangedMeanwhile{"SourceLinkedIntoTheTarget",
                         [](const support::TempDrive& d) {
                           ASSERT_EQ(::link(d.Native("Queue/AB.QDF").c_str(),
                                            d.Native("Queue/Wait/~colzzzz.qdf").c_str()),
                                     0);
                         },
                         MoveOutcome::kMoved,
                         {{"Queue", "/"},
                          {"Queue/AB.QCF", "its control file"},
                          {"Queue/Wait", "/"},
                          {"Queue/Wait/~col*.qdf", "the job"}}}),
    [](const ::testing::TestParamInfo<ChangedMeanwhile>& i) { return std::string(i.param.name); });

}  // namespace
