#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdlib>

#include "platform/text_win32.h"
#include "tools/tool_system.h"

namespace sorvane::tools {
namespace {

// A console, not a file or pipe, behind the standard handle `which`.
bool IsConsole(DWORD which) {
  const HANDLE h = ::GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  return ::GetFileType(h) == FILE_TYPE_CHAR && ::GetConsoleMode(h, &mode) != 0;
}

// The console's output code page before PrepareStandardStreams; 0 when it
// was left alone.
UINT savedOutputCodePage = 0;

void RestoreOutputCodePage() { ::SetConsoleOutputCP(savedOutputCodePage); }

}  // namespace

void PrepareStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  if (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE)) return;
  const UINT before = ::GetConsoleOutputCP();
  if (before == CP_UTF8 || !::SetConsoleOutputCP(CP_UTF8)) return;
  // The console outlives the program: the shell and the programs after
  // this one expect the code page they had.
  savedOutputCodePage = before;
  std::atexit(RestoreOutputCodePage);
}

bool IsTerminal(std::FILE* f) { return _isatty(_fileno(f)) != 0; }

bool IsPipeClosedError(int error) { return error == EPIPE || error == EINVAL; }

// The C runtime's argv is in the ANSI code page, which cannot hold most
// letters and turns them into '?' or a best fit; the UTF-16 command line
// holds what was typed.
Utf8Arguments::Utf8Arguments(int& argc, char**& argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return;
  args_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) args_.push_back(platform::internal::WideToUtf8(wide[i]));
  ::LocalFree(wide);
  for (std::string& a : args_) pointers_.push_back(a.data());
  pointers_.push_back(nullptr);
  argc = count;
  argv = pointers_.data();
}

std::string FileNameArgument(const std::string& utf8) {
  return platform::internal::FromWide(platform::internal::Utf8ToWide(utf8));
}

}  // namespace sorvane::tools
