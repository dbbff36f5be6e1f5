#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/byte_text.h"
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

// The console behind `f`, or null for a file or pipe.
HANDLE ConsoleOf(std::FILE* f) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return nullptr;
  DWORD mode = 0;
  return ::GetFileType(h) == FILE_TYPE_CHAR && ::GetConsoleMode(h, &mode) != 0 ? h : nullptr;
}

// The end of the run from `at` of strict UTF-8 characters (`utf8`) or of
// bytes that start none.
std::size_t RunEnd(std::string_view bytes, std::size_t at, bool utf8) {
  while (at < bytes.size() && (platform::Utf8LengthAt(bytes, at) != 0) == utf8)
    at += utf8 ? platform::Utf8LengthAt(bytes, at) : 1;
  return at;
}

// The text of bytes that mix UTF-8 with names in the ANSI code page.
std::wstring ConsoleText(std::string_view bytes) {
  std::wstring wide;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const bool utf8 = platform::Utf8LengthAt(bytes, at) != 0;
    const std::size_t end = RunEnd(bytes, at, utf8);
    const std::string_view run = bytes.substr(at, end - at);
    wide += utf8 ? platform::internal::Utf8ToWide(run) : platform::internal::ToWide(run);
    at = end;
  }
  return wide;
}

bool WriteConsoleText(HANDLE console, std::wstring_view text) {
  // Some consoles refuse one big write: pieces of a few thousand characters.
  constexpr std::size_t kPiece = 8192;
  while (!text.empty()) {
    const auto n = static_cast<DWORD>(std::min(text.size(), kPiece));
    DWORD written = 0;
    if (!::WriteConsoleW(console, text.data(), n, &written, nullptr) || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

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

bool WriteStream(std::FILE* f, std::string_view bytes) {
  errno = 0;
  const HANDLE console = ConsoleOf(f);
  if (console == nullptr)
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  if (std::fflush(f) != 0) return false;  // what the C runtime holds goes first
  if (WriteConsoleText(console, ConsoleText(bytes))) return true;
  errno = EIO;
  return false;
}

std::string ShownFileName(std::string_view name) {
  return platform::internal::WideToUtf8(platform::internal::ToWide(name));
}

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
