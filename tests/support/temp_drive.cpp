/*
 * Makes a fresh folder under the system temporary directory with mkdtemp and, given a letter,
 * points SORVANE_DRIVE_<letter> at it after saving any earlier value; the destructor puts that
 * value back or unsets the variable, then removes the tree. Native maps a relative path onto the
 * root, and Write and MakeDir build on it, creating missing parent folders. The constructor, the
 * destructor, Write and MakeDir each end by emptying the path mapping's folder cache, so later
 * lookups see the change.
 */
#include "temp_drive.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/paths.h"

namespace support {
namespace {

namespace fs = std::filesystem;

// Backslashes become "/", so "Mercury\\Queue\\A.QDF" gives "Mercury/Queue/A.QDF".
std::string Slashed(std::string_view relative) {
  std::string out(relative);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

}  // namespace

TempDrive::TempDrive(char letter) {
  // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable string of our
  // own.
  std::string pattern = (fs::temp_directory_path() / "sorvane-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder");
  root_ = pattern;
  // A letter of 0 leaves variable_ empty, and the destructor takes that emptiness to mean there is
  // nothing to restore.
  if (letter != 0) {
    variable_ = std::string("SORVANE_DRIVE_") + letter;
    // The earlier value is copied before setenv, because getenv's pointer need not survive it.
    if (const char* old = std::getenv(variable_.c_str())) {
      hadOldValue_ = true;
      oldValue_ = old;
    }
    ::setenv(variable_.c_str(), root_.c_str(), 1);
  }
  sorvane::platform::ForgetFolderCache();
}

TempDrive::~TempDrive() {
  if (!variable_.empty()) {
    if (hadOldValue_) {
      ::setenv(variable_.c_str(), oldValue_.c_str(), 1);
    } else {
      ::unsetenv(variable_.c_str());
    }
  }
  // The error_code keeps a failed removal from throwing out of the destructor; the tree is then
  // left behind.
  std::error_code ec;
  fs::remove_all(root_, ec);
  sorvane::platform::ForgetFolderCache();
}

std::string TempDrive::Native(std::string_view relative) const {
  return root_ + "/" + Slashed(relative);
}

void TempDrive::Write(std::string_view relative, std::string_view bytes) const {
  const fs::path path = Native(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  sorvane::platform::ForgetFolderCache();
}

void TempDrive::MakeDir(std::string_view relative) const {
  fs::create_directories(Native(relative));
  sorvane::platform::ForgetFolderCache();
}

}  // namespace support
