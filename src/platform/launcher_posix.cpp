#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/launcher.h"
#include "platform/launcher_posix.h"

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

extern char** environ;

namespace sorvane::platform {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The highest descriptor number the process can hold, plus one (Linux caps
// it at fs.nr_open, a million by default).
int DescriptorLimit() {
  const long limit = ::sysconf(_SC_OPEN_MAX);
  if (limit <= 0) return 1 << 20;
  return limit > INT_MAX ? INT_MAX : static_cast<int>(limit);
}

// Everything the children need, made before the fork: after it, the child
// of a threaded program may only make async-signal-safe calls (no malloc,
// no getenv, no PATH search).
struct StartPlan {
  const char* program;  // resolved file
  char* const* argv;
  char* const* envp;
  int reportFd;    // write end of the report pipe, close-on-exec
  int fdLimit;     // for the close-on-exec fallback
};

// Runs in the forked children from here on.
[[noreturn]] void ReportAndExit(int pipeFd, int error) {
  ssize_t ignored = ::write(pipeFd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// The started program must not hold the window's descriptors (sockets,
// files): close_range marks them all at once; older kernels lack it.
void CloseOnExecAbove2(int limit) {
  if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  internal::MarkCloseOnExec(3, limit);
}

[[noreturn]] void RunDetached(const StartPlan& plan) {
  ::setsid();
  const pid_t pid = ::fork();
  if (pid < 0) ReportAndExit(plan.reportFd, errno);
  if (pid > 0) ::_exit(0);
  CloseOnExecAbove2(plan.fdLimit);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  ::execve(plan.program, plan.argv, plan.envp);
  ReportAndExit(plan.reportFd, errno);
}

class RealProcessLauncher : public Launcher {
 public:
  bool Start(const std::string& commandLine) override {
    std::vector<std::string> args = CommandLineToArgv(commandLine);
    if (args.empty() || args[0].empty()) return false;
    const std::string program = internal::FindProgram(args[0], std::getenv("PATH"));
    if (program.empty()) return false;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    const StartPlan plan{program.c_str(), argv.data(), environ, fds[1], DescriptorLimit()};
    const pid_t child = ::fork();
    if (child < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
    if (child == 0) {
      ::close(fds[0]);
      RunDetached(plan);
    }
    ::close(fds[1]);
    // The intermediate child ends at once; reaping it leaves no zombie. The
    // program itself belongs to init from then on.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // End of file: exec closed the pipe. Anything read: the start failed.
    int error = 0;
    ssize_t n;
    while ((n = ::read(fds[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    return n == 0;
  }
};

}  // namespace

namespace internal {

std::string FindProgram(const std::string& name, const char* searchPath) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return name;
  const std::string_view folders = searchPath != nullptr ? searchPath : "/bin:/usr/bin";
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = folders.find(':', start);
    const std::string_view folder = folders.substr(start, colon - start);
    std::string candidate = folder.empty() ? std::string(".") : std::string(folder);
    candidate.append(1, '/').append(name);
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    start = colon + 1;
  }
}

void MarkCloseOnExec(int lowest, int limit) {
  for (int fd = lowest; fd < limit; ++fd) {
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC) == 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

}  // namespace internal

Launcher& RealLauncher() {
  static RealProcessLauncher launcher;
  return launcher;
}

std::string ExecutableFolder() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace sorvane::platform
