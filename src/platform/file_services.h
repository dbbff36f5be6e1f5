// File services the queue code uses, behind an interface so that tests can
// inject faults (a file that exists but cannot be read, a rename that fails).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_reader.h"
#include "platform/listing.h"

namespace sorvane::platform {

// What OpenForReading found at a path.
struct OpenedFile {
  enum class State {
    kAbsent,      // FileExists would say false: missing, hidden or a folder
    kUnreadable,  // it exists but could not be opened for reading
    kOpen,        // `reader` is open on it
  };
  State state = State::kAbsent;
  std::uint64_t size = 0;              // its length; 0 when absent or unknown
  std::unique_ptr<LineReader> reader;  // set only when kOpen
};

// Every path argument is in Windows form; implementations map it with
// NativePath. None of these calls throws.
class FileServices {
 public:
  virtual ~FileServices() = default;

  // True when something that is not a folder exists at `path` and its name
  // does not start with "." (the stand-in for hidden and system files).
  virtual bool FileExists(const std::string& path) = 0;

  // True when anything (file or folder) exists at `path`.
  virtual bool PathExists(const std::string& path) = 0;

  // Length of the file in bytes; nullopt when it cannot be determined.
  virtual std::optional<std::uint64_t> FileLength(const std::string& path) = 0;

  // Opens the file for line reading; null when it cannot be opened.
  virtual std::unique_ptr<LineReader> OpenText(const std::string& path) = 0;

  // FileExists, FileLength and OpenText in one go, so that reading a file
  // needs a single look-up: kAbsent where FileExists is false, else the
  // length and the reader, or kUnreadable when OpenText would give null.
  // The default is built from those three calls (so doubles that override
  // them are seen); the real file system opens the file once instead.
  virtual OpenedFile OpenForReading(const std::string& path);

  // For a file read only for its lines: a reader where OpenForReading would
  // give kOpen, null where the name or the open fails. What was opened is
  // not checked here, which spares the real file system a system call: a
  // folder gives a reader whose first ReadLine fails (kError), and anything
  // else but a regular file (a FIFO, a device) ends or fails within its
  // first few kilobytes, never reading on forever.
  // The default is OpenForReading(path).reader.
  virtual std::unique_ptr<LineReader> OpenLines(const std::string& path);

  // Removes exactly the one named file. Never a folder, never a pattern.
  // False when nothing was removed.
  virtual bool DeleteOneFile(const std::string& path) = 0;

  // Moves `from` to `to` (another folder of the same volume) without ever
  // replacing a file: renameat2 RENAME_NOREPLACE; where the file system
  // refuses that flag, link then unlink; where neither works, nothing moves.
  // False when the file did not move.
  virtual bool RenameNoReplace(const std::string& from, const std::string& to) = 0;

  // True when both paths name the same existing folder.
  virtual bool SameFolder(const std::string& a, const std::string& b) = 0;

  // See ListFolder.
  virtual bool List(const std::string& folder, std::string_view pattern,
                    std::vector<DirEntry>& out) = 0;
};

// The real file system. One shared instance for the process.
FileServices& RealFileServices();

namespace internal {
// The fallback of RenameNoReplace for file systems without RENAME_NOREPLACE,
// on native paths: link `to`, then unlink `from`. Fails when `to` exists;
// when `from` cannot be unlinked, the new link is removed again.
bool LinkThenUnlink(const std::string& nativeFrom, const std::string& nativeTo);
}  // namespace internal

}  // namespace sorvane::platform
