// The folder watch on Linux: inotify, read without blocking.
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/folder_watch.h"
#include "platform/paths.h"

namespace sorvane::platform {
namespace {

constexpr std::uint32_t kEntryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE;
// The folder itself going: the watch is lost, and says so with IN_IGNORED.
constexpr std::uint32_t kLostEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// File systems where inotify sees only the changes made through this
// machine's own kernel: another machine's (the mail server's) writes to a
// share would never be told.
bool SeesOnlyLocalChanges(const std::string& nativeFolder) {
  struct statfs fs {};
  if (::statfs(nativeFolder.c_str(), &fs) != 0) return true;
  switch (static_cast<std::uint32_t>(fs.f_type)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
    case 0x65735546u:  // FUSE (sshfs, gvfs and the like)
    case 0x01021997u:  // 9P
    case 0x00C36400u:  // Ceph
    case 0x5346414Fu:  // AFS
    case 0x73757245u:  // Coda
      return true;
    default:
      return false;
  }
}

class InotifyFolderWatch final : public FolderWatch {
 public:
  // Takes `fd`, an inotify descriptor watching the folder.
  explicit InotifyFolderWatch(int fd) : fd_(fd) {}
  ~InotifyFolderWatch() override { ::close(fd_); }
  InotifyFolderWatch(const InotifyFolderWatch&) = delete;
  InotifyFolderWatch& operator=(const InotifyFolderWatch&) = delete;

  bool Changed() override {
    bool changed = first_ || !notifies_;
    first_ = false;
    // Drains every event queued: the caller lists the folder after this,
    // so the listing sees all that they tell.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // EAGAIN: drained. Any other failure: no more notice can be
        // trusted, so the folder counts as changed from now on.
        if (n == 0 || errno != EAGAIN) notifies_ = false;
        return changed || !notifies_;
      }
      changed = true;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->mask & kLostEvents) != 0) notifies_ = false;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  bool Notifies() const override { return notifies_; }

 private:
  int fd_;
  bool first_ = true;
  bool notifies_ = true;
};

}  // namespace

std::unique_ptr<FolderWatch> FolderWatch::Open(const std::string& windowsFolder) {
  const std::string native = NativePath(windowsFolder);
  if (SeesOnlyLocalChanges(native)) return std::make_unique<PollingFolderWatch>();
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return std::make_unique<PollingFolderWatch>();
  // Any event counts as a change (IN_Q_OVERFLOW comes unasked).
  if (::inotify_add_watch(fd, native.c_str(), kEntryEvents | kLostEvents | IN_ONLYDIR) < 0) {
    ::close(fd);
    return std::make_unique<PollingFolderWatch>();
  }
  return std::make_unique<InotifyFolderWatch>(fd);
}

}  // namespace sorvane::platform
