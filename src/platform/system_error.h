// The system's own words for an error code, for reports that tell why a file
// operation failed. The words are the system's (system_error_*.cpp).
#pragma once

#include <string>

namespace sorvane::platform {

// The system's description of `code` (an errno value on POSIX, a
// GetLastError value on Windows) in UTF-8, without trailing blanks, line
// ends or a final full stop: "Permission denied". "" for 0. A code the
// system has no words for still gives a non-empty text naming the number.
// Safe from several threads at once.
std::string SystemErrorText(int code);

// True when `code` says a name was already taken (EEXIST;
// ERROR_ALREADY_EXISTS or ERROR_FILE_EXISTS on Windows).
bool IsNameTakenError(int code);

}  // namespace sorvane::platform
