// The window's RTrimNull. A pure function: safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// Cuts `s` before its first NUL; without a NUL, drops trailing blanks.
// "" for a string starting with NUL.
std::string RTrimNull(std::string_view s);

}  // namespace sorvane
