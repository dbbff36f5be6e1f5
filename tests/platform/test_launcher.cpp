/*
 * Tests how the launcher turns a Windows command line into an argument vector and how it starts
 * that program on this system. Each test gets a new temporary folder as drive P: through
 * SORVANE_DRIVE_P, has SORVANE_DRIVE_C unset, and calls ForgetFolderCache before running, since
 * the P: root differs from run to run. The parameterised cases set or unset the editor and
 * file-manager variables, then compare CommandLineToArgv with a vector whose leading "@" stands
 * for the P: root. The Start tests use small shell scripts that write what they received to a
 * file, which the test then polls for.
 */
#include "platform/launcher.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;
using sorvane::platform::CommandLineToArgv;
using sorvane::platform::RealLauncher;

// Drive P: on a temporary folder; the editor and file manager variables are
// set or unset per test.
class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the trailing XXXXXX in place, so the buffer must be writable; afterwards
    // tmpl holds the folder it made, and nullptr stops the test.
    std::string tmpl = (fs::temp_directory_path() / "sorvane-launch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    ::setenv("SORVANE_DRIVE_P", root_.c_str(), 1);
    ::unsetenv("SORVANE_DRIVE_C");
    sorvane::platform::ForgetFolderCache();
  }
  void TearDown() override {
    ::unsetenv("SORVANE_DRIVE_P");
    ::unsetenv("SORVANE_EDITOR");
    ::unsetenv("SORVANE_FILE_MANAGER");
    // The error_code overload keeps remove_all from throwing inside TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // A null value unsets the variable so a case can reach the default program; an empty string is
  // set as empty, and the EditorEmptyVariable case expects xdg-open for that as well.
  static void SetOrUnset(const char* name, const char* value) {
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  std::string root_;
};

struct ArgvCase {
  const char* label;
  const char* editor;       // SORVANE_EDITOR, null: unset
  const char* fileManager;  // SORVANE_FILE_MANAGER, null: unset
  std::string line;
  std::vector<std::string> argv;  // "@" at the start of an argument: the P: root
};

// Lets gtest show a failing case as its label and command line.
void PrintTo(const ArgvCase& c, std::ostream* os) { *os << c.label << ": " << c.line; }

class ArgvTest : public LauncherTest, public ::testing::WithParamInterface<ArgvCase> {};

TEST_P(ArgvTest, SplitsProgramAndOneArgument) {
  const ArgvCase& c = GetParam();
  SetOrUnset("SORVANE_EDITOR", c.editor);
  SetOrUnset("SORVANE_FILE_MANAGER", c.fileManager);
  std::vector<std::string> expected = c.argv;
  for (std::string& a : expected) {
    // Only a leading "@" is replaced: with a root of /tmp/sorvane-launch-ab12cd, "@/x.qdf" becomes
    // "/tmp/sorvane-launch-ab12cd/x.qdf", while "xdg-open" and "./-rf.qdf" stay as they are.
    if (!a.empty() && a[0] == '@') a.replace(0, 1, root_);
  }
  EXPECT_EQ(CommandLineToArgv(c.line), expected);
}

// The labels become test names through the lambda, so each must be unique and a valid name. The
// editor and explorer lines get their path mapped (P: to the root; C: to /mnt/c while
// SORVANE_DRIVE_C is unset), and any other program keeps its argument untouched.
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

// A missing file yields an empty string, which the callers' expectations then reject.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits (up to a generous bound) for a file that a started program writes.
bool WaitForFile(const std::string& path) {
  // 500 tries of 10 ms is about five seconds. Requiring a size above zero skips a file that exists
  // but is still empty; the scripts write to .tmp and rename it, so the file appears whole.
  for (int i = 0; i < 500; ++i) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && st.st_size > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void WriteScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  // owner_all replaces the permissions with read, write and execute for the owner only, which the
  // exec needs.
  fs::permissions(path, fs::perms::owner_all);
}

TEST_F(LauncherTest, StartsEditorWithTheWholePath) {
  const std::string script = root_ + "/editor.sh";
  const std::string out = root_ + "/editor.out";
  // Writes its argument count and its first argument, byte for byte.
  WriteScript(script, "printf '%s|%s' \"$#\" \"$1\" > '" + out + ".tmp' && mv '" + out +
                          ".tmp' '" + out + "'\n");
  ::setenv("SORVANE_EDITOR", script.c_str(), 1);
  // The blank, quotes, semicolon, $ and backquotes must come through verbatim as the script's
  // single argument ("1|..."), so no shell may interpret the path.
  const std::string tail = "\\My Queue\\it's \"q\";$HOME `id`.qdf";
  ASSERT_TRUE(RealLauncher().Start("EditPad.exe P:" + tail));
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(ReadFile(out), "1|" + root_ + "/My Queue/it's \"q\";$HOME `id`.qdf");
}

TEST_F(LauncherTest, StartLeavesNoZombie) {
  ::setenv("SORVANE_EDITOR", "true", 1);
  ASSERT_TRUE(RealLauncher().Start("EditPad.exe P:\\x.qdf"));
  // The intermediate child was reaped inside Start; the program itself is
  // not a child of this process.
  int status = 0;
  // WNOHANG returns 0 while children exist but none has exited, and -1 when there are none;
  // neither case leaves an exited child to reap.
  EXPECT_LE(::waitpid(-1, &status, WNOHANG), 0);
}

TEST_F(LauncherTest, ProgramThatCannotStartGivesFalse) {
  const std::string notExecutable = root_ + "/plain.txt";
  std::ofstream(notExecutable) << "not a program";
  // Three ways to fail: a path that does not exist, an existing file without execute permission,
  // and a name not found on PATH.
  for (const std::string& program :
       {root_ + "/missing-editor", notExecutable, std::string("sorvane-no-such-program")}) {
    ::setenv("SORVANE_EDITOR", program.c_str(), 1);
    EXPECT_FALSE(RealLauncher().Start("EditPad.exe P:\\x.qdf")) << program;
  }
}

TEST_F(LauncherTest, EmptyLineStartsNothing) {
  // An empty line gives an empty vector (see the EmptyLine case), so there is no program to start.
  EXPECT_FALSE(RealLauncher().Start(""));
}

TEST(ExecutableFolderTest, HoldsTheRunningProgram) {
  const std::string folder = sorvane::platform::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder[0], '/');
  struct stat self, found;
  ASSERT_EQ(::stat("/proc/self/exe", &self), 0);
  // Comparing inode and device accepts any spelling of the path, symbolic links included, as long
  // as it names the running file; program_invocation_short_name is a glibc global.
  ASSERT_EQ(::stat((folder + "/" + program_invocation_short_name).c_str(), &found), 0);
  EXPECT_EQ(self.st_ino, found.st_ino);
  EXPECT_EQ(self.st_dev, found.st_dev);
}

}  // namespace
