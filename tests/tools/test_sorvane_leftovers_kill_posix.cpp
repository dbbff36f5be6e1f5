// sorvane-queue delete-leftovers killed outright (SIGKILL) in the middle of
// a run: every file it deleted has its report line in the output. Only the
// file under way when the signal came may be gone without its line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "killed_run_posix.h"
#include "queue_files.h"

namespace {

TEST(SorvaneLeftoversKill, EveryDeletedFileHasItsLineWhenTheRunIsKilled) {
  constexpr std::size_t kFiles = 30000;
  const support::QueueDrive drive;
  const std::string queue = drive.Native(drive.Queue());
  // Control files of jobs deleted from Wait: every one a leftover.
  for (std::size_t i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%08zu.QCF", i);
    std::ofstream(queue + "/" + name, std::ios::binary) << "JOB1 CONTROL LINE: 0 READY\r\n";
  }

  // Killed once it has deleted some hundreds of files, well short of the end
  // (Wait and Errors count as two entries).
  const auto deleted = [&] { return kFiles + 2 - tools_test::EntriesIn(queue); };
  const tools_test::KilledRun run = tools_test::RunUntilKilled(
      {SORVANE_QUEUE_BIN, "delete-leftovers", support::QueueDrive::kQueue},
      drive.Root() + "/.kill-out", deleted, 300);
  ASSERT_EQ(run.error, "");
  ASSERT_TRUE(run.killed) << "the run ended before it was killed";

  const std::size_t gone = deleted();
  const std::size_t lines = tools_test::LineCount(run.output);
  ASSERT_GE(gone, 300u);
  EXPECT_LE(lines, gone);
  EXPECT_LE(gone - lines, 1u) << gone << " deleted, " << lines << " reported";
}

}  // namespace
