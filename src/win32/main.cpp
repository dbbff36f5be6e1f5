// Sorvane on Windows: one window over the queue folders of a Mercury mail
// server.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <string_view>
#include <vector>

#include "form/command_line.h"
#include "platform/text_win32.h"
#include "win32/frm_sorvane.h"

namespace {

// The arguments after the program's name, as UTF-8.
std::vector<std::string> Arguments() {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(sorvane::platform::internal::WideToUtf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

// A window program has no console of its own: the text goes to the output
// it was given (a pipe or a file), else to the console it was started from.
void Print(const std::string& text) {
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  bool attached = false;
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    attached = true;
    out = ::CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                        nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
  }
  DWORD written = 0;
  ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  if (attached) ::CloseHandle(out);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const std::vector<std::string> args = Arguments();
  const std::vector<std::string_view> views(args.begin(), args.end());
  const sorvane::form::CommandLineAnswer answer = sorvane::form::AnswerCommandLine(views);
  if (!answer.openWindow) {
    Print(answer.text);
    return answer.exitCode;
  }

  sorvane::win32::frm_Sorvane window(instance);
  if (!window.Form_Load()) return 0;
  return window.Run();
}
