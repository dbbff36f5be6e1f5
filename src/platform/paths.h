// Windows-form paths ("P:\Mercury\Queue\AB.QDF") turned into native ones.
// The mapping is the system's (paths_*.cpp): on Windows it is the identity,
// MapAsWritten keeps the path as written and the letter-case helpers below
// find nothing, since the file system matches letter case itself.
// Every call may be made from several threads at once: the folder listings
// behind the letter-case matching are shared under a lock. The drive
// variables (SORVANE_DRIVE_X) must not be changed while another thread maps
// a path, as with any environment variable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane::platform {

// Maps a Windows-form path to a native path, just before a file operation or
// a process start. Program logic keeps Windows-form paths throughout.
//
// - "X:" (either case) maps to the folder in the environment variable
//   SORVANE_DRIVE_X (upper-case letter), else to the one the settings file
//   gives it under [Drives] (platform/settings.h), else to "/mnt/x".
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

// A Windows-form path mapped without looking at the disk: the drive root,
// then the rest with "/" for "\". `rootLength` is how much of `path` is the
// drive root, which is never matched for letter case; `nameStart` is where
// its last component starts (just after its last "/", else 0).
struct MappedPath {
  std::string path;
  std::size_t rootLength = 0;
  std::size_t nameStart = 0;
};
MappedPath MapAsWritten(std::string_view windowsPath);
// The same into `into`, whose string keeps its room: for callers that map
// one path after another.
void MapAsWritten(std::string_view windowsPath, MappedPath& into);

// For callers that try the real operation on MapAsWritten(p).path first and
// get ENOENT: what NativePath(p) gives for such a path, with its components
// matched ignoring case through the folder cache. Equal to `mapped.path` when
// nothing matches differently.
std::string ResolveLetterCase(const MappedPath& mapped);

// For callers about to open `mapped.path`: the last component in other
// letters to open instead, when the folder's listing cached earlier is
// still fresh (time stamp unchanged) and holds the name only in other
// letters; empty otherwise. Never lists a folder, and costs no system call
// unless the answer could be a name; it spares a failed open per file of a
// queue written in capitals.
std::string CachedCaseMatch(const MappedPath& mapped);

// For callers that found `mapped.path` missing as written: the last
// component in other letters that the listing cached earlier holds, however
// old it is; empty when there is none. The caller opens it, and only when
// that fails looks the case up afresh (ResolveLetterCase), which lists the
// folder again if it has changed: a busy queue folder changes all the time,
// and listing it again for every file would make a scan crawl.
std::string ListedCaseMatch(const MappedPath& mapped);

// Drops every cached folder listing (tests that rewrite folders faster than
// the file system's time stamp resolution call this).
void ForgetFolderCache();

}  // namespace sorvane::platform
