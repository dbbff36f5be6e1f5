/*
 * Runs a program with posix_spawn, sending its standard output to a file and its standard error to
 * /dev/null. It polls a caller's progress count until a mark is reached or 60 s pass, then sends
 * SIGKILL. It reaps the child, then reports whether the signal ended it and what output it left.
 * EntriesIn and LineCount give the counts such tests compare against.
 */
#include "killed_run_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "scan_fixtures.h"

// The child gets this process's environment, so variables a test set, such as drive variables,
// reach it.
extern char** environ;

namespace tools_test {

KilledRun RunUntilKilled(const std::vector<std::string>& argv, const std::string& outPath,
                         const std::function<std::size_t()>& progress, std::size_t mark) {
  KilledRun run;
  // posix_spawn needs mutable char pointers. They point into the copy args, which outlives the
  // call, and the list ends with a null pointer.
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, descriptor 1 is opened on outPath, created or truncated, and descriptor 2 on
  // /dev/null.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // pointers[0] is used as a path with no PATH search. posix_spawn returns its error number
  // instead of setting errno, hence strerror(spawned).
  const int spawned = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    run.error = std::string("cannot start ") + pointers[0] + ": " + std::strerror(spawned);
    return run;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // If the mark is never reached, the process is still killed once the 60 s deadline passes.
  while (progress() < mark && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  ::kill(pid, SIGKILL);
  int status = 0;
  // waitpid reaps the child, so no zombie is left behind.
  if (::waitpid(pid, &status, 0) != pid) {
    run.error = std::string("waitpid: ") + std::strerror(errno);
    return run;
  }
  // killed is false when the program ended on its own, or by another signal, before the SIGKILL
  // arrived.
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  run.output = scan_test::ReadAll(outPath);
  return run;
}

std::size_t EntriesIn(const std::string& folder) {
  std::size_t n = 0;
  std::error_code ec;
  // Counting stops at the first listing error without throwing, so a partly listed folder gives
  // the entries seen so far.
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return n;
}

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace tools_test
