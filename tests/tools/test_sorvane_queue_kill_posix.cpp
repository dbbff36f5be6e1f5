// sorvane-queue killed outright (SIGKILL) in the middle of a run: every job
// it moved has its report line in the output, so that an administrator can
// tell what was done. Only the job under way when the signal came may be
// moved without its line.
#include <gtest/gtest.h>

#include <string>

#include "killed_run_posix.h"
#include "scan_fixtures.h"
#include "tools/demo_tree.h"

namespace {

TEST(SorvaneQueueKill, EveryMovedJobHasItsLineWhenTheRunIsKilled) {
  scan_test::TempDrive drive('Q');
  ASSERT_TRUE(sorvane::demo::WriteBenchQueue(drive.Native("Mercury/Queue"), 20000, 7));
  drive.MakeDir("Mercury/Queue/Wait");
  const std::string wait = drive.Native("Mercury/Queue/Wait");

  // Killed once it has moved some hundreds of jobs, well short of the end.
  const auto moved = [&] { return tools_test::EntriesIn(wait); };
  const tools_test::KilledRun run = tools_test::RunUntilKilled(
      {SORVANE_QUEUE_BIN, "hold", "--all", "Q:\\Mercury\\Queue"}, drive.Root() + "/.kill-out",
      moved, 300);
  ASSERT_EQ(run.error, "");
  ASSERT_TRUE(run.killed) << "the run ended before it was killed";

  const std::size_t done = moved();
  const std::size_t lines = tools_test::LineCount(run.output);
  ASSERT_GE(done, 300u);
  EXPECT_LE(lines, done);
  EXPECT_LE(done - lines, 1u) << done << " moved, " << lines << " reported";
}

}  // namespace
