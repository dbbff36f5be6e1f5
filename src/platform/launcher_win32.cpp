#include <windows.h>

#include <vector>

#include "platform/launcher.h"
#include "platform/text_win32.h"

namespace sorvane::platform {
namespace {

// The command line goes to CreateProcessW exactly as the window composed it:
// the system splits off the program ("EditPad.exe", "EXPLORER.EXE") and
// finds it as the shell would; nothing is added or quoted.
class RealProcessLauncher : public Launcher {
 public:
  bool Start(const std::string& commandLine) override {
    if (commandLine.empty()) return false;
    std::wstring wide = internal::ToWide(commandLine);
    std::vector<wchar_t> line(wide.begin(), wide.end());  // CreateProcessW may write to it
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
      return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
  }
};

}  // namespace

Launcher& RealLauncher() {
  static RealProcessLauncher launcher;
  return launcher;
}

std::string ExecutableFolder() { return internal::FromWide(internal::ExecutableFolder()); }

}  // namespace sorvane::platform
