#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_services.h"
#include "platform/file_services_posix.h"
#include "platform/folders.h"
#include "platform/line_reader_posix.h"
#include "platform/local_file_system.h"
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

// After a miss as written: the path with its name in capitals, the server's
// letter case, when that is another name and something is there (`st`
// filled by `look`). When it is there it is the first match in byte order,
// the one the letter-case look-up would give, found without its listing.
template <typename Look>
bool CapitalsInstead(const MappedPath& mapped, struct stat& st, std::string& native, Look look) {
  const std::string_view name = std::string_view(mapped.path).substr(mapped.nameStart);
  if (mapped.nameStart == 0 || !HasAsciiLower(name)) return false;
  std::string capitals = mapped.path.substr(0, mapped.nameStart) + AsciiUpper(name);
  if (look(capitals.c_str(), &st) != 0) return false;
  native = std::move(capitals);
  return true;
}

// Looks at the Windows-form `path` with `look` (stat or lstat) as written;
// only when nothing is there, in capitals, and then with its letter case
// looked up (NativePath). A path that is there as written costs one system
// call. `native` takes the path looked at last; on false errno is the
// system's answer.
template <typename Look>
bool LookInLetterCase(const std::string& path, struct stat& st, std::string& native, Look look) {
  const MappedPath mapped = MapAsWritten(path);
  native = mapped.path;
  if (native.empty()) return false;
  if (look(native.c_str(), &st) == 0) return true;
  const int missed = errno;
  if (missed == ENOENT && CapitalsInstead(mapped, st, native, look)) return true;
  std::string resolved = NativePath(path);
  if (resolved == mapped.path) {
    errno = missed;  // the answer of the look as written stands
    return false;
  }
  native = std::move(resolved);
  return look(native.c_str(), &st) == 0;
}

int StatCall(const char* path, struct stat* st) { return ::stat(path, st); }
int LstatCall(const char* path, struct stat* st) { return ::lstat(path, st); }

bool StatInLetterCase(const std::string& path, struct stat& st, std::string& native) {
  return LookInLetterCase(path, st, native, StatCall);
}

bool StatInLetterCase(const std::string& path, struct stat& st) {
  std::string native;
  return StatInLetterCase(path, st, native);
}

// With lstat, for a path whose link itself is wanted.
bool LstatInLetterCase(const std::string& path, struct stat& st, std::string& native) {
  return LookInLetterCase(path, st, native, LstatCall);
}

// True when the name of `mapped` has lower-case letters and a file other
// than `self` is there under that name in capitals: the server writes its
// names in capitals, and on a share that ignores letter case the two names
// are one.
bool TakenInCapitals(const MappedPath& mapped, const struct stat& self) {
  const std::string_view name = std::string_view(mapped.path).substr(mapped.nameStart);
  if (mapped.nameStart == 0 || !HasAsciiLower(name)) return false;
  const std::string capitals = mapped.path.substr(0, mapped.nameStart) + AsciiUpper(name);
  struct stat st;
  if (::lstat(capitals.c_str(), &st) != 0) return false;
  return st.st_dev != self.st_dev || st.st_ino != self.st_ino;
}

bool LinkIsFolder(const std::string& nativePath) {
  struct stat st;
  return ::lstat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string_view BaseName(std::string_view nativePath) {
  const std::size_t slash = nativePath.rfind('/');
  return slash == std::string_view::npos ? nativePath : nativePath.substr(slash + 1);
}

// False, with `code` in `error` when the caller wants it.
bool Fail(int* error, int code) {
  if (error != nullptr) *error = code;
  return false;
}

// O_NONBLOCK so that a FIFO under a queue name cannot hang the open; it
// changes nothing for regular files.
int OpenForRead(const std::string& nativePath) {
  return ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

// The length and last write of a file that is there, opened or not.
void TakeFacts(const struct stat& st, OpenedFile& f) {
  f.size = static_cast<std::uint64_t>(st.st_size);
  const std::int64_t seconds = static_cast<std::int64_t>(st.st_mtime);
  f.lastWriteKnown = internal::LastWriteInRange(seconds);
  f.lastWrite = f.lastWriteKnown ? seconds : 0;
}

// An open of `nativePath` that failed with `openError`, another reason than
// a missing name: unreadable when something that is not a folder is there,
// with its length and last write, else absent.
OpenedFile NotOpened(const std::string& nativePath, int openError) {
  OpenedFile f;
  struct stat st;
  if (!StatOf(nativePath, st) || S_ISDIR(st.st_mode)) return f;
  f.state = OpenedFile::State::kUnreadable;
  f.error = openError;
  TakeFacts(st, f);
  return f;
}

// Takes the open descriptor `fd` after the kind check: a folder is absent,
// anything but a regular file (a FIFO, a device that never ends) is
// unreadable.
OpenedFile Checked(int fd, ReadScratch* scratch) {
  OpenedFile f;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    f.error = errno;
    ::close(fd);
    f.state = OpenedFile::State::kUnreadable;
    return f;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return f;
  }
  TakeFacts(st, f);
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    f.state = OpenedFile::State::kUnreadable;
    return f;
  }
  f.state = OpenedFile::State::kOpen;
  f.reader = LineReaderOnFd(fd, /*knownRegular=*/true, scratch);
  return f;
}

// Reads at any offset with pread; owns and closes `fd`.
class FdBlockReader : public BlockReader {
 public:
  explicit FdBlockReader(int fd) : fd_(fd) {}
  ~FdBlockReader() override { ::close(fd_); }
  FdBlockReader(const FdBlockReader&) = delete;
  FdBlockReader& operator=(const FdBlockReader&) = delete;

  std::int64_t ReadAt(std::uint64_t offset, char* into, std::size_t n) override {
    std::size_t got = 0;
    while (got < n) {
      const ssize_t r = ::pread(fd_, into + got, n - got, static_cast<off_t>(offset + got));
      if (r == 0) break;
      if (r > 0) {
        got += static_cast<std::size_t>(r);
        continue;
      }
      if (errno == EINTR) continue;
      error_ = errno;
      return -1;
    }
    return static_cast<std::int64_t>(got);
  }

  int Error() const override { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

// OpenBlocks' answer for the descriptor `fd`, open on a name that was there.
OpenedBlockFile BlocksOn(int fd) {
  OpenedBlockFile f;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    f.error = folder ? 0 : errno;
    ::close(fd);
    if (!folder) f.state = OpenedFile::State::kUnreadable;
    return f;
  }
  OpenedFile facts;
  TakeFacts(st, facts);
  f.size = facts.size;
  f.lastWrite = facts.lastWrite;
  f.lastWriteKnown = facts.lastWriteKnown;
  f.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                true};
  f.state = OpenedFile::State::kOpen;
  f.reader = std::make_unique<FdBlockReader>(fd);
  return f;
}

// Moves without replacing: renameat2 where the file system knows the flag,
// else the link fallback.
bool RenameNative(const std::string& from, const std::string& to, int* error);

// The name in `nativeFolder` (not `nativePath` itself) of the file `st`.
bool OtherNameOf(const std::string& nativePath, const struct stat& st,
                 const std::string& nativeFolder, std::string& name) {
  DIR* dir = ::opendir(nativeFolder.c_str());
  if (dir == nullptr) return false;
  struct stat folderSt, ownFolderSt;
  const bool ownFolder = ::fstat(::dirfd(dir), &folderSt) == 0 &&
                         StatOf(std::string(nativePath, 0, nativePath.rfind('/') + 1), ownFolderSt) &&
                         folderSt.st_dev == ownFolderSt.st_dev &&
                         folderSt.st_ino == ownFolderSt.st_ino;
  const std::string_view ownName = BaseName(nativePath);
  bool found = false;
  while (const dirent* e = ::readdir(dir)) {
    if (internal::IsHiddenName(e->d_name) || e->d_ino != st.st_ino) continue;
    if (ownFolder && ownName == e->d_name) continue;
    struct stat other;
    if (::fstatat(::dirfd(dir), e->d_name, &other, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (other.st_dev != st.st_dev || other.st_ino != st.st_ino) continue;
    name = e->d_name;
    found = true;
    break;
  }
  ::closedir(dir);
  return found;
}

class RealFiles : public FileServices {
 public:
  using FileServices::DeleteOneFile;
  using FileServices::List;
  using FileServices::OpenForReading;
  using FileServices::RenameNoReplace;

  bool FileExists(const std::string& path) override {
    std::string native;
    struct stat st;
    if (!StatInLetterCase(path, st, native) || S_ISDIR(st.st_mode)) return false;
    return !internal::IsHiddenName(BaseName(native));
  }

  bool PathExists(const std::string& path) override {
    struct stat st;
    return StatInLetterCase(path, st);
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
          // The path the open tried: its letter case is the one found.
          failed = NotOpened(native, errno);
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

  OpenedBlockFile OpenForBlockReading(const std::string& path) override {
    OpenedFile failed;
    int fd = -1;
    internal::OpenInLetterCase(
        path,
        [&](const std::string& native) {
          fd = OpenForRead(native);
          if (fd >= 0) return true;
          if (errno == ENOENT) return false;
          failed = NotOpened(native, errno);
          return true;
        },
        nullptr);
    if (fd >= 0) return BlocksOn(fd);
    OpenedBlockFile f;
    f.state = failed.state;
    f.size = failed.size;
    f.lastWrite = failed.lastWrite;
    f.lastWriteKnown = failed.lastWriteKnown;
    f.error = failed.error;
    return f;
  }

  bool StatPath(const std::string& path, PathFacts& facts) override {
    struct stat st;
    if (!StatInLetterCase(path, st)) return false;
    facts.folder = S_ISDIR(st.st_mode);
    facts.size = facts.folder ? 0 : static_cast<std::uint64_t>(st.st_size);
    const std::int64_t seconds = static_cast<std::int64_t>(st.st_mtime);
    facts.lastWriteKnown = internal::LastWriteInRange(seconds);
    facts.lastWrite = facts.lastWriteKnown ? seconds : 0;
    return true;
  }

  bool DeleteOneFile(const std::string& path, int* error) override {
    std::string native;
    struct stat st;
    if (!LstatInLetterCase(path, st, native)) return Fail(error, errno);
    // Neither a folder nor a link that leads to one.
    if (S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && IsFolder(native)))
      return Fail(error, EISDIR);
    if (::unlink(native.c_str()) == 0) return true;
    return Fail(error, errno);
  }

  bool RenameNoReplace(const std::string& from, const std::string& to, int* error) override {
    // Both paths as written first: one look at the file, then the rename.
    const MappedPath mappedFrom = MapAsWritten(from);
    const MappedPath mappedTo = MapAsWritten(to);
    if (mappedFrom.path.empty() || mappedTo.path.empty()) return Fail(error, ENOENT);
    struct stat st;
    if (::lstat(mappedFrom.path.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
      if (TakenInCapitals(mappedTo, st)) return Fail(error, EEXIST);
      int code = 0;
      if (RenameNative(mappedFrom.path, mappedTo.path, &code)) return true;
      // ENOENT: a folder of `to` in other letters, looked up below.
      if (code != ENOENT) return Fail(error, code);
    }
    // Missing as written: both paths with their letter case looked up.
    const std::string nativeFrom = NativePath(from);
    const std::string nativeTo = NativePath(to);
    if (nativeFrom.empty() || nativeTo.empty()) return Fail(error, ENOENT);
    if (LinkIsFolder(nativeFrom)) return Fail(error, EISDIR);
    return RenameNative(nativeFrom, nativeTo, error);
  }

  // One lstat answers what the careful way asks in three looks (the file
  // as written, its other names, a folder); the name in capitals is still
  // looked at, as it may have come since the run listed the target.
  bool QuickRename(const std::string& from, const std::string& to) override {
    const MappedPath mappedFrom = MapAsWritten(from);
    const MappedPath mappedTo = MapAsWritten(to);
    if (mappedFrom.path.empty() || mappedTo.path.empty()) return false;
    struct stat st;
    // A file with another name may be a move by link cut short, which the
    // careful way finishes rather than naming the file once more.
    if (::lstat(mappedFrom.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_nlink != 1 || TakenInCapitals(mappedTo, st))
      return false;
    return RenameNative(mappedFrom.path, mappedTo.path, nullptr);
  }

  bool OtherNameIn(const std::string& path, const std::string& folder,
                   std::string& other) override {
    std::string native;
    struct stat st;
    if (!StatInLetterCase(path, st, native) || !S_ISREG(st.st_mode) || st.st_nlink < 2)
      return false;
    std::string name;
    if (!OtherNameOf(native, st, NativePath(folder), name)) return false;
    other = folder + "\\" + name;
    return true;
  }

  bool SameFolder(const std::string& a, const std::string& b) override {
    struct stat sa, sb;
    if (!StatInLetterCase(a, sa) || !StatInLetterCase(b, sb)) return false;
    return S_ISDIR(sa.st_mode) && S_ISDIR(sb.st_mode) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
  }

  bool MakeFolders(const std::string& path, int* error) override {
    return platform::MakeFolders(path, error);
  }

  bool RemoveEmptyFolder(const std::string& path, int* error) override {
    return platform::RemoveEmptyFolder(path, error);
  }

  bool List(const std::string& folder, std::string_view pattern, std::vector<DirEntry>& out,
            const KeepListing& keepGoing) override {
    return ListFolder(folder, pattern, out, keepGoing);
  }

  bool OnLocalFileSystem(const std::string& folder) override {
    return platform::OnLocalFileSystem(folder);
  }
};

// ---- The link fallback of a move ---------------------------------------------

// Test seams (see file_services_posix.h).
std::atomic<bool> forceFallback{false};
std::atomic<internal::MoveStop> stopAt{internal::MoveStop::kNone};

void StopHereForTests(internal::MoveStop step) {
  if (stopAt.load() == step) ::_exit(internal::kStoppedMoveExitCode);
}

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

// Where the moves out of a folder park the old name: a hidden folder
// ".sorvane-moves" in it, and in that one folder per process, made with
// mkdtemp so that nobody else writes into it, holding each parked entry
// under its own name for the moment of the move. A process keeps its
// staging folder for as long as it runs and removes it at its end: a
// removal of a folder can take milliseconds (ext4 with discard), many
// times the cost of the move itself.
//
// Stale staging: a process that was killed may leave its folder behind,
// perhaps with an entry in it. A process holds an exclusive flock on its
// staging folder from before it parks anything until after the folder is
// removed; the lock goes with the process, however it ends. So a staging
// folder whose lock can be taken belongs to nobody, and every move first
// takes such folders in its source folder apart (ClearStaleStaging). A
// process checks after taking its own lock that its folder is still there
// (a cleaner may have removed it, empty, just before), and makes another
// if not.
constexpr char kStagingRoot[] = ".sorvane-moves";

std::string StagingRootOf(const std::string& folder) { return folder + "/" + kStagingRoot; }

bool PutBack(const std::string& slot, const std::string& path);

// The names in the folder open as `fd` (which stays open), "." and ".." left out.
std::vector<std::string> NamesIn(int fd) {
  std::vector<std::string> names;
  const int own = ::dup(fd);
  if (own < 0) return names;
  DIR* dir = ::fdopendir(own);
  if (dir == nullptr) {
    ::close(own);
    return names;
  }
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.emplace_back(e->d_name);
  }
  ::closedir(dir);
  return names;
}

// The entry `name` of a stale staging folder `stale` of `folder`: a file
// that has another name (a move that had linked its target) goes; the
// only name of a file goes back under its own name in `folder`, never over
// a file (PutBack).
void ClearStaleEntry(const std::string& folder, const std::string& stale,
                     const std::string& name) {
  const std::string slot = stale + "/" + name;
  struct stat st;
  if (::lstat(slot.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode) && st.st_nlink > 1) {
    ::unlink(slot.c_str());
    return;
  }
  PutBack(slot, folder + "/" + name);
}

// Takes apart the staging folders in `folder` that no live process holds,
// all but `own` (this process's, which it holds).
void ClearStaleStaging(const std::string& folder, const std::string& own) {
  const std::string root = StagingRootOf(folder);
  const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (rootFd < 0) return;
  for (const std::string& name : NamesIn(rootFd)) {
    const std::string stale = root + "/" + name;
    if (stale == own) continue;
    const int fd = ::open(stale.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      for (const std::string& entry : NamesIn(fd)) ClearStaleEntry(folder, stale, entry);
      ::rmdir(stale.c_str());  // only when it is empty now
    }
    ::close(fd);
  }
  ::close(rootFd);
}

// This process's staging folder in one folder.
struct Staging {
  std::string folder;  // the folder moved from
  std::string path;    // its staging folder
  int fd = -1;         // open on `path`, holding the flock
  pid_t owner = 0;     // a forked child makes its own
};

// Makes a staging folder in `folder`, locked; false with errno in `error`.
bool MakeStaging(const std::string& folder, Staging& made, int& error) {
  const std::string root = StagingRootOf(folder);
  if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
    error = errno;
    return false;
  }
  std::string pattern = root + "/XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = errno;  // ENOENT: another process removed the root meanwhile
    return false;
  }
  const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    error = errno;
    ::rmdir(pattern.c_str());
    return false;
  }
  struct stat st;
  // A cleaner that locked it first has removed it as empty: not usable.
  if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
    error = errno != 0 ? errno : ENOENT;
    ::close(fd);
    return false;
  }
  made = {folder, std::move(pattern), fd, ::getpid()};
  return true;
}

// The staging folders of this process, one per folder moved from, removed
// when the process ends. Used under movesMutex.
class StagingFolders {
 public:
  ~StagingFolders() { ReleaseAll(); }

  void ReleaseAll() {
    for (Staging& s : folders_) {
      if (s.owner != ::getpid()) continue;  // a parent's, inherited by fork
      ::rmdir(s.path.c_str());
      ::close(s.fd);  // the lock goes only once the folder has
      ::rmdir(StagingRootOf(s.folder).c_str());  // only when nobody else uses it
    }
    folders_.clear();
  }

  // The staging folder of `folder`, made when there is none yet, after the
  // stale ones there are taken apart; "" with errno in `error` when none
  // can be made.
  std::string For(const std::string& folder, int& error) {
    const pid_t self = ::getpid();
    for (std::size_t i = 0; i < folders_.size(); ++i) {
      Staging& s = folders_[i];
      if (s.folder != folder || s.owner != self) continue;
      struct stat st;
      if (::fstat(s.fd, &st) == 0 && st.st_nlink > 0) {
        ClearStaleStaging(folder, s.path);
        return s.path;
      }
      ::close(s.fd);  // removed from outside: made afresh
      folders_.erase(folders_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    ClearStaleStaging(folder, {});
    constexpr int kTries = 8;
    for (int i = 0; i < kTries; ++i) {
      Staging made;
      if (!MakeStaging(folder, made, error)) continue;
      folders_.push_back(std::move(made));
      return folders_.back().path;
    }
    return {};
  }

  // Lets go of the staging folder at `path`, which keeps an entry that
  // could not be put back: unlocked, the next move clears it.
  void Retire(const std::string& path) {
    for (std::size_t i = 0; i < folders_.size(); ++i) {
      if (folders_[i].path != path) continue;
      ::close(folders_[i].fd);
      folders_.erase(folders_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }

 private:
  std::vector<Staging> folders_;
};

// Moves of this process one at a time: they share the staging folders.
std::mutex movesMutex;

StagingFolders& Stagings() {
  static StagingFolders folders;
  return folders;
}

// Where `path` is parked for the moment of a move: the staging folder of
// its folder, under its own name, so that a cleaner can put it back.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::string& besidePath)
      : path_(Stagings().For(FolderOf(besidePath), error_)) {}

  bool Made() const { return !path_.empty(); }
  int Error() const { return error_; }
  const std::string& Path() const { return path_; }
  std::string Slot(const std::string& entry) const {
    return path_ + "/" + std::string(BaseName(entry));
  }

 private:
  int error_ = 0;
  std::string path_;
};

// Links the parked entry `slot` back under `path`, or when that name is
// taken under a free "<path>.~N"; the entry stays in its slot when neither
// works (a folder cannot be linked): false.
bool PutBack(const std::string& slot, const std::string& path) {
  constexpr int kMaxTries = 1000;
  std::string name = path;
  for (int n = 1; n <= kMaxTries; ++n) {
    if (::link(slot.c_str(), name.c_str()) == 0) {
      ::unlink(slot.c_str());
      return true;
    }
    if (errno != EEXIST) return false;
    name = path + ".~" + std::to_string(n);
  }
  return false;
}

enum class Taken { kRemoved, kOtherFile, kGone, kStuck };

// Takes `path` into the private folder and removes it there when it is the
// file `id`; anything else found under `path` goes back (PutBack). A rename
// into a fresh private folder can replace nothing. `error` takes errno
// when kStuck.
Taken RemoveIfSame(const std::string& path, const FileId& id, const PrivateFolder& park,
                   int& error) {
  const std::string slot = park.Slot(path);
  struct stat st;
  if (::lstat(slot.c_str(), &st) == 0) {
    // An entry that could not be put back holds the name: a fresh folder.
    Stagings().Retire(park.Path());
    error = EEXIST;
    return Taken::kStuck;
  }
  if (::rename(path.c_str(), slot.c_str()) != 0) {
    error = errno;
    return errno == ENOENT ? Taken::kGone : Taken::kStuck;
  }
  FileId parked;
  if (IdOf(slot, parked) && parked == id) {
    StopHereForTests(internal::MoveStop::kBeforeFinalUnlink);
    ::unlink(slot.c_str());
    return Taken::kRemoved;
  }
  if (!PutBack(slot, path)) Stagings().Retire(park.Path());
  return Taken::kOtherFile;
}

// True when both native paths name one file (not a folder).
bool SameFile(const std::string& a, const std::string& b, FileId& id) {
  struct stat sa, sb;
  if (::lstat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0) return false;
  if (S_ISDIR(sa.st_mode) || sa.st_dev != sb.st_dev || sa.st_ino != sb.st_ino) return false;
  id = {sb.st_dev, sb.st_ino};
  return true;
}

bool RenameNative(const std::string& from, const std::string& to, int* error) {
  if (!forceFallback.load()) {
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                  RENAME_NOREPLACE) == 0)
      return true;
    const int refused = errno;
    if (refused != EINVAL && refused != ENOSYS && refused != ENOTSUP && refused != EOPNOTSUPP) {
      // Two names of one file: a move by link that stopped half-way, which
      // the fallback finishes.
      FileId same;
      if (refused != EEXIST || !SameFile(from, to, same)) return Fail(error, refused);
    }
  }
  return internal::MoveByLink(from, to, error);
}

}  // namespace

namespace internal {

void ForceLinkFallbackForTests(bool force) { forceFallback.store(force); }

void StopMoveForTests(MoveStop step) { stopAt.store(step); }

void ReleaseStagingFolders() {
  const std::lock_guard<std::mutex> lock(movesMutex);
  Stagings().ReleaseAll();
}

bool MoveByLink(const std::string& nativeFrom, const std::string& nativeTo, int* error) {
  const std::lock_guard<std::mutex> lock(movesMutex);
  int code = 0;
  const bool moved = [&] {
    PrivateFolder park(nativeFrom);
    if (!park.Made()) {
      code = park.Error();
      return false;
    }
    if (::link(nativeFrom.c_str(), nativeTo.c_str()) != 0) {
      code = errno;
      // A move that stopped after its link: finished now, never doubled.
      FileId same;
      if (code != EEXIST || !SameFile(nativeFrom, nativeTo, same)) return false;
      return RemoveIfSame(nativeFrom, same, park, code) != Taken::kStuck;
    }
    StopHereForTests(MoveStop::kAfterLink);
    FileId moved;
    if (!IdOf(nativeTo, moved)) {
      code = errno;
      return false;
    }
    // kGone: someone took the old name away; kOtherFile: someone put a new
    // file there, now back in place. Either way the file is at `to`.
    if (RemoveIfSame(nativeFrom, moved, park, code) != Taken::kStuck) return true;
    // The old name stays: the new one is taken back the same careful way.
    PrivateFolder targetPark(nativeTo);
    int ignored = 0;
    if (targetPark.Made()) RemoveIfSame(nativeTo, moved, targetPark, ignored);
    return false;
  }();
  if (!moved && error != nullptr) *error = code;
  return moved;
}

}  // namespace internal

FileServices& RealFileServices() {
  static RealFiles files;
  return files;
}

}  // namespace sorvane::platform
