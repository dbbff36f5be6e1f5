#include <windows.h>

#include "platform/append_file.h"
#include "platform/line_reader_win32.h"
#include "platform/paths.h"
#include "platform/text_win32.h"

namespace sorvane::platform {
namespace {

bool Fail(int* error, DWORD code) {
  if (error != nullptr) *error = static_cast<int>(code);
  return false;
}

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// One byte far beyond any end of file that every writer locks around its
// write. FILE_APPEND_DATA alone is not enough everywhere: Wine finds the
// end and writes there in two steps, so two writers can land on one
// offset. No reader or writer touches that byte, so the lock holds up only
// other writers, and it goes with the handle if the process dies.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kLockOffsetLow = 0xFFFFFFFE;

// Takes the writers' lock; false when the file system has no locks, and
// the write then goes on unlocked.
bool LockWriters(HANDLE handle, OVERLAPPED& at) {
  at = OVERLAPPED{};
  at.Offset = kLockOffsetLow;
  at.OffsetHigh = kLockOffsetHigh;
  return ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) != 0;
}

// Keeps `handle` only when it is a plain disk file: no reparse point (the
// open did not follow one: FILE_FLAG_OPEN_REPARSE_POINT), no folder, no
// pipe or device. Closes it otherwise, with the last error set.
HANDLE KeepRegular(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return handle;
  BY_HANDLE_FILE_INFORMATION info;
  const bool regular = ::GetFileType(handle) == FILE_TYPE_DISK &&
                       ::GetFileInformationByHandle(handle, &info) &&
                       (info.dwFileAttributes &
                        (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
  if (regular) return handle;
  ::CloseHandle(handle);
  ::SetLastError(static_cast<DWORD>(NotRegularFileError()));
  return INVALID_HANDLE_VALUE;
}

}  // namespace

int NotRegularFileError() { return static_cast<int>(ERROR_CANT_ACCESS_FILE); }

AppendFile::~AppendFile() { Close(); }

void AppendFile::Close() {
  if (handle_ == kNoHandle) return;
  ::CloseHandle(AsHandle(handle_));
  handle_ = kNoHandle;
}

bool AppendFile::Open(const std::string& path, int* error) {
  Close();
  const std::string native = NativePath(path);
  if (native.empty()) return Fail(error, ERROR_INVALID_NAME);
  // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end of
  // the file as it is then, also on a share written by several machines.
  // Shared for reading, writing and deleting, so that readers, other
  // writers and a purge are never locked out.
  const HANDLE handle = KeepRegular(::CreateFileW(
      internal::ToWide(native).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (handle == INVALID_HANDLE_VALUE) return Fail(error, ::GetLastError());
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  return true;
}

bool AppendFile::Append(std::string_view bytes, int* error) {
  if (handle_ == kNoHandle) return Fail(error, ERROR_INVALID_HANDLE);
  if (bytes.empty()) return true;
  if (bytes.size() > MAXDWORD) return Fail(error, ERROR_INVALID_PARAMETER);
  const HANDLE handle = AsHandle(handle_);
  OVERLAPPED lock;
  const bool locked = LockWriters(handle, lock);
  DWORD written = 0;
  const bool wrote =
      ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0;
  const DWORD code = wrote ? 0 : ::GetLastError();
  if (locked) ::UnlockFileEx(handle, 0, 1, 0, &lock);
  if (!wrote) return Fail(error, code);
  // A short write is not completed: a second write could land after
  // another writer's line.
  if (written != bytes.size()) return Fail(error, ERROR_DISK_FULL);
  return true;
}

}  // namespace sorvane::platform

namespace sorvane::platform {

std::unique_ptr<LineReader> OpenLinesNoLink(const std::string& path, int* error, bool* absent) {
  if (absent != nullptr) *absent = false;
  const std::string native = NativePath(path);
  if (native.empty()) {
    if (absent != nullptr) *absent = true;
    Fail(error, ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  const HANDLE handle = KeepRegular(::CreateFileW(
      internal::ToWide(native).c_str(), GENERIC_READ,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (handle != INVALID_HANDLE_VALUE)
    return internal::LineReaderOnHandle(handle, /*knownRegular=*/true);
  const DWORD code = ::GetLastError();
  if (absent != nullptr)
    *absent = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
  Fail(error, code);
  return nullptr;
}

}  // namespace sorvane::platform
