// Making and removing folders (folders_*.cpp). Paths in Windows form,
// mapped with NativePath. None of these calls throws.
#pragma once

#include <string>

namespace sorvane::platform {

// Makes the folder `path` and every missing folder above it. True when a
// folder is there afterwards (made now or before); false, with `error`
// (may be null) taking the system's error code, when it could not be made
// or a file holds one of the names.
bool MakeFolders(const std::string& path, int* error);

// Removes the folder `path` only when it is empty. Never removes a file or
// anything inside a folder. True when it was removed; false, with `error`
// (may be null) taking the system's error code (ENOTEMPTY /
// ERROR_DIR_NOT_EMPTY for one that holds anything), otherwise.
bool RemoveEmptyFolder(const std::string& path, int* error);

// Whether two paths lie on one volume, where a rename between them can
// work: each is judged by the nearest folder above it (or itself) that
// exists, so a folder not made yet counts by where it would be made.
enum class VolumeMatch { kSame, kDifferent, kUnknown };
VolumeMatch OnSameVolume(const std::string& a, const std::string& b);

}  // namespace sorvane::platform
