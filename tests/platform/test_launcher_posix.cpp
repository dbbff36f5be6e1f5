/*
 * Tests the POSIX launcher: how a Windows command line becomes an argument vector, starting
 * programs, what the started program inherits, and finding a program on PATH. The fixture maps
 * drive P: to a TempDrive and holds SORVANE_DRIVE_C, SORVANE_EDITOR and SORVANE_FILE_MANAGER in
 * ScopedVariable members, which the tests change through Set. Each Start test writes a shell
 * script that puts what it saw in a file by way of a .tmp rename, and the test polls until that
 * file has content. Two tests use /proc/self/fd to check that a descriptor this process opened
 * without close-on-exec does not reach the new program, once through Start and once through
 * MarkCloseOnExec directly.
 */
#include "platform/launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/launcher_posix.h"
#include "platform/paths.h"
#include "temp_drive.h"

namespace {

namespace fs = std::filesystem;
using sorvane::platform::CommandLineToArgv;
using sorvane::platform::RealLauncher;

// Drive P: on a temporary folder; the editor and file manager variables are
// set or unset per test.
class LauncherTest : public ::testing::Test {
 protected:
  // drive_ must stay declared before root_: members are initialised in declaration order, and
  // root_ reads drive_.Root().
  support::TempDrive drive_{'P'};
  const std::string root_ = drive_.Root();
  // Built with nullptr, so each test starts with no C: mapping, editor or file manager unless it
  // calls Set.
  support::ScopedVariable driveC_{"SORVANE_DRIVE_C", nullptr};
  support::ScopedVariable editor_{"SORVANE_EDITOR", nullptr};
  support::ScopedVariable fileManager_{"SORVANE_FILE_MANAGER", nullptr};
};

struct ArgvCase {
  const char* label;
  const char* editor;       // SORVANE_EDITOR, null: unset
  const char* fileManager;  // SORVANE_FILE_MANAGER, null: unset
  std::string line;
  // A leading "@" is replaced with root_ before comparing, so cases can be written without knowing
  // the temporary folder.
  std::vector<std::string> argv;  // "@" at the start of an argument: the P: root
};

// Prints a failing case as its label and line.
void PrintTo(const ArgvCase& c, std::ostream* os) { *os << c.label << ": " << c.line; }

class ArgvTest : public LauncherTest, public ::testing::WithParamInterface<ArgvCase> {};

TEST_P(ArgvTest, SplitsProgramAndOneArgument) {
  const ArgvCase& c = GetParam();
  editor_.Set(c.editor);
  fileManager_.Set(c.fileManager);
  std::vector<std::string> expected = c.argv;
  for (std::string& a : expected) {
    // For example "@/x.qdf" becomes root_ + "/x.qdf"; arguments without a leading "@", such as
    // "fm" or "/mnt/c/Program Files/Sorvane", are compared unchanged.
    if (!a.empty() && a[0] == '@') a.replace(0, 1, root_);
  }
  EXPECT_EQ(CommandLineToArgv(c.line), expected);
}

// The lambda turns each label into the test name. A relative path starting with "-" gets "./" in
// front (EditorDashPath), and a program other than the editor or explorer keeps its argument
// unmapped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgvTest,
    ::testing::Values(
        ArgvCase{"EditorFromEnv", "my-editor", nullptr, "EditPad.exe P:\\Mercury\\Queue\\AB.QDF",
                 {"my-editor", "@/Mercury/Queue/AB.QDF"}},
        ArgvCase{"EditorDefault", nullptr, nullptr, "EditPad.exe P:\\Mercury\\Queue\\AB.QDF",
                 {"xdg-open", "@/Mercury/Queue/AB.QDF"}},
        ArgvCase{"EditorEmptyVariable", "", nullptr, "EditPad.exe P:\\x.qdf",
                 {"xdg-open", "@/x.qdf"}},
        ArgvCase{"EditorNameIgnoresCase", "ed", nullptr, "EDITPAD.EXE P:\\x.qdf", {"ed", "@/x.qdf"}},
        ArgvCase{"EditorPathIsOneArgument", "ed", nullptr,
                 "EditPad.exe P:\\My Queue\\it's \"q\";$HOME `id` & x|y.qdf",
                 {"ed", "@/My Queue/it's \"q\";$HOME `id` & x|y.qdf"}},
        ArgvCase{"EditorWithoutPath", "ed", nullptr, "EditPad.exe", {"ed"}},
        ArgvCase{"EditorDashPath", "ed", nullptr, "EditPad.exe -rf.qdf", {"ed", "./-rf.qdf"}},
        ArgvCase{"ExplorerFromEnv", nullptr, "fm", "EXPLORER.EXE /n,/e,P:\\Mercury\\Queue",
                 {"fm", "@/Mercury/Queue"}},
        ArgvCase{"ExplorerDefault", nullptr, nullptr, "EXPLORER.EXE /n,P:\\Mercury\\Logs\\Mercury_C",
                 {"xdg-open", "@/Mercury/Logs/Mercury_C"}},
        ArgvCase{"ExplorerSwitchesAnyCase", nullptr, "fm", "explorer.exe /E,/N,P:\\x", {"fm", "@/x"}},
        ArgvCase{"ExplorerFolderWithBlanks", nullptr, "fm",
                 "EXPLORER.EXE /n,/e,C:\\Program Files\\Sorvane",
                 {"fm", "/mnt/c/Program Files/Sorvane"}},
        ArgvCase{"ExplorerOnlySwitches", nullptr, "fm", "EXPLORER.EXE /n,", {"fm"}},
        ArgvCase{"OtherProgramUnmapped", "ed", "fm", "tool.bin P:\\a b;c", {"tool.bin", "P:\\a b;c"}},
        ArgvCase{"OtherProgramAlone", nullptr, nullptr, "tool.bin", {"tool.bin"}},
        ArgvCase{"EmptyLine", "ed", "fm", "", {}}),
    [](const ::testing::TestParamInfo<ArgvCase>& info) { return info.param.label; });

// Reads the whole file in binary; a missing file gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits (up to a generous bound) for a file that a started program writes.
bool WaitForFile(const std::string& path) {
  // Up to 500 tries 10 ms apart, about five seconds; a file that exists but is still empty does
  // not count yet.
  for (int i = 0; i < 500; ++i) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && st.st_size > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void WriteScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  // Leaves only the owner's read, write and execute bits, enough for exec to run the script.
  fs::permissions(path, fs::perms::owner_all);
}

TEST_F(LauncherTest, StartsEditorWithTheWholePath) {
  const std::string script = root_ + "/editor.sh";
  const std::string out = root_ + "/editor.out";
  // Writes its argument count and its first argument, byte for byte.
  WriteScript(script, "printf '%s|%s' \"$#\" \"$1\" > '" + out + ".tmp' && mv '" + out +
                          ".tmp' '" + out + "'\n");
  editor_.Set(script.c_str());
  // The quotes, $ and backquotes in the path reach the script byte for byte as its one argument.
  const std::string tail = "\\My Queue\\it's \"q\";$HOME `id`.qdf";
  ASSERT_TRUE(RealLauncher().Start("EditPad.exe P:" + tail));
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(ReadFile(out), "1|" + root_ + "/My Queue/it's \"q\";$HOME `id`.qdf");
}

TEST_F(LauncherTest, StartLeavesNoZombie) {
  editor_.Set("true");
  ASSERT_TRUE(RealLauncher().Start("EditPad.exe P:\\x.qdf"));
  // The intermediate child was reaped inside Start; the program itself is
  // not a child of this process.
  int status = 0;
  // Returns 0 while children are still running and -1 when there are none; either way no exited
  // child is left unreaped.
  EXPECT_LE(::waitpid(-1, &status, WNOHANG), 0);
}

TEST_F(LauncherTest, ProgramThatCannotStartGivesFalse) {
  const std::string notExecutable = root_ + "/plain.txt";
  std::ofstream(notExecutable) << "not a program";
  for (const std::string& program :
       {root_ + "/missing-editor", notExecutable, std::string("sorvane-no-such-program")}) {
    editor_.Set(program.c_str());
    EXPECT_FALSE(RealLauncher().Start("EditPad.exe P:\\x.qdf")) << program;
  }
}

TEST_F(LauncherTest, EmptyLineStartsNothing) {
  // An empty line splits into no arguments, so Start has nothing to run.
  EXPECT_FALSE(RealLauncher().Start(""));
}

// The descriptor numbers in a listing of /proc/self/fd. The low numbers are
// taken by the lister itself, so the tests look for a high one.
std::vector<int> DescriptorsIn(const std::string& listing) {
  std::vector<int> fds;
  std::istringstream in(listing);
  // Stops at the first token that is not a number; ls prints one descriptor number per line.
  for (int fd; in >> fd;) fds.push_back(fd);
  return fds;
}

// Descriptors this process opened without close-on-exec stay out of the
// started program.
TEST_F(LauncherTest, StartedProgramHoldsNoDescriptorOfTheWindow) {
  // The descriptor made by dup2 does not have close-on-exec set, so only the launcher can keep it
  // out of the new program.
  constexpr int kHigh = 200;
  const int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);  // no O_CLOEXEC
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::dup2(fd, kHigh), kHigh);
  const std::string script = root_ + "/list-fds.sh";
  const std::string out = root_ + "/fds.out";
  WriteScript(script, "ls /proc/self/fd > '" + out + ".tmp' && mv '" + out + ".tmp' '" + out + "'\n");
  editor_.Set(script.c_str());
  // The result is kept and the descriptors are closed before any assertion can end the test.
  // Closing them here is fine because the child got its copies when it was forked.
  const bool started = RealLauncher().Start("EditPad.exe P:\\x.qdf");
  ::close(kHigh);
  ::close(fd);
  ASSERT_TRUE(started);
  ASSERT_TRUE(WaitForFile(out));
  const std::vector<int> fds = DescriptorsIn(ReadFile(out));
  ASSERT_FALSE(fds.empty());
  EXPECT_EQ(std::count(fds.begin(), fds.end(), kHigh), 0);
}

// Where close_range is missing, descriptors are marked one by one.
TEST_F(LauncherTest, CloseOnExecFallbackMarksEveryDescriptor) {
  constexpr int kHigh = 300;
  const int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::dup2(fd, kHigh), kHigh);
  const std::string out = root_ + "/fds.out";
  const std::string command = "ls /proc/self/fd > '" + out + "'";
  const pid_t child = ::fork();
  if (child == 0) {
    // Runs only in the child. The bound kHigh + 1 puts 300 inside the marked range. If execl
    // fails, _exit(127) ends the child before it can run the parent's test code or its exit
    // handlers.
    sorvane::platform::internal::MarkCloseOnExec(3, kHigh + 1);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(kHigh);
  ::close(fd);
  // Checked only after the parent has closed its copies; -1 here means fork failed.
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Exit status 0 means ls wrote the file that is read next.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::vector<int> fds = DescriptorsIn(ReadFile(out));
  ASSERT_FALSE(fds.empty());
  EXPECT_EQ(std::count(fds.begin(), fds.end(), kHigh), 0);
}

// A program given by name is looked up on PATH before anything starts.
TEST_F(LauncherTest, ProgramGivenByNameIsFoundOnPath) {
  const std::string bin = root_ + "/bin";
  fs::create_directories(bin);
  const std::string out = root_ + "/named.out";
  WriteScript(bin + "/sorvane-test-editor",
              "printf '%s' \"$1\" > '" + out + ".tmp' && mv '" + out + ".tmp' '" + out + "'\n");
  bool started = false;
  bool missing = true;
  {
    // The new PATH starts with a folder that does not exist (it must be skipped), then bin, then
    // the old PATH if there was one. The block limits onPath to the two Start calls.
    const std::optional<std::string> path = support::Variable("PATH");
    const support::ScopedVariable onPath(
        "PATH", ("/nonexistent:" + bin + (path ? ":" + *path : std::string())).c_str());
    editor_.Set("sorvane-test-editor");
    started = RealLauncher().Start("EditPad.exe P:\\Q\\AB.QDF");
    editor_.Set("sorvane-test-editor-missing");
    // A name found in no PATH folder makes Start return false.
    missing = RealLauncher().Start("EditPad.exe P:\\Q\\AB.QDF");
  }
  EXPECT_FALSE(missing);
  ASSERT_TRUE(started);
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(ReadFile(out), root_ + "/Q/AB.QDF");
}

// a/tool cannot be executed and b/tool is a folder, so the search must skip both and stop at
// c/tool, leaving d/tool unused. A name found nowhere and an empty name both give "".
TEST_F(LauncherTest, FindProgramTakesTheFirstExecutableFileOnThePath) {
  using sorvane::platform::internal::FindProgram;
  for (const char* folder : {"/a", "/b", "/c", "/d"}) fs::create_directories(root_ + folder);
  std::ofstream(root_ + "/a/tool") << "not executable";
  fs::create_directories(root_ + "/b/tool");  // a folder of that name
  WriteScript(root_ + "/c/tool", "exit 0\n");
  WriteScript(root_ + "/d/tool", "exit 0\n");
  const std::string path = root_ + "/a:" + root_ + "/b:" + root_ + "/c:" + root_ + "/d";
  EXPECT_EQ(FindProgram("tool", path.c_str()), root_ + "/c/tool");
  EXPECT_EQ(FindProgram("other", path.c_str()), "");
  EXPECT_EQ(FindProgram("", path.c_str()), "");
  // A name with a "/" is taken as it is; exec reports whether it runs.
  EXPECT_EQ(FindProgram("./tool", path.c_str()), "./tool");
  EXPECT_EQ(FindProgram(root_ + "/a/tool", path.c_str()), root_ + "/a/tool");
  // Without PATH, the system folders.
  EXPECT_EQ(FindProgram("sh", nullptr), "/bin/sh");
}

TEST(ExecutableFolderTest, HoldsTheRunningProgram) {
  const std::string folder = sorvane::platform::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder[0], '/');
  struct stat self, found;
  ASSERT_EQ(::stat("/proc/self/exe", &self), 0);
  // The inode and device must match /proc/self/exe, so any path that reaches the running file
  // counts.
  ASSERT_EQ(::stat((folder + "/" + program_invocation_short_name).c_str(), &found), 0);
  EXPECT_EQ(self.st_ino, found.st_ino);
  EXPECT_EQ(self.st_dev, found.st_dev);
}

}  // namespace
