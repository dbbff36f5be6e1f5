/*
 * Checks stat, then the type, then opendir, and reports the first that fails; a folder without
 * read permission passes stat yet fails opendir.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/folder_check.h"

namespace sorvane::platform {

std::string FolderProblem(const std::string& nativePath) {
  struct stat st {};
  if (::stat(nativePath.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "not a folder";
  DIR* dir = ::opendir(nativePath.c_str());
  if (dir == nullptr) return std::strerror(errno);
  ::closedir(dir);
  return "";
}

}  // namespace sorvane::platform
