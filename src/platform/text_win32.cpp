/*
 * Converts between byte strings and UTF-16 through two helpers, Wide and Narrow. Each asks the
 * Win32 call for the needed length first, then converts into a string of exactly that size; the
 * public functions only pick the code page. It also finds the running .exe's path and folder.
 */
#include "platform/text_win32.h"

#include <windows.h>

#include <climits>

namespace sorvane::platform::internal {
namespace {

std::wstring Wide(UINT codePage, std::string_view bytes) {
  // The Win32 calls take an int length, so empty input and input too long for one both give ""
  // without calling them.
  if (bytes.empty() || bytes.size() > INT_MAX) return {};
  const int n = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(codePage, 0, bytes.data(), n, nullptr, 0);
  // Zero means the conversion failed; the result is then empty, never partial.
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, 0, bytes.data(), n, wide.data(), length);
  return wide;
}

std::string Narrow(UINT codePage, std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int n = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(codePage, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), n, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

}  // namespace

std::wstring ToWide(std::string_view bytes) { return Wide(CP_ACP, bytes); }

std::string FromWide(std::wstring_view wide) { return Narrow(CP_ACP, wide); }

std::wstring Utf8ToWide(std::string_view utf8) { return Wide(CP_UTF8, utf8); }

std::string WideToUtf8(std::wstring_view wide) { return Narrow(CP_UTF8, wide); }

std::wstring ExecutableFolder() {
  const std::wstring path = ExecutablePath();
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return {};
  // "C:\x.exe" has its separator at 2, so the folder keeps it: "C:\". "D:\tools\x.exe" gives
  // "D:\tools".
  const bool atRoot = separator == 2 && path[1] == L':';  // "C:\x.exe": the folder is "C:\"
  return path.substr(0, atRoot ? 3 : separator);
}

std::wstring ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A result equal to the buffer size means the path was cut short, so the buffer doubles (260,
    // 520, ...) and the call is repeated.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace sorvane::platform::internal
