#include "platform/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace sorvane::platform {
namespace {

bool StatOf(const std::string& nativePath, struct stat& st) {
  return !nativePath.empty() && ::stat(nativePath.c_str(), &st) == 0;
}

bool IsFolder(const std::string& nativePath) {
  struct stat st;
  return StatOf(nativePath, st) && S_ISDIR(st.st_mode);
}

bool LinkIsFolder(const std::string& nativePath) {
  struct stat st;
  return ::lstat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string_view BaseName(std::string_view nativePath) {
  const std::size_t slash = nativePath.rfind('/');
  return slash == std::string_view::npos ? nativePath : nativePath.substr(slash + 1);
}

// No name at all, or one starting with "." (the stand-in for hidden files).
bool IsHiddenName(std::string_view name) { return name.empty() || name[0] == '.'; }

// O_NONBLOCK so that a FIFO under a queue name cannot hang the open; it
// changes nothing for regular files, and anything else is refused anyway.
int OpenForRead(const std::string& nativePath) {
  return ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

// An open that failed for another reason than a missing name: unreadable
// when something that is not a folder is there, else absent.
OpenedFile NotOpened(const std::string& nativePath) {
  OpenedFile f;
  struct stat st;
  if (!StatOf(nativePath, st) || S_ISDIR(st.st_mode)) return f;
  f.state = OpenedFile::State::kUnreadable;
  f.size = static_cast<std::uint64_t>(st.st_size);
  return f;
}

// Takes the open descriptor `fd`: a folder is absent, anything but a regular
// file (a FIFO, a device that never ends) is unreadable.
OpenedFile Opened(int fd) {
  OpenedFile f;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    f.state = OpenedFile::State::kUnreadable;
    return f;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return f;
  }
  f.size = static_cast<std::uint64_t>(st.st_size);
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    f.state = OpenedFile::State::kUnreadable;
    return f;
  }
  f.state = OpenedFile::State::kOpen;
  f.reader = LineReaderOnFd(fd);
  return f;
}

// Moves without replacing: renameat2 where the file system knows the flag.
bool RenameNative(const std::string& from, const std::string& to) {
  if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
    return false;
  return internal::LinkThenUnlink(from, to);
}

bool HasLowerCaseLetter(std::string_view name) {
  for (const char c : name) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

// One open: true when it settles the matter (opened, or failed for another
// reason than a missing name, with `failed` filled).
bool Settles(const std::string& nativePath, int& fd, OpenedFile& failed) {
  fd = OpenForRead(nativePath);
  if (fd >= 0) return true;
  if (errno == ENOENT) return false;
  failed = NotOpened(nativePath);
  return true;
}

// The same with `name` for the last component of `mapped`.
bool SettlesAs(const MappedPath& mapped, std::string_view name, int& fd, OpenedFile& failed) {
  thread_local std::string path;  // keeps its room from call to call
  path.assign(mapped.path, 0, mapped.nameStart).append(name);
  return Settles(path, fd, failed);
}

// Opens `path` for reading: the name in other letters that a fresh listing
// of its folder holds, else the name as written, else the name in other
// letters that an older listing holds, and only when all are missing its
// letter case looked up afresh and the open tried again. -1 on failure,
// with what was found (absent or unreadable) in `failed`.
// Only a name with lower-case letters is looked up in the listing first:
// the server writes its files in capitals, while names the program derives
// by rule (".qcf") are in lower case; a name in capitals goes straight to
// the open.
int OpenNamed(const std::string& path, OpenedFile& failed) {
  int fd = -1;
  if (path.empty()) return fd;
  thread_local MappedPath mapped;  // keeps its room from call to call
  MapAsWritten(path, mapped);
  const std::string_view name = std::string_view(mapped.path).substr(mapped.nameStart);
  if (IsHiddenName(name)) return fd;
  const std::string fresh = HasLowerCaseLetter(name) ? CachedCaseMatch(mapped) : std::string();
  if (!fresh.empty() && SettlesAs(mapped, fresh, fd, failed)) return fd;
  if (Settles(mapped.path, fd, failed)) return fd;
  const std::string listed = ListedCaseMatch(mapped);
  if (!listed.empty() && listed != fresh && SettlesAs(mapped, listed, fd, failed)) return fd;
  const std::string resolved = ResolveLetterCase(mapped);
  if (resolved != mapped.path && Settles(resolved, fd, failed)) return fd;
  return -1;
}

class RealFiles : public FileServices {
 public:
  bool FileExists(const std::string& path) override {
    const std::string native = NativePath(path);
    struct stat st;
    if (!StatOf(native, st) || S_ISDIR(st.st_mode)) return false;
    const std::string_view name = BaseName(native);
    return !name.empty() && name[0] != '.';
  }

  bool PathExists(const std::string& path) override {
    struct stat st;
    return StatOf(NativePath(path), st);
  }

  std::optional<std::uint64_t> FileLength(const std::string& path) override {
    struct stat st;
    if (!StatOf(NativePath(path), st) || S_ISDIR(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
  }

  std::unique_ptr<LineReader> OpenText(const std::string& path) override {
    if (path.empty()) return nullptr;
    return OpenNativeLineReader(NativePath(path));
  }

  OpenedFile OpenForReading(const std::string& path) override {
    OpenedFile failed;
    const int fd = OpenNamed(path, failed);
    return fd >= 0 ? Opened(fd) : std::move(failed);
  }

  std::unique_ptr<LineReader> OpenLines(const std::string& path) override {
    OpenedFile failed;
    const int fd = OpenNamed(path, failed);
    if (fd < 0) return nullptr;
    return LineReaderOnFd(fd, /*knownRegular=*/false);
  }

  bool DeleteOneFile(const std::string& path) override {
    const std::string native = NativePath(path);
    // Neither a folder nor a link that leads to one.
    if (native.empty() || LinkIsFolder(native) || IsFolder(native)) return false;
    return ::unlink(native.c_str()) == 0;
  }

  bool RenameNoReplace(const std::string& from, const std::string& to) override {
    const std::string nativeFrom = NativePath(from);
    const std::string nativeTo = NativePath(to);
    if (nativeFrom.empty() || nativeTo.empty() || LinkIsFolder(nativeFrom)) return false;
    return RenameNative(nativeFrom, nativeTo);
  }

  bool SameFolder(const std::string& a, const std::string& b) override {
    struct stat sa, sb;
    if (!StatOf(NativePath(a), sa) || !StatOf(NativePath(b), sb)) return false;
    return S_ISDIR(sa.st_mode) && S_ISDIR(sb.st_mode) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
  }

  bool List(const std::string& folder, std::string_view pattern,
            std::vector<DirEntry>& out) override {
    return ListFolder(folder, pattern, out);
  }
};

}  // namespace

std::unique_ptr<LineReader> FileServices::OpenLines(const std::string& path) {
  return OpenForReading(path).reader;
}

OpenedFile FileServices::OpenForReading(const std::string& path) {
  OpenedFile f;
  if (!FileExists(path)) return f;
  f.size = FileLength(path).value_or(0);
  f.reader = OpenText(path);
  f.state = f.reader ? OpenedFile::State::kOpen : OpenedFile::State::kUnreadable;
  return f;
}

namespace internal {

bool LinkThenUnlink(const std::string& nativeFrom, const std::string& nativeTo) {
  if (::link(nativeFrom.c_str(), nativeTo.c_str()) != 0) return false;
  if (::unlink(nativeFrom.c_str()) == 0) return true;
  ::unlink(nativeTo.c_str());
  return false;
}

}  // namespace internal

FileServices& RealFileServices() {
  static RealFiles files;
  return files;
}

}  // namespace sorvane::platform
