// The folder watch on Windows: a change notification handle, polled with
// a zero wait. It works on local folders and on SMB shares alike (the
// server tells the client of changes).
#include <windows.h>

#include "platform/folder_watch.h"
#include "platform/paths.h"
#include "platform/text_win32.h"

namespace sorvane::platform {
namespace {

constexpr DWORD kEntryChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

class NotificationFolderWatch final : public FolderWatch {
 public:
  // Takes `handle`, from FindFirstChangeNotificationW on the folder.
  explicit NotificationFolderWatch(HANDLE handle) : handle_(handle) {}
  ~NotificationFolderWatch() override { ::FindCloseChangeNotification(handle_); }
  NotificationFolderWatch(const NotificationFolderWatch&) = delete;
  NotificationFolderWatch& operator=(const NotificationFolderWatch&) = delete;

  bool Changed() override {
    const bool first = first_;
    first_ = false;
    if (!notifies_) return true;
    switch (::WaitForSingleObject(handle_, 0)) {
      case WAIT_TIMEOUT:
        return first;
      case WAIT_OBJECT_0:
        // Re-armed before the caller lists, so that a change during the
        // listing signals the next call.
        if (!::FindNextChangeNotification(handle_)) notifies_ = false;
        return true;
      default:
        // The handle failed (the folder went, the share dropped): no more
        // notice can be trusted.
        notifies_ = false;
        return true;
    }
  }

  bool Notifies() const override { return notifies_; }

 private:
  HANDLE handle_;
  bool first_ = true;
  bool notifies_ = true;
};

}  // namespace

std::unique_ptr<FolderWatch> FolderWatch::Open(const std::string& windowsFolder) {
  const std::wstring wide = internal::ToWide(NativePath(windowsFolder));
  const HANDLE handle = ::FindFirstChangeNotificationW(wide.c_str(), FALSE, kEntryChanges);
  if (handle == INVALID_HANDLE_VALUE) return std::make_unique<PollingFolderWatch>();
  return std::make_unique<NotificationFolderWatch>(handle);
}

}  // namespace sorvane::platform
