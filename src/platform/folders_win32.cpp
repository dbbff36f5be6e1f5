#include <windows.h>

#include <algorithm>

#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/text_win32.h"

namespace sorvane::platform {
namespace {

bool Fail(int* error, DWORD code) {
  if (error != nullptr) *error = static_cast<int>(code);
  return false;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// How much of `path` is its root, which is never made: "C:\", "\\server\share\",
// "\\?\C:\", else a leading "\".
std::size_t RootLength(const std::wstring& path) {
  std::size_t at = 0;
  if (path.rfind(L"\\\\?\\", 0) == 0) {
    at = 4;
    if (path.compare(at, 4, L"UNC\\") == 0) at += 4;
    else if (path.size() >= at + 2 && path[at + 1] == L':') return std::min(path.size(), at + 3);
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    at = 2;
  } else if (path.size() >= 2 && path[1] == L':') {
    return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
  } else {
    return path.empty() || !IsSeparator(path[0]) ? 0 : 1;
  }
  // A share: its server and share names.
  for (int part = 0; part < 2 && at < path.size(); ++part) {
    while (at < path.size() && !IsSeparator(path[at])) ++at;
    if (at < path.size()) ++at;
  }
  return at;
}

// Makes the one folder `path` whose parent exists; true when a folder is
// there afterwards, also one another process made meanwhile.
bool MakeOne(const std::wstring& path, int* error) {
  if (::CreateDirectoryW(path.c_str(), nullptr)) return true;
  const DWORD code = ::GetLastError();
  if (IsFolder(path)) return true;
  return Fail(error, code);
}

// The serial number of the volume of `path` or of the nearest folder above
// it that exists: two paths on one volume (also through different mapped
// drives of one share) give the same one.
bool VolumeSerialOf(std::wstring path, DWORD& serial) {
  const std::size_t root = RootLength(path);
  for (;;) {
    if (!path.empty() && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
      wchar_t volume[MAX_PATH + 1] = {};
      if (!::GetVolumePathNameW(path.c_str(), volume, MAX_PATH)) return false;
      return ::GetVolumeInformationW(volume, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) !=
             0;
    }
    if (path.size() <= root) return false;
    std::size_t cut = path.size();
    while (cut > root && IsSeparator(path[cut - 1])) --cut;
    while (cut > root && !IsSeparator(path[cut - 1])) --cut;
    path.resize(cut > root ? cut - 1 : root);
  }
}

}  // namespace

VolumeMatch OnSameVolume(const std::string& a, const std::string& b) {
  DWORD sa = 0, sb = 0;
  if (!VolumeSerialOf(internal::ToWide(NativePath(a)), sa) ||
      !VolumeSerialOf(internal::ToWide(NativePath(b)), sb))
    return VolumeMatch::kUnknown;
  return sa == sb ? VolumeMatch::kSame : VolumeMatch::kDifferent;
}

bool MakeFolders(const std::string& path, int* error) {
  std::wstring wide = internal::ToWide(NativePath(path));
  const std::size_t root = RootLength(wide);
  while (wide.size() > root && wide.size() > 1 && IsSeparator(wide.back())) wide.pop_back();
  if (wide.empty()) return Fail(error, ERROR_INVALID_NAME);
  if (IsFolder(wide)) return true;
  // Each folder below the root from the top down; those that are there are
  // passed by.
  for (std::size_t at = root; at < wide.size(); ++at) {
    if (!IsSeparator(wide[at]) || at == 0 || IsSeparator(wide[at - 1])) continue;
    const std::wstring upper = wide.substr(0, at);
    if (IsFolder(upper)) continue;
    if (!MakeOne(upper, error)) return false;
  }
  return MakeOne(wide, error);
}

bool RemoveEmptyFolder(const std::string& path, int* error) {
  const std::string native = NativePath(path);
  if (native.empty()) return Fail(error, ERROR_INVALID_NAME);
  const std::wstring wide = internal::ToWide(native);
  // RemoveDirectoryW removes only an empty folder; a file is refused
  // (ERROR_DIRECTORY), and so is a link to a folder, which it would remove.
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(error, ::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Fail(error, ERROR_DIRECTORY);
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return Fail(error, ERROR_DIRECTORY);
  if (::RemoveDirectoryW(wide.c_str())) return true;
  return Fail(error, ::GetLastError());
}

}  // namespace sorvane::platform
