/*
 * Reports why a folder can't be listed: its attributes show existence and type, then a search of
 * its entries shows whether it opens.
 */
#include <windows.h>

#include "platform/folder_check.h"
#include "platform/text_win32.h"

namespace sorvane::platform {
namespace {

// The system's message for `error`, without its trailing line end.
std::string ErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string result = n == 0 ? "error " + std::to_string(error)
                              : internal::FromWide(std::wstring_view(text, n));
  if (text != nullptr) ::LocalFree(text);
  // Trailing line ends, spaces and periods go, so "Access is denied.\r\n" reads "Access is denied"
  // inside a longer message.
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                             result.back() == ' ' || result.back() == '.'))
    result.pop_back();
  return result;
}

}  // namespace

std::string FolderProblem(const std::string& nativePath) {
  const std::wstring wide = internal::ToWide(nativePath);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrorText(::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return "not a folder";
  std::wstring pattern = wide;
  // The wildcard needs a separator before it, so "C:\q" becomes "C:\q\*"; a path already ending in
  // either slash gets none.
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  const HANDLE h = ::FindFirstFileW(pattern.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // File-not-found from the search means no entry matched, not that opening failed, so the
    // folder counts as listable.
    if (error != ERROR_FILE_NOT_FOUND) return ErrorText(error);
    return "";
  }
  ::FindClose(h);
  return "";
}

}  // namespace sorvane::platform
