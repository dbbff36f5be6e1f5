// sorvane-queue killed outright (SIGKILL) in the middle of a run: every job
// it moved has its report line in the output, so that an administrator can
// tell what was done. Only the job under way when the signal came may be
// moved without its line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "../../tools/demo_tree.h"
#include "scan_fixtures.h"

extern char** environ;

namespace {

std::size_t FilesIn(const std::string& folder) {
  std::size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return n;
}

TEST(SorvaneQueueKill, EveryMovedJobHasItsLineWhenTheRunIsKilled) {
  scan_test::TempDrive drive('Q');
  ASSERT_TRUE(sorvane::demo::WriteBenchQueue(drive.Native("Mercury/Queue"), 20000, 7));
  drive.MakeDir("Mercury/Queue/Wait");
  const std::string wait = drive.Native("Mercury/Queue/Wait");
  const std::string outPath = drive.Root() + "/.kill-out";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = SORVANE_QUEUE_BIN, action = "hold", all = "--all",
              folder = "Q:\\Mercury\\Queue";
  char* argv[] = {program.data(), action.data(), all.data(), folder.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // Killed once it has moved some hundreds of jobs, well short of the end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (FilesIn(wait) < 300 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

  const std::size_t moved = FilesIn(wait);
  const std::string out = scan_test::ReadAll(outPath);
  std::size_t lines = 0;
  for (char c : out) lines += c == '\n';
  ASSERT_GE(moved, 300u);
  EXPECT_LE(lines, moved);
  EXPECT_LE(moved - lines, 1u) << moved << " moved, " << lines << " reported";
}

}  // namespace
