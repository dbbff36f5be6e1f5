// A move killed half-way through the link fallback, then run again: the
// job ends up in the target queue exactly once, and no staging is left.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <map>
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

}  // namespace
