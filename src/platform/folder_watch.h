// Notice of changes to the entries of one folder, so that a caller that
// keeps a folder's listing up to date lists it again only when it may have
// changed. The notification is the system's (folder_watch_*.cpp): inotify
// on Linux, a change notification handle on Windows.
#pragma once

#include <memory>
#include <string>

namespace sorvane::platform {

class FolderWatch {
 public:
  virtual ~FolderWatch() = default;

  // A watch on the entries of `windowsFolder` (Windows form, mapped with
  // NativePath): a file made, removed, renamed, or written and closed.
  // Never null: where the system cannot watch the folder (it is missing, no
  // watch is left, or the file system does not tell of changes made by
  // other machines, as a network share under Linux), the watch answers
  // Changed() true every time and Notifies() false.
  static std::unique_ptr<FolderWatch> Open(const std::string& windowsFolder);

  // True when the folder may have changed since the last call: at the
  // first call, after any notified change (a lost notification, such as a
  // queue that overflowed, counts as one), and always when Notifies() is
  // false. Never blocks: it takes the notifications already there.
  virtual bool Changed() = 0;

  // True while the system notifies changes of this folder. Becomes false
  // for good when the watch is lost (the folder removed or renamed).
  virtual bool Notifies() const = 0;
};

// The watch of a folder the system does not notify: every call is a change.
class PollingFolderWatch final : public FolderWatch {
 public:
  bool Changed() override { return true; }
  bool Notifies() const override { return false; }
};

}  // namespace sorvane::platform
