#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/append_file.h"
#include "platform/line_reader_posix.h"
#include "platform/paths.h"

namespace sorvane::platform {
namespace {

bool Fail(int* error, int code) {
  if (error != nullptr) *error = code;
  return false;
}

// Opens `native` with `flags` plus no link followed and no wait, and keeps
// it only when it is a regular file; then clears O_NONBLOCK, which only
// served the open. -1 with errno set otherwise.
int OpenRegularNoLink(const std::string& native, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(native.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ELOOP) errno = NotRegularFileError();
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = NotRegularFileError();
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int code = errno;
    ::close(fd);
    errno = code;
    return -1;
  }
  return fd;
}

}  // namespace

// No errno says "not a regular file"; EINVAL is the one no open of a
// regular file gives here.
int NotRegularFileError() { return EINVAL; }

AppendFile::~AppendFile() { Close(); }

void AppendFile::Close() {
  if (handle_ == kNoHandle) return;
  ::close(static_cast<int>(handle_));
  handle_ = kNoHandle;
}

bool AppendFile::Open(const std::string& path, int* error) {
  Close();
  const std::string native = NativePath(path);
  if (native.empty()) return Fail(error, ENOENT);
  // O_APPEND: every write lands at the end as it is then, whoever else
  // writes. 0666 lets the umask decide who shares a site journal.
  const int fd = OpenRegularNoLink(native, O_WRONLY | O_APPEND | O_CREAT, 0666);
  if (fd < 0) return Fail(error, errno);
  handle_ = fd;
  return true;
}

namespace {

// The kernel copies a write into the file one page at a time and stops
// between two pages when the process is being killed: a line that crosses
// a page boundary of the file can be left half written by a SIGKILL, one
// that stays within a page cannot.
constexpr std::size_t kPage = 4096;

// One write; a signal before any byte was written leaves nothing to tear,
// so it is tried again.
ssize_t WriteOnce(int fd, std::string_view bytes) {
  ssize_t written;
  do {
    written = ::write(fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  return written;
}

// Blanks up to the next page boundary when `bytes` would cross it from the
// end of the file and fits in a page. A reader takes blanks before a line
// as part of it (JSON's white space), and a blank line as nothing.
bool PadToPage(int fd, std::size_t length) {
  struct stat st;
  if (length > kPage || ::fstat(fd, &st) != 0) return true;
  const std::size_t used = static_cast<std::size_t>(st.st_size) % kPage;
  if (used == 0 || used + length <= kPage) return true;
  const std::string blanks(kPage - used, ' ');
  return WriteOnce(fd, blanks) == static_cast<ssize_t>(blanks.size());
}

}  // namespace

bool AppendFile::Append(std::string_view bytes, int* error) {
  if (handle_ == kNoHandle) return Fail(error, EBADF);
  if (bytes.empty()) return true;
  const int fd = static_cast<int>(handle_);
  // Writers take turns (an advisory lock, dropped with the descriptor if
  // the process dies), so that the end seen for the padding is the end the
  // line lands at. Without locks (some shares) the line is written as it is.
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0 && !PadToPage(fd, bytes.size())) {
    const int code = errno;
    ::flock(fd, LOCK_UN);
    return Fail(error, code);
  }
  const ssize_t written = WriteOnce(fd, bytes);
  const int code = errno;
  if (locked == 0) ::flock(fd, LOCK_UN);
  if (written < 0) return Fail(error, code);
  // A short write (a full disk, a signal midway) is not completed: a second
  // write could land after another writer's line.
  if (static_cast<std::size_t>(written) != bytes.size()) return Fail(error, ENOSPC);
  return true;
}

}  // namespace sorvane::platform

namespace sorvane::platform {

std::unique_ptr<LineReader> OpenLinesNoLink(const std::string& path, int* error, bool* absent) {
  if (absent != nullptr) *absent = false;
  const std::string native = NativePath(path);
  const int fd = native.empty() ? -1 : OpenRegularNoLink(native, O_RDONLY, 0);
  if (fd >= 0) return LineReaderOnFd(fd, /*knownRegular=*/true);
  const int code = native.empty() ? ENOENT : errno;
  if (absent != nullptr) *absent = code == ENOENT;
  Fail(error, code);
  return nullptr;
}

}  // namespace sorvane::platform
