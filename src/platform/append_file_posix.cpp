#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/append_file.h"
#include "platform/paths.h"

namespace sorvane::platform {
namespace {

bool Fail(int* error, int code) {
  if (error != nullptr) *error = code;
  return false;
}

}  // namespace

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
  int fd;
  do {
    fd = ::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Fail(error, errno);
  handle_ = fd;
  return true;
}

bool AppendFile::Append(std::string_view bytes, int* error) {
  if (handle_ == kNoHandle) return Fail(error, EBADF);
  if (bytes.empty()) return true;
  ssize_t written;
  // A signal before any byte was written leaves nothing to tear: try again.
  do {
    written = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return Fail(error, errno);
  // A short write (a full disk, a signal midway) is not completed: a second
  // write could land after another writer's line.
  if (static_cast<std::size_t>(written) != bytes.size()) return Fail(error, ENOSPC);
  return true;
}

}  // namespace sorvane::platform
