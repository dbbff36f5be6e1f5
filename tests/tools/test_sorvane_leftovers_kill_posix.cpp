// sorvane-queue delete-leftovers killed outright (SIGKILL) in the middle of
// a run: every file it deleted has its report line in the output. Only the
// file under way when the signal came may be gone without its line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

TEST(SorvaneLeftoversKill, EveryDeletedFileHasItsLineWhenTheRunIsKilled) {
  constexpr std::size_t kFiles = 30000;
  scan_test::TempDrive drive('Q');
  drive.MakeDir("Mercury/Queue/Wait");
  drive.MakeDir("Mercury/Queue/Errors");
  const std::string queue = drive.Native("Mercury/Queue");
  // Control files of jobs deleted from Wait: every one a leftover.
  for (std::size_t i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%08zu.QCF", i);
    std::ofstream(queue + "/" + name, std::ios::binary) << "JOB1 CONTROL LINE: 0 READY\r\n";
  }
  const std::string outPath = drive.Root() + "/.kill-out";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = SORVANE_QUEUE_BIN, action = "delete-leftovers",
              folder = "Q:\\Mercury\\Queue";
  char* argv[] = {program.data(), action.data(), folder.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // Killed once it has deleted some hundreds of files, well short of the end
  // (Wait and Errors count as two entries).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (kFiles + 2 - FilesIn(queue) < 300 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

  const std::size_t deleted = kFiles + 2 - FilesIn(queue);
  const std::string out = scan_test::ReadAll(outPath);
  std::size_t lines = 0;
  for (char c : out) lines += c == '\n';
  ASSERT_GE(deleted, 300u);
  EXPECT_LE(lines, deleted);
  EXPECT_LE(deleted - lines, 1u) << deleted << " deleted, " << lines << " reported";
}

}  // namespace
