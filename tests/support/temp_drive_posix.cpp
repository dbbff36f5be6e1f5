// The temporary drive on POSIX systems.
#include "temp_drive.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/paths.h"

namespace support {
namespace {

namespace fs = std::filesystem;

std::string Slashed(std::string_view relative) {
  std::string out(relative);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// Gives the owner every right on `root` and the folders under it (links not
// followed), so that a tree a test locked can be removed. Folder by folder,
// without recursion.
void UnlockFolders(const std::string& root) {
  // Folders still to unlock are kept on an explicit stack, starting with the root, so deep trees
  // need no recursion.
  std::vector<fs::path> folders{root};
  while (!folders.empty()) {
    const fs::path folder = folders.back();
    folders.pop_back();
    ::chmod(folder.c_str(), 0700);
    std::error_code ec;
    // The folder is made 0700 before it is listed, so a folder a test locked can now be read. A
    // listing error only ends this folder's loop and leaves its subfolders unvisited.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
      std::error_code kindError;
      // Linked folders are not pushed, so chmod never reaches outside the tree through a link. A
      // failed kind check counts as "not a folder".
      if (e.is_directory(kindError) && !e.is_symlink(kindError)) folders.push_back(e.path());
    }
  }
}

}  // namespace

TempDrive::TempDrive(char letter, const std::string& parent) {
  // An empty parent means the system temporary directory.
  const fs::path base = parent.empty() ? fs::temp_directory_path() : fs::path(parent);
  std::string pattern = (base / "sorvane-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder under " + base.string());
  root_ = pattern;
  if (letter != 0) variable_.emplace(std::string("SORVANE_DRIVE_") + letter, root_.c_str());
  sorvane::platform::ForgetFolderCache();
}

TempDrive::~TempDrive() {
  // The variable is ended first, so it no longer names the folder while that folder is being
  // removed.
  variable_.reset();
  std::error_code ec;
  fs::remove_all(root_, ec);
  // The first removal fails when a test left a folder without rights. Unlocking and retrying once
  // removes the rest; a second failure is ignored.
  if (ec) {
    UnlockFolders(root_);
    fs::remove_all(root_, ec);
  }
  // The cache is emptied after the removal, so no cached folder outlives the tree.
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
