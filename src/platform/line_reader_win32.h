// Line readers on Win32 file handles (Windows builds only). Safe from
// several threads at once, one reader per thread at a time, as any
// LineReader.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/line_reader.h"

namespace sorvane::platform::internal {

// Opens the file at the Windows path `path` for reading, sharing read, write
// and delete with everybody else, so the server is never locked out of a
// file being read. INVALID_HANDLE_VALUE when it cannot be opened (a folder
// cannot); GetLastError tells why.
HANDLE OpenShared(const std::string& path);

// True when `handle` is open on a disk file (no console, pipe or device).
bool IsDiskFile(HANDLE handle);

// Reads from `handle`, which the reader owns and closes. Never null. With
// `knownRegular` false, before the third read the reader makes sure that it
// reads a disk file (kError if not). Its read block comes from `scratch`
// when given (see LineReaderOver).
std::unique_ptr<LineReader> LineReaderOnHandle(HANDLE handle, bool knownRegular,
                                               ReadScratch* scratch = nullptr);

}  // namespace sorvane::platform::internal
