#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/listing.h"
#include "platform/paths.h"

namespace sorvane::platform {
namespace {

// The entry's facts with links followed; false when it is gone (or is a link
// that leads nowhere).
bool StatEntry(int dirFd, const char* name, DirEntry& entry) {
  struct stat st;
  if (::fstatat(dirFd, name, &st, 0) != 0) return false;
  entry.isDirectory = S_ISDIR(st.st_mode);
  entry.size = entry.isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
  return true;
}

}  // namespace

bool ListFolder(const std::string& windowsFolder, std::string_view pattern,
                std::vector<DirEntry>& out) {
  out.clear();
  DIR* dir = ::opendir(NativePath(windowsFolder).c_str());
  if (dir == nullptr) return false;
  const int dirFd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (!IsListableName(name) || !MatchesPattern(name, pattern)) continue;
    DirEntry entry;
    if (!StatEntry(dirFd, e->d_name, entry)) continue;
    entry.name = name;
    out.push_back(std::move(entry));
  }
  ::closedir(dir);
  SortInListingOrder(out);
  return true;
}

}  // namespace sorvane::platform
