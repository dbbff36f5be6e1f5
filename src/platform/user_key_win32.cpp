/*
 * Reads this user's journal key under %APPDATA%\Sorvane on Windows, making the folder and the file
 * when missing. OpenKey opens with FILE_FLAG_OPEN_REPARSE_POINT, so a link is opened itself rather
 * than followed. It then refuses anything but a plain disk file, setting ERROR_CANT_ACCESS_FILE so
 * that Fail can describe the refusal through GetLastError.
 */
#include <windows.h>

#include "platform/system_error.h"
#include "platform/text_win32.h"
#include "platform/user_key.h"
#include "platform/user_state.h"

namespace sorvane::platform {
namespace {

constexpr DWORD kMostKeyBytes = 4096;

bool Fail(std::string& why, const std::string& what) {
  why = what + ": " + SystemErrorText(static_cast<int>(::GetLastError()));
  return false;
}

// Opens the key file without following a reparse point; a plain disk file
// only.
HANDLE OpenKey(const std::wstring& path, DWORD access, DWORD disposition) {
  const HANDLE handle =
      ::CreateFileW(path.c_str(), access | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                    disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0)
    return handle;
  ::CloseHandle(handle);
  ::SetLastError(ERROR_CANT_ACCESS_FILE);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool ReadOrMakeUserKey(const std::string& fresh, std::string& secret, std::string& why) {
  const std::string folder = UserStateFolder();
  if (folder.empty()) {
    why = "no per-user state folder is known (no APPDATA)";
    return false;
  }
  const std::wstring wideFolder = internal::ToWide(folder);
  // %APPDATA% itself exists; only its Sorvane folder may be missing.
  if (!::CreateDirectoryW(wideFolder.c_str(), nullptr) &&
      ::GetLastError() != ERROR_ALREADY_EXISTS)
    return Fail(why, folder);
  const std::string path = folder + "\\journal.key";
  const std::wstring widePath = internal::ToWide(path);
  HANDLE handle = OpenKey(widePath, GENERIC_READ, OPEN_EXISTING);
  // Only a missing file is made; a refused or unreadable one goes straight to the error report
  // below.
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
    const HANDLE made = OpenKey(widePath, GENERIC_WRITE, CREATE_NEW);
    // When CREATE_NEW fails, for instance because another process made the file meanwhile, the
    // reopen below reads whatever is there.
    if (made != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      const bool wrote = ::WriteFile(made, fresh.data(), static_cast<DWORD>(fresh.size()),
                                     &written, nullptr) != 0 &&
                         written == fresh.size();
      ::CloseHandle(made);
      if (!wrote) {
        ::DeleteFileW(widePath.c_str());
        return Fail(why, path);
      }
    }
    handle = OpenKey(widePath, GENERIC_READ, OPEN_EXISTING);
  }
  if (handle == INVALID_HANDLE_VALUE) return Fail(why, path);
  char buffer[kMostKeyBytes];
  DWORD read = 0;
  // One read of at most kMostKeyBytes; the buffer has no terminator, so its length comes from
  // `read`.
  const bool ok = ::ReadFile(handle, buffer, kMostKeyBytes, &read, nullptr) != 0;
  ::CloseHandle(handle);
  if (!ok || read == 0) {
    why = path + ": empty or unreadable";
    return false;
  }
  secret.assign(buffer, read);
  return true;
}

}  // namespace sorvane::platform
