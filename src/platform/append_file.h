// A file that whole lines are appended to, each in one system write, so
// that several processes (on one machine, or several on one share) can
// append to the same file at once without tearing or interleaving a line.
// The system's part is in append_file_*.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/line_reader.h"

namespace sorvane::platform {

class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();  // closes
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens the file at `path` (Windows form, mapped with NativePath) for
  // appending, creating it when missing; its folder must exist. Never
  // truncates, never replaces. The journal folder may be shared, so a name
  // planted there is not trusted: a link (a symbolic link, a Windows
  // reparse point) is refused rather than followed, the open never waits
  // (a FIFO there would hang it), and anything that is not a regular file
  // is refused (kNotRegular). True on success; false, with `error` (may be
  // null) taking the system's error code (errno / GetLastError), when it
  // cannot be opened (no folder, no permission, a folder of that name, a
  // link, no regular file). Closes a file opened before.
  bool Open(const std::string& path, int* error);

  // Writes `bytes` at the end of the file as it is at that moment, in one
  // system write (O_APPEND / FILE_APPEND_DATA), and hands it to the system
  // before it returns: a process killed after the call leaves the bytes in
  // the file. No fsync: a power failure may lose the last lines. True when
  // every byte was written; false (error as for Open) otherwise, and when
  // no file is open. A write cut short by the system is not completed by a
  // second write (it could interleave with another writer's line). On
  // Windows a writer also holds a lock on one byte far past any end of the
  // file during the write, so that writers append one at a time (without
  // it two appending handles were seen to overwrite each other's lines);
  // it holds up no reader.
  bool Append(std::string_view bytes, int* error);

  bool IsOpen() const { return handle_ != kNoHandle; }
  void Close();

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;  // a file descriptor / a HANDLE
};

// The error code of Open and OpenLinesNoLink for a name that holds no
// regular file (a FIFO, a device, a folder, a link).
int NotRegularFileError();

// Opens the regular file at `path` for reading its lines, with the rules of
// AppendFile::Open: no link followed, no wait, nothing else than a regular
// file. Null, with `error` (may be null) set, when it cannot be; `absent`
// (may be null) tells a missing name apart.
std::unique_ptr<LineReader> OpenLinesNoLink(const std::string& path, int* error, bool* absent);

}  // namespace sorvane::platform
