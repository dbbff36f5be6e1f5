/*
 * Gives the Windows per-user state folder, user name and machine name. The names the system
 * returns in UTF-16 become UTF-8; the folder takes the ANSI code page.
 */
#include <windows.h>

#include <cstdlib>

#include "platform/text_win32.h"
#include "platform/user_state.h"

namespace sorvane::platform {

std::string UserStateFolder() {
  const wchar_t* appData = ::_wgetenv(L"APPDATA");
  if (appData == nullptr || appData[0] == L'\0') return {};
  std::wstring folder(appData);
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  // An APPDATA made only of separators, such as "\\", leaves nothing to build on, so the folder is
  // unknown.
  if (folder.empty()) return {};
  // File names take the ANSI code page (text_win32.h).
  return internal::FromWide(folder + L"\\Sorvane");
}

std::string UserName() {
  wchar_t name[256 + 1] = {};
  DWORD size = 256 + 1;
  if (!::GetUserNameW(name, &size) || name[0] == L'\0') return "unknown";
  return internal::WideToUtf8(name);
}

std::string MachineName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  // On success `size` is the name's length without its terminator, so it bounds the view exactly.
  if (!::GetComputerNameW(name, &size) || size == 0) return "unknown";
  return internal::WideToUtf8(std::wstring_view(name, size));
}

std::uint32_t ProcessId() { return static_cast<std::uint32_t>(::GetCurrentProcessId()); }

}  // namespace sorvane::platform
