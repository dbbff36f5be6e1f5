// Internals of the POSIX launcher, open to its tests (POSIX builds only).
// Both calls may be made from several threads at once.
#pragma once

#include <string>

namespace sorvane::platform::internal {

// The file that would run for the program `name`: `name` itself when it
// holds a "/", else the first executable regular file of that name in the
// folders of `searchPath` (a PATH value; an empty entry is the current
// folder; null stands for "/bin:/usr/bin"). Empty when there is none.
std::string FindProgram(const std::string& name, const char* searchPath);

// Marks the descriptors from `lowest` below `limit` close-on-exec, one
// fcntl each: what a started program's child does where close_range is
// missing. Only async-signal-safe calls, for use between fork and exec.
void MarkCloseOnExec(int lowest, int limit);

}  // namespace sorvane::platform::internal
