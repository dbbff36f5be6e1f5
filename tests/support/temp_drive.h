// A temporary folder standing in for a drive, shared by every test binary
// (no Qt). Paths relative to its root may be written with "\" or "/".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "environment.h"

namespace support {

// A fresh folder under `parent` (empty: the temporary directory), removed
// with everything in it at the end, folders the test made unreadable
// included. With a drive letter, SORVANE_DRIVE_<letter> points at it while
// the object lives; at the end the variable has its earlier value again, or
// is removed when it had none. The folder cache of the path mapping is
// emptied at both ends and after every change made through this object:
// tests rewrite folders faster than the file system's time stamps tick.
// On Windows a lettered drive is the run's scratch drive of that letter
// (tests/windows/temp_drive_win32.cpp) and `parent` is not used for it.
// Throws std::runtime_error when the folder cannot be made.
class TempDrive {
 public:
  explicit TempDrive(char letter = 0, const std::string& parent = "");
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::string& Root() const { return root_; }
  // The native path of `relative`, e.g. Native("Mercury\\Queue\\A.QDF").
  std::string Native(std::string_view relative) const;

  // Writes `bytes` to the file `relative`, replacing it, folders made on the way.
  void Write(std::string_view relative, std::string_view bytes) const;
  void MakeDir(std::string_view relative) const;
  // True when something (a link followed) exists at `relative`.
  bool Exists(std::string_view relative) const;
  // The whole file; "" when it cannot be read.
  std::string Read(std::string_view relative) const;
  // The names of the entries of `relativeFolder` that are no folders, sorted.
  std::vector<std::string> List(std::string_view relativeFolder) const;

 private:
  std::string root_;
  char scratchLetter_ = 0;                  // Windows: the scratch drive in use
  std::optional<ScopedVariable> variable_;  // SORVANE_DRIVE_<letter>
};

}  // namespace support
