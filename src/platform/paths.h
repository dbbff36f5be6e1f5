// Windows-form paths ("P:\Mercury\Queue\AB.QDF") turned into native ones.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::platform {

// Maps a Windows-form path to a native path, just before a file operation or
// a process start. Program logic keeps Windows-form paths throughout.
//
// - "X:" (either case) maps to the folder in the environment variable
//   SORVANE_DRIVE_X (upper-case letter), else to "/mnt/x".
// - "\" becomes "/"; a path without a drive letter stays relative (a native
//   absolute path such as "/opt/sorvane" passes through unchanged).
// - The queue share ignores letter case: a component that does not exist as
//   written is matched ignoring ASCII case (the exact name wins, else the
//   first match in byte order). Components that match nothing are kept as
//   written, so the result can name a file that does not exist yet.
// Folder contents used for the case-insensitive match are cached and
// refreshed when the folder's modification time changes, so mapping N paths
// in one folder does not list it N times.
// On Windows this is the identity.
std::string NativePath(std::string_view windowsPath);

// Drops every cached folder listing (tests that rewrite folders faster than
// the file system's time stamp resolution call this).
void ForgetFolderCache();

}  // namespace sorvane::platform
