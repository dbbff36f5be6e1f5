#include <windows.h>

#include "platform/append_file.h"
#include "platform/paths.h"
#include "platform/text_win32.h"

namespace sorvane::platform {
namespace {

bool Fail(int* error, DWORD code) {
  if (error != nullptr) *error = static_cast<int>(code);
  return false;
}

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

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
  const HANDLE handle = ::CreateFileW(
      internal::ToWide(native).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Fail(error, ::GetLastError());
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  return true;
}

bool AppendFile::Append(std::string_view bytes, int* error) {
  if (handle_ == kNoHandle) return Fail(error, ERROR_INVALID_HANDLE);
  if (bytes.empty()) return true;
  if (bytes.size() > MAXDWORD) return Fail(error, ERROR_INVALID_PARAMETER);
  DWORD written = 0;
  if (!::WriteFile(AsHandle(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                   nullptr))
    return Fail(error, ::GetLastError());
  // A short write is not completed: a second write could land after
  // another writer's line.
  if (written != bytes.size()) return Fail(error, ERROR_DISK_FULL);
  return true;
}

}  // namespace sorvane::platform
