/*
 * Reads this user's journal key from the state folder on Linux, making the folders and the file
 * first when missing. Every open goes through OpenOwnFile, which refuses links and any file not
 * owned by the effective user or open to group or others. It returns -1 for a failed open with
 * errno set, and -2 for a refusal with `why` already set. Creation uses O_EXCL, so processes
 * racing to make the key end up reading the same file.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/user_key.h"
#include "platform/user_state.h"

namespace sorvane::platform {
namespace {

constexpr std::size_t kMostKeyBytes = 4096;

bool Fail(std::string& why, const std::string& what) {
  why = what + ": " + std::strerror(errno);
  return false;
}

// Makes `folder` and the folders above it that are missing, owner-only.
bool MakeOwnerFolders(const std::string& folder) {
  // Each prefix ending before a "/" is made in turn, then the full path: "/a", "/a/b", "/a/b/c".
  // One that exists is passed over, and mode 0700 applies only to folders made here.
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Opens `path` without following a link or waiting; a regular file of this
// user that nobody else may read.
int OpenOwnFile(const std::string& path, int flags, std::string& why) {
  // O_NONBLOCK keeps the open from waiting on a FIFO at the path; the fstat check then refuses it
  // as not a regular file.
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0) {
    ::close(fd);
    why = path + ": not a file of this user's own (a link, or open to others)";
    errno = EPERM;
    return -2;
  }
  return fd;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A write broken by a signal is retried; writing zero bytes counts as failure, so the loop
    // cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool ReadOrMakeUserKey(const std::string& fresh, std::string& secret, std::string& why) {
  const std::string folder = UserStateFolder();
  if (folder.empty()) {
    why = "no per-user state folder is known";
    return false;
  }
  if (!MakeOwnerFolders(folder)) return Fail(why, folder);
  const std::string path = folder + "/journal.key";
  int fd = OpenOwnFile(path, O_RDONLY, why);
  // Only a missing file is made; any other open failure goes to the error report below.
  if (fd == -1 && errno == ENOENT) {
    const int made = OpenOwnFile(path, O_WRONLY | O_CREAT | O_EXCL, why);
    if (made == -2) return false;
    if (made >= 0) {
      const bool wrote = WriteAll(made, fresh);
      ::close(made);
      if (!wrote) {
        ::unlink(path.c_str());
        return Fail(why, path);
      }
    } else if (errno != EEXIST) {
      return Fail(why, path);
    }
    fd = OpenOwnFile(path, O_RDONLY, why);  // another process may have made it first
  }
  if (fd == -2) return false;
  if (fd < 0) return Fail(why, path);
  char buffer[kMostKeyBytes];
  ssize_t n;
  do {
    n = ::read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) {
    why = path + ": empty or unreadable";
    return false;
  }
  secret.assign(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace sorvane::platform
