#include <sys/vfs.h>

#include <cstdint>

#include "platform/local_file_system.h"
#include "platform/paths.h"

namespace sorvane::platform {
namespace {

// The f_type of file systems whose requests go to a server, or to a
// process in user space that may ask one (linux/magic.h and the file
// systems' own sources).
constexpr std::uint32_t kRemoteFileSystems[] = {
    0x6969,      // NFS
    0x517B,      // SMB (smbfs)
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2 (smb3 through cifs.ko)
    0x65735546,  // FUSE
    0x564C,      // NCP
    0x73757245,  // Coda
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x00C36400,  // Ceph
    0x01021997,  // 9P
    0x0BD00BD0,  // Lustre
    0x47504653,  // GPFS
    0x19830326,  // OrangeFS
};

}  // namespace

bool OnLocalFileSystem(const std::string& folder) {
  const std::string native = NativePath(folder);
  struct statfs facts {};
  if (native.empty() || ::statfs(native.c_str(), &facts) != 0) return false;
  // f_type is signed on some systems: compare its low 32 bits.
  const auto type = static_cast<std::uint32_t>(facts.f_type);
  for (const std::uint32_t remote : kRemoteFileSystems)
    if (type == remote) return false;
  return true;
}

}  // namespace sorvane::platform
