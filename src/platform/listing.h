// Folder listing, standing in for FindFirstFileA / FindNextFileA.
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

// Lists the entries of the one folder `windowsFolder` (Windows form, mapped
// with NativePath) whose names match `pattern`, in the order an NTFS volume
// returns them: ascending by upper-cased name, bytes compared.
// Never lists "." or "..", nor a name containing "\" (no Windows-form path
// can address it). An entry that vanishes while being listed is left out.
// Returns false (and leaves `out` empty) when the folder cannot be opened.
bool ListFolder(const std::string& windowsFolder, std::string_view pattern,
                std::vector<DirEntry>& out);

}  // namespace sorvane::platform
