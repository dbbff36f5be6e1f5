#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/folders.h"
#include "platform/paths.h"

namespace sorvane::platform {
namespace {

bool Fail(int* error, int code) {
  if (error != nullptr) *error = code;
  return false;
}

bool IsFolder(const std::string& nativePath) {
  struct stat st;
  return ::stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the one folder `nativePath` whose parent exists; true when a
// folder is there afterwards, also one another process made meanwhile.
bool MakeOne(const std::string& nativePath, int* error) {
  if (::mkdir(nativePath.c_str(), 0777) == 0) return true;
  const int code = errno;
  if (IsFolder(nativePath)) return true;
  // Something that is no folder holds the name.
  return Fail(error, code == EEXIST ? ENOTDIR : code);
}

// The device of `nativePath` or of the nearest folder above it that exists.
bool DeviceOf(std::string nativePath, dev_t& device) {
  struct stat st;
  while (!nativePath.empty()) {
    if (::stat(nativePath.c_str(), &st) == 0) {
      device = st.st_dev;
      return true;
    }
    const std::size_t slash = nativePath.find_last_of('/');
    if (slash == std::string::npos) return false;
    if (nativePath.size() == 1) return false;  // "/" itself failed
    nativePath.resize(slash == 0 ? 1 : slash);
  }
  return false;
}

}  // namespace

VolumeMatch OnSameVolume(const std::string& a, const std::string& b) {
  dev_t da = 0, db = 0;
  if (!DeviceOf(NativePath(a), da) || !DeviceOf(NativePath(b), db)) return VolumeMatch::kUnknown;
  return da == db ? VolumeMatch::kSame : VolumeMatch::kDifferent;
}

bool MakeFolders(const std::string& path, int* error) {
  std::string native = NativePath(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (native.empty()) return Fail(error, ENOENT);
  if (IsFolder(native)) return true;
  // Each folder from the top down; those that are there are passed by.
  for (std::size_t slash = native.find('/', 1); slash != std::string::npos;
       slash = native.find('/', slash + 1)) {
    if (native[slash - 1] == '/') continue;  // "a//b"
    const std::string upper = native.substr(0, slash);
    if (IsFolder(upper)) continue;
    if (!MakeOne(upper, error)) return false;
  }
  return MakeOne(native, error);
}

bool RemoveEmptyFolder(const std::string& path, int* error) {
  const std::string native = NativePath(path);
  if (native.empty()) return Fail(error, ENOENT);
  // rmdir removes only an empty folder: never a file, never a link.
  if (::rmdir(native.c_str()) == 0) return true;
  // POSIX lets rmdir answer EEXIST for a folder that is not empty.
  return Fail(error, errno == EEXIST ? ENOTEMPTY : errno);
}

}  // namespace sorvane::platform
