#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/ascii.h"
#include "tools/demo_tree.h"

namespace sorvane::demo {

// The C runtime's narrow calls: the names are in the ANSI code page, as the
// program's other file calls take them.
bool WriteFile(const std::string& path, std::string_view content) {
  const int fd = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                         _S_IREAD | _S_IWRITE);
  if (fd < 0) return false;
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const unsigned piece = left > (1u << 30) ? (1u << 30) : static_cast<unsigned>(left);
    const int n = ::_write(fd, p, piece);
    if (n <= 0) {
      ::_close(fd);
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return ::_close(fd) == 0;
}

// A drive's root ("C:") answers EACCES rather than EEXIST.
bool MakeDirs(const std::string& path) {
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    if (::_mkdir(path.substr(0, pos).c_str()) != 0 && errno != EEXIST && errno != EACCES)
      return false;
  }
  struct _stat64 st;
  return ::_stat64(path.c_str(), &st) == 0 && (st.st_mode & _S_IFDIR) != 0;
}

bool HoldsDataFiles(const std::string& folder) {
  struct __finddata64_t entry;
  const intptr_t find = ::_findfirst64((folder + "/*").c_str(), &entry);
  if (find == -1) return false;
  bool found = false;
  do {
    if (platform::EndsWithIgnoringCase(entry.name, ".qdf")) {
      found = true;
      break;
    }
  } while (::_findnext64(find, &entry) == 0);
  ::_findclose(find);
  return found;
}

}  // namespace sorvane::demo
