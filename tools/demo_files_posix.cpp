/*
 * POSIX forms of the demo writer's file calls: a whole-file write, nested folder creation and a
 * test for data files in a folder, each answering false when it fails.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ascii.h"
#include "tools/demo_tree.h"

namespace sorvane::demo {

bool WriteFile(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    // An interrupted write is retried, and a write of zero bytes counts as failure so that the
    // loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0;
}

bool MakeDirs(const std::string& path) {
  // Makes each prefix that ends before a '/', then the whole path: "a/b/c" tries "a", "a/b" and
  // "a/b/c". Starting at 1 avoids an empty prefix for a leading '/'.
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    if (::mkdir(path.substr(0, pos).c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  // A file of the same name also answers EEXIST, so the result is checked to be a folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HoldsDataFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* e = ::readdir(dir)) {
    // Any entry counts, a folder named like a data file included.
    if (platform::EndsWithIgnoringCase(e->d_name, ".qdf")) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace sorvane::demo
