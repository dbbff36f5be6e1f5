// sorvane-list stopped by SIGINT or SIGTERM: the rows scanned so far, then
// the counters of those rows, and the status of a program the signal ended.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tools/demo_tree.h"
#include "scan/number_format.h"
#include "scan_fixtures.h"

extern char** environ;

namespace {

using scan_test::TempDrive;

const std::string kBin = SORVANE_LIST_BIN;

struct Stopped {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out;
};

// Starts sorvane-list with SIGINT and SIGTERM blocked, as it blocks them
// itself, so that `sig` sent at once waits for its watcher instead of
// ending it before it runs: the stop is seen whatever the timing.
Stopped RunAndSignal(const std::string& scratch, int sig) {
  const std::string outPath = scratch + "/.stop-out";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGTERM);
  posix_spawnattr_setsigmask(&attr, &blocked);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  std::string program = kBin;
  std::string folder = "Q:\\Mercury\\Queue";
  char* argv[] = {program.data(), folder.data(), nullptr};
  Stopped s;
  pid_t pid = 0;
  if (posix_spawn(&pid, kBin.c_str(), &actions, &attr, argv, environ) == 0) {
    ::kill(pid, sig);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) s.status = WEXITSTATUS(status);
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  s.out = scan_test::ReadAll(outPath);
  return s;
}

TEST(SorvaneListStop, SignalStopsTheScanAndPrintsTheRowsSoFar) {
  TempDrive drive('Q');
  ASSERT_TRUE(sorvane::demo::WriteBenchQueue(drive.Native("Mercury/Queue"), 3000, 5));
  const scan_test::RunResult full = scan_test::RunTool(kBin, {"Q:\\Mercury\\Queue"}, drive.Root());
  ASSERT_EQ(full.exitCode, 0);
  const std::vector<std::string> all = scan_test::Lines(full.out);
  ASSERT_EQ(all.size(), 1u + 3000u + 1u);

  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    const Stopped s = RunAndSignal(drive.Root(), sig);
    EXPECT_EQ(s.status, 128 + sig);
    const std::vector<std::string> lines = scan_test::Lines(s.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), all.front());
    const std::size_t rows = lines.size() - 2;
    ASSERT_LT(rows, 3000u);  // stopped before the end
    const std::string& counters = lines.back();
    if (lines[1].rfind("001\t", 0) == 0) {  // stopped before the first row
      EXPECT_EQ(counters, "#\t0\t0\t0");
      continue;
    }
    // Every row printed is the row of the full scan, in order, and the
    // counters count exactly those.
    for (std::size_t i = 1; i <= rows; ++i) ASSERT_EQ(lines[i], all[i]) << i;
    EXPECT_EQ(counters.substr(0, counters.find('\t', 2)),
              "#\t" + sorvane::scan::FormatNumber(static_cast<std::int64_t>(rows), "# ##0"));
  }
}

}  // namespace
