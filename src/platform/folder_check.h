// Why a folder cannot be listed, in words for an error message: the tools
// report a queue folder they could not list with its native path and this.
#pragma once

#include <string>

namespace sorvane::platform {

// "" when `nativePath` is a folder that can be opened for listing; else the
// system's text for what stops it ("No such file or directory", "not a
// folder", "Permission denied", ...).
std::string FolderProblem(const std::string& nativePath);

}  // namespace sorvane::platform
