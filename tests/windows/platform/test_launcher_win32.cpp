// Process start through CreateProcessW, with the command line exactly as
// the window composes it; EditPad.exe here is a stub beside the test binary
// that writes down its command line.
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/file_services.h"
#include "platform/launcher.h"
#include "win32_fixture.h"

namespace {

using sorvane::platform::ExecutableFolder;
using sorvane::platform::RealLauncher;

class LauncherWin32 : public win32_test::Win32Folder {
 protected:
  void SetUp() override {
    ::SetEnvironmentVariableW(L"SORVANE_STUB_OUT", win32_test::ToWide(Path("line.txt")).c_str());
  }
  void TearDown() override { ::SetEnvironmentVariableW(L"SORVANE_STUB_OUT", nullptr); }

  // What the stub wrote, once it has.
  std::string WaitForLine() {
    for (int i = 0; i < 300 && !Exists("line.txt"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string line;
    for (int i = 0; i < 40 && (line = Read("line.txt")).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return line;
  }
};

TEST_F(LauncherWin32, EditorGetsTheComposedLineUnquoted) {
  const std::string line = "EditPad.exe P:\\Mercury\\Queue\\Wait\\My Job.QDF";
  ASSERT_TRUE(RealLauncher().Start(line));
  EXPECT_EQ(WaitForLine(), line);
}

TEST_F(LauncherWin32, ProgramThatCannotStartGivesFalse) {
  EXPECT_FALSE(RealLauncher().Start("NoSuchProgramAnywhere.exe P:\\x"));
  EXPECT_FALSE(RealLauncher().Start(""));
}

TEST(ExecutableFolderWin32, HoldsTheRunningProgram) {
  const std::string me = ExecutableFolder();
  ASSERT_FALSE(me.empty());
  EXPECT_NE(me.back(), '\\');
  EXPECT_TRUE(sorvane::platform::RealFileServices().FileExists(me + "\\platform_tests.exe"));
  EXPECT_TRUE(sorvane::platform::RealFileServices().FileExists(me + "\\EditPad.exe"));
}

}  // namespace
