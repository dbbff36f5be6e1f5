// sorvane-queue killed outright (SIGKILL) in the middle of a run: every job
// it moved has its report line in the output, so that an administrator can
// tell what was done. Only the job under way when the signal came may be
// moved without its line. The journal names every job the run may have
// touched, is torn in one line at worst, and its undo brings every job back.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "killed_run_posix.h"
#include "platform/file_services.h"
#include "journal/journal.h"
#include "scan_fixtures.h"
#include "temp_drive.h"
#include "tools/demo_tree.h"

namespace {

TEST(SorvaneQueueKill, EveryMovedJobHasItsLineWhenTheRunIsKilled) {
  scan_test::TempDrive drive('Q');
  support::TempDrive state;
  support::ScopedVariable stateHome("XDG_STATE_HOME", state.Root().c_str());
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

// 20 runs of hold --all over one queue of 5,000 small jobs, each killed at
// a random count of moved jobs (a fixed seed: the same counts every time),
// each undone before the next.
TEST(SorvaneQueueKill, AKilledRunIsJournalledAndItsUndoBringsEveryJobBack) {
  constexpr std::size_t kJobs = 5000;
  scan_test::TempDrive drive('Q');
  support::TempDrive state;
  support::ScopedVariable stateHome("XDG_STATE_HOME", nullptr);
  ASSERT_TRUE(sorvane::demo::WriteBenchQueue(drive.Native("Mercury/Queue"), kJobs, 11));
  drive.MakeDir("Mercury/Queue/Wait");
  const std::string queue = drive.Native("Mercury/Queue");
  const std::string wait = drive.Native("Mercury/Queue/Wait");
  const auto inWait = [&] { return tools_test::EntriesIn(wait); };
  // The data files of the queue: every entry but the Wait folder and the
  // jobs' control files, which a hold leaves where they are.
  const auto inQueue = [&] { return tools_test::EntriesIn(queue) - 1 - kJobs; };

  std::mt19937 random(20261213);
  for (int trial = 0; trial < 20; ++trial) {
    const std::size_t mark = std::uniform_int_distribution<std::size_t>(0, 4000)(random);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", killed after " + std::to_string(mark));
    const std::string home = state.Root() + "/" + std::to_string(trial);
    stateHome.Set(home.c_str());
    const tools_test::KilledRun run = tools_test::RunUntilKilled(
        {SORVANE_QUEUE_BIN, "hold", "--all", "Q:\\Mercury\\Queue"},
        drive.Root() + "/.kill-out", inWait, mark);
    ASSERT_EQ(run.error, "");
    ASSERT_TRUE(run.killed) << "the run ended before it was killed";

    // Every job is in Queue, untouched, or in Wait.
    std::vector<std::string> held;
    for (const auto& entry : std::filesystem::directory_iterator(wait))
      held.push_back(entry.path().filename().string());
    ASSERT_EQ(inQueue() + held.size(), kJobs);

    // Every job in Wait has a "started" or "done" line that takes it there.
    const sorvane::journal::JournalRead read = sorvane::journal::ReadJournal(
        home + "/sorvane/journal", {}, sorvane::platform::RealFileServices());
    EXPECT_LE(read.skipped.size(), 1u);
    std::set<std::string> journalled;
    std::string runId;
    for (const sorvane::journal::JournalEntry& e : read.entries) {
      runId = e.run;
      if (e.outcome != "started" && e.outcome != "done") continue;
      for (const sorvane::journal::JournalFile& f : e.files)
        journalled.insert(f.to.substr(f.to.rfind('\\') + 1));
    }
    for (const std::string& name : held)
      ASSERT_EQ(journalled.count(name), 1u) << name << " is held without a journal line";
    if (runId.empty()) {
      ASSERT_TRUE(held.empty());
      continue;
    }

    // The undo names the torn line it skipped and brings every job back.
    const scan_test::RunResult undo =
        scan_test::RunTool(SORVANE_QUEUE_BIN, {"undo", runId}, drive.Root());
    ASSERT_EQ(undo.exitCode, 0) << undo.err;
    for (const std::string& skipped : read.skipped)
      EXPECT_NE(undo.err.find(skipped), std::string::npos) << undo.err;
    ASSERT_EQ(inWait(), 0u);
    ASSERT_EQ(inQueue(), kJobs);
  }
}

}  // namespace
