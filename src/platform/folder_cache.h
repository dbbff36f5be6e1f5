// The folder listings behind the letter-case matching of NativePath: one
// sorted list of names per folder, read again when the folder's time stamp
// (device, inode, modification time) changes, and the native folders found
// for folders written in other letters. One cache for the process, internal
// to the POSIX path mapping (folder_cache_posix.cpp). Every call may be made
// from several threads at once: the cache is shared under one lock, held
// for the call. Native paths throughout; a folder ends in "/" or is ".".
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::platform::internal {

// The name in `folder` that equals `name` ignoring ASCII case: `name` itself
// when it is there, else the first in byte order; empty when none does or
// `folder` is no folder.
std::string MatchInFolder(const std::string& folder, std::string_view name);

// The same, for a folder whose stat the caller already holds.
std::string MatchInFolder(const std::string& folder, const struct stat& st,
                          std::string_view name);

// For a name the caller found missing in `folder` as written (its stat in
// `st`): the name in other letters to open instead, `name` itself or empty
// when there is none to try. A listing whose time stamp still matches
// answers, and a folder never listed is listed. A folder that has changed
// since its listing is listed again only once that listing has answered
// one missing name per kNamesPerListedMiss names it holds: in a busy queue
// folder names vanish all the time, and listing it again for each would
// make a scan crawl. Until then the old listing answers, except that the
// name in capitals is looked up on disk first: when it is there it is the
// first match in byte order, so a file the server wrote since the listing
// is still found.
inline constexpr std::size_t kNamesPerListedMiss = 16;
std::string MatchMissingInFolder(const std::string& folder, const struct stat& st,
                                 std::string_view name);

// How many folder listings the cache has read since the process started
// (tests count them).
std::uint64_t FolderListingsRead();

// The name in other letters (the first in byte order) that the listing of
// `folder` taken earlier holds for `name`, when it does not hold `name`
// itself; empty otherwise, and for a folder never listed. Never lists.
// With `fresh`, only a listing whose time stamp still matches the folder's
// counts; one checked within the last millisecond is taken as it is (the
// stamp only moves once per clock tick anyway, and a scan asks about a
// hundred names per millisecond). Without it, the listing counts however
// old it is.
std::string OtherCaseInListing(std::string_view folder, std::string_view name, bool fresh);

// The native folder remembered for the folder written `written`; empty when
// there is none.
std::string KnownNativeFolder(const std::string& written);
void RememberNativeFolder(const std::string& written, const std::string& native);

// Forgets every listing and every remembered folder.
void ClearFolderCache();

}  // namespace sorvane::platform::internal
