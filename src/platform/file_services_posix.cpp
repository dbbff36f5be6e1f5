#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_services.h"
#include "platform/file_services_posix.h"
#include "platform/line_reader_posix.h"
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

// O_NONBLOCK so that a FIFO under a queue name cannot hang the open; it
// changes nothing for regular files.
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

// Takes the open descriptor `fd` after the kind check: a folder is absent,
// anything but a regular file (a FIFO, a device that never ends) is
// unreadable.
OpenedFile Checked(int fd, ReadScratch* scratch) {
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
  f.lastWrite = static_cast<std::int64_t>(st.st_mtime);
  f.lastWriteKnown = true;
  f.state = OpenedFile::State::kOpen;
  f.reader = LineReaderOnFd(fd, /*knownRegular=*/true, scratch);
  return f;
}

// Moves without replacing: renameat2 where the file system knows the flag.
bool RenameNative(const std::string& from, const std::string& to) {
  if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
    return false;
  return internal::MoveByLink(from, to);
}

class RealFiles : public FileServices {
 public:
  using FileServices::List;
  using FileServices::OpenForReading;

  bool FileExists(const std::string& path) override {
    const std::string native = NativePath(path);
    struct stat st;
    if (!StatOf(native, st) || S_ISDIR(st.st_mode)) return false;
    return !internal::IsHiddenName(BaseName(native));
  }

  bool PathExists(const std::string& path) override {
    struct stat st;
    return StatOf(NativePath(path), st);
  }

  OpenedFile OpenForReading(const std::string& path, ReadCheck check,
                            ReadScratch* scratch) override {
    OpenedFile failed;
    int fd = -1;
    internal::OpenInLetterCase(
        path,
        [&](const std::string& native) {
          fd = OpenForRead(native);
          if (fd >= 0) return true;
          if (errno == ENOENT) return false;
          failed = NotOpened(native);
          return true;
        },
        scratch);
    if (fd < 0) return failed;
    if (check == ReadCheck::kSizeAndKind) return Checked(fd, scratch);
    OpenedFile f;
    f.state = OpenedFile::State::kOpen;
    f.reader = LineReaderOnFd(fd, /*knownRegular=*/false, scratch);
    return f;
  }

  bool StatPath(const std::string& path, PathFacts& facts) override {
    struct stat st;
    if (!StatOf(NativePath(path), st)) return false;
    facts.folder = S_ISDIR(st.st_mode);
    facts.size = facts.folder ? 0 : static_cast<std::uint64_t>(st.st_size);
    return true;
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

  bool List(const std::string& folder, std::string_view pattern, std::vector<DirEntry>& out,
            const KeepListing& keepGoing) override {
    return ListFolder(folder, pattern, out, keepGoing);
  }
};

// ---- The link fallback of a move ---------------------------------------------

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId&) const = default;
};

bool IdOf(const std::string& path, FileId& id) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A folder of this process's own beside `path`, made with mkdtemp so that
// nobody else writes into it; removed at the end when it is empty again.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::string& besidePath) {
    std::string pattern = FolderOf(besidePath) + "/.sorvane-move-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = std::move(pattern);
  }
  ~PrivateFolder() {
    if (!path_.empty()) ::rmdir(path_.c_str());
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  // The one name used inside it.
  std::string Slot() const { return path_ + "/moving"; }

 private:
  std::string path_;
};

// Links the parked entry `slot` back under `path`, or when that name is
// taken under a free "<path>.~N"; the entry stays in its slot when neither
// works (a folder cannot be linked).
void PutBack(const std::string& slot, const std::string& path) {
  constexpr int kMaxTries = 1000;
  std::string name = path;
  for (int n = 1; n <= kMaxTries; ++n) {
    if (::link(slot.c_str(), name.c_str()) == 0) {
      ::unlink(slot.c_str());
      return;
    }
    if (errno != EEXIST) return;
    name = path + ".~" + std::to_string(n);
  }
}

enum class Taken { kRemoved, kOtherFile, kGone, kStuck };

// Takes `path` into the private folder and removes it there when it is the
// file `id`; anything else found under `path` goes back (PutBack). A rename
// into a fresh private folder can replace nothing.
Taken RemoveIfSame(const std::string& path, const FileId& id, const PrivateFolder& park) {
  const std::string slot = park.Slot();
  if (::rename(path.c_str(), slot.c_str()) != 0)
    return errno == ENOENT ? Taken::kGone : Taken::kStuck;
  FileId parked;
  if (IdOf(slot, parked) && parked == id) {
    ::unlink(slot.c_str());
    return Taken::kRemoved;
  }
  PutBack(slot, path);
  return Taken::kOtherFile;
}

}  // namespace

namespace internal {

bool MoveByLink(const std::string& nativeFrom, const std::string& nativeTo) {
  PrivateFolder park(nativeFrom);
  if (!park.Made()) return false;
  if (::link(nativeFrom.c_str(), nativeTo.c_str()) != 0) return false;
  FileId moved;
  if (!IdOf(nativeTo, moved)) return false;
  switch (RemoveIfSame(nativeFrom, moved, park)) {
    case Taken::kRemoved:
    case Taken::kGone:       // someone took the old name away: the file is at `to`
    case Taken::kOtherFile:  // someone put a new file there, now back in place
      return true;
    case Taken::kStuck:
      break;
  }
  PrivateFolder targetPark(nativeTo);
  if (targetPark.Made()) RemoveIfSame(nativeTo, moved, targetPark);
  return false;
}

}  // namespace internal

FileServices& RealFileServices() {
  static RealFiles files;
  return files;
}

}  // namespace sorvane::platform
