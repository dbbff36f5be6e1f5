// Folder listing, standing in for FindFirstFileA / FindNextFileA.
// The name rules and the order are the same on every system
// (listing.cpp); the listing itself is the system's (listing_*.cpp).
// Every call may be made from several threads at once (ListFolder maps its
// folder through NativePath, which is safe for that).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

struct DirEntry {
  std::string name;         // as stored on disk, letter case kept
  bool isDirectory = false; // links followed
  std::uint64_t size = 0;   // bytes; 0 for folders
};

// True when `name` matches the wildcard `pattern` ("*" any run, "?" one
// character), ASCII letter case ignored.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// False for "." and "..", and for a name containing "\" (no Windows-form
// path can address it): such entries are never listed.
bool IsListableName(std::string_view name);

// Puts `entries` in the order an NTFS volume lists them: ascending by
// upper-cased name, bytes compared as unsigned; names that fold alike by
// their bytes, so that the order never depends on the disk.
void SortInListingOrder(std::vector<DirEntry>& entries);

// Lists the entries of the one folder `windowsFolder` (Windows form, mapped
// with NativePath) whose names match `pattern` and are listable, in
// SortInListingOrder. An entry that vanishes while being listed is left out.
// Returns false (and leaves `out` empty) when the folder cannot be opened.
bool ListFolder(const std::string& windowsFolder, std::string_view pattern,
                std::vector<DirEntry>& out);

}  // namespace sorvane::platform
