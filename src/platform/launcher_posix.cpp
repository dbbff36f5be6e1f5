#include "platform/launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/paths.h"

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace sorvane::platform {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// The program in `variable`, else xdg-open.
std::string ProgramFrom(const char* variable) {
  const char* value = std::getenv(variable);
  return (value != nullptr && *value != '\0') ? std::string(value) : std::string("xdg-open");
}

// A mapped path as one argument; a relative one starting with "-" gets "./"
// so that no program takes it for an option.
std::string PathArgument(std::string_view windowsPath) {
  std::string native = NativePath(windowsPath);
  if (!native.empty() && native[0] == '-') native.insert(0, "./");
  return native;
}

// Explorer's folder: the text after its leading "/n," and "/e," switches.
std::string_view ExplorerFolder(std::string_view rest) {
  for (;;) {
    if (StartsWithIgnoringCase(rest, "/n,") || StartsWithIgnoringCase(rest, "/e,")) {
      rest.remove_prefix(3);
    } else {
      return rest;
    }
  }
}

// Runs in the forked children: only async-signal-safe calls.
void ReportAndExit(int pipeFd, int error) {
  ssize_t ignored = ::write(pipeFd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

[[noreturn]] void RunDetached(char* const argv[], int pipeFd) {
  ::setsid();
  const pid_t pid = ::fork();
  if (pid < 0) ReportAndExit(pipeFd, errno);
  if (pid > 0) ::_exit(0);
  // The started program must not hold the window's descriptors (sockets,
  // files); the report pipe is close-on-exec already.
  ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  ::execvp(argv[0], argv);
  ReportAndExit(pipeFd, errno);
  ::_exit(127);
}

class RealProcessLauncher : public Launcher {
 public:
  bool Start(const std::string& commandLine) override {
    std::vector<std::string> args = CommandLineToArgv(commandLine);
    if (args.empty() || args[0].empty()) return false;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
    if (child == 0) {
      ::close(fds[0]);
      RunDetached(argv.data(), fds[1]);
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

std::vector<std::string> CommandLineToArgv(const std::string& commandLine) {
  const std::string_view line = commandLine;
  if (line.empty()) return {};
  const std::size_t blank = line.find(' ');
  const std::string_view program = line.substr(0, blank);
  const bool hasRest = blank != std::string_view::npos && blank + 1 < line.size();
  const std::string_view rest = hasRest ? line.substr(blank + 1) : std::string_view();

  if (EqualsIgnoringCase(program, "EditPad.exe")) {
    std::vector<std::string> argv{ProgramFrom("SORVANE_EDITOR")};
    if (hasRest) argv.push_back(PathArgument(rest));
    return argv;
  }
  if (EqualsIgnoringCase(program, "EXPLORER.EXE")) {
    std::vector<std::string> argv{ProgramFrom("SORVANE_FILE_MANAGER")};
    const std::string_view folder = ExplorerFolder(rest);
    if (!folder.empty()) argv.push_back(PathArgument(folder));
    return argv;
  }
  std::vector<std::string> argv{std::string(program)};
  if (hasRest) argv.emplace_back(rest);
  return argv;
}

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
