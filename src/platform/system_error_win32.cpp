/*
 * Turns a Windows error code into the system's message in UTF-8, trimmed of the ending
 * FormatMessage adds, with a numbered text when the system has none.
 */
#include <windows.h>

#include <string>

#include "platform/system_error.h"
#include "platform/text_win32.h"

namespace sorvane::platform {
namespace {

// FormatMessage ends its texts with ".\r\n" (sometimes a blank before).
void TrimEnd(std::wstring& text) {
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' ||
                           text.back() == L' ' || text.back() == L'\t' || text.back() == L'.'))
    text.pop_back();
}

}  // namespace

std::string SystemErrorText(int code) {
  if (code == 0) return {};
  wchar_t buffer[512] = {};
  // Language 0 lets the system choose. A code with no message gives length 0, so the text stays
  // empty for the fallback.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, buffer, static_cast<DWORD>(sizeof buffer / sizeof buffer[0]),
      nullptr);
  std::wstring text(buffer, length);
  TrimEnd(text);
  // Shown unsigned, so a code with its top bit set prints as its DWORD value.
  if (text.empty()) return "error " + std::to_string(static_cast<unsigned long>(code));
  return internal::WideToUtf8(text);
}

bool IsNameTakenError(int code) {
  return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
}

}  // namespace sorvane::platform
