#include <windows.h>

#include <vector>

#include "platform/local_file_system.h"
#include "platform/text_win32.h"

namespace sorvane::platform {

bool OnLocalFileSystem(const std::string& folder) {
  const std::wstring wide = internal::ToWide(folder);
  if (wide.empty()) return false;
  // The root of the volume the folder is on: a drive ("C:\"), a folder a
  // volume is mounted on, or a share ("\\server\share\"), mapped or not.
  std::vector<wchar_t> root(wide.size() + MAX_PATH + 1);
  if (!::GetVolumePathNameW(wide.c_str(), root.data(), static_cast<DWORD>(root.size())))
    return false;
  switch (::GetDriveTypeW(root.data())) {
    case DRIVE_FIXED:
    case DRIVE_RAMDISK:
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM: return true;
    default:  // DRIVE_REMOTE, or not known
      return false;
  }
}

}  // namespace sorvane::platform
