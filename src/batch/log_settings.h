// The log search's keys of the settings file:
//   [Logs]  Folders = Logs\Mercury_C; Logs\Mercury_E
//
// Folders is a list of the server's log folders, entries parted by ";",
// blanks around an entry dropped. An entry that starts with a drive letter
// ("D:\Logs") or "\\" (a share) is a folder of its own; any other entry is
// relative to the server's root, the folder that holds the queue (see
// RootOfQueueFolder). An entry that is empty, rooted without a drive
// ("\Logs"), holds "." or ".." as a step, or a character no Windows path
// may hold (control characters, <>"|?*, a ":" past the drive) makes the
// whole value warn and the folders before it stay (the default when none).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"

namespace sorvane::batch {

struct LogSettings {
  // As written: relative to the root, or absolute (Windows form).
  std::vector<std::string> folders = {"Logs\\Mercury_C", "Logs\\Mercury_E"};
  bool operator==(const LogSettings&) const = default;
};

// The [Logs] keys of `settings`; a bad value or an unknown key adds a
// warning, and the value before it stays.
LogSettings ReadLogSettings(const platform::SiteSettings& settings,
                            platform::SettingsWarnings& warnings);

// The [Logs] keys of the process's settings (platform::Settings()).
LogSettings SiteLogSettings();

// The log folders of the server whose root is `root` (Windows form, as
// RootOfQueueFolder gives it), in Windows form, in the order of
// `settings`, duplicates (ASCII case ignored) left out.
std::vector<std::string> LogFoldersOf(const LogSettings& settings, std::string_view root);

// The server's root of a queue folder (Windows form): one trailing "\Wait"
// or "\Errors" dropped (ASCII case ignored), then a trailing "\Queue"; a
// folder that does not end in "\Queue" has its parent as root. Trailing
// "\" are ignored; a folder with no parent ("P:", "Queue") is its own root.
std::string RootOfQueueFolder(std::string_view queueFolder);

}  // namespace sorvane::batch
