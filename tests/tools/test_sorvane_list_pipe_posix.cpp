// sorvane-list writing into a pipe whose reader stops early (`| head`): the
// scan ends quietly, with the status of a program SIGPIPE ended and nothing
// on stderr.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tools/demo_tree.h"
#include "scan_fixtures.h"

extern char** environ;

namespace {

TEST(SorvaneListPipe, AReaderThatClosesThePipeEndsTheScanQuietly) {
  scan_test::TempDrive drive('Q');
  ASSERT_TRUE(sorvane::demo::WriteBenchQueue(drive.Native("Mercury/Queue"), 3000, 5));
  for (const char* format : {"json", "grid"}) {
    SCOPED_TRACE(format);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string errPath = drive.Root() + "/.pipe-err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::string program = SORVANE_LIST_BIN, option = "--format", value = format,
                folder = "Q:\\Mercury\\Queue";
    char* argv[] = {program.data(), option.data(), value.data(), folder.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The first line, as head -1 reads it, then the pipe closed.
    char c = 0;
    std::string first;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') first.push_back(c);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + 13);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(scan_test::ReadAll(errPath), "");
  }
}

}  // namespace
