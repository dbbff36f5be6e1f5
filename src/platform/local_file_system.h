// Whether a folder lies on a file system of this machine, where a request
// is answered without a round trip to a server. The scan starts its
// read-ahead small there (scan/scan_readers.h).
// Safe from several threads at once.
#pragma once

#include <string>

namespace sorvane::platform {

// True when the folder at `folder` (Windows form) lies on a disk or in
// memory of this machine; false on a network share (SMB, NFS and the like),
// a file system in user space (FUSE: sshfs, a desktop's share mount), and
// when it cannot be told (nothing there, the system will not say).
bool OnLocalFileSystem(const std::string& folder);

}  // namespace sorvane::platform
