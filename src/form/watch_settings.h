// The watch's keys of the settings file:
//   [Watch]  On = 1        watch the queue folder from the start
//                          (1/0, yes/no, true/false; default 0)
//            Seconds = 5   the watch's tick, 1 to 3600 (default 5)
#pragma once

#include "platform/settings.h"

namespace sorvane::form {

struct WatchSettings {
  bool on = false;
  int seconds = 5;
  bool operator==(const WatchSettings&) const = default;
};

// The [Watch] keys of `settings`; a value of the wrong kind or an unknown
// key adds a warning, and the value before it stays.
WatchSettings ReadWatchSettings(const platform::SiteSettings& settings,
                                platform::SettingsWarnings& warnings);

// The [Watch] keys of the process's settings (platform::Settings()).
WatchSettings SiteWatchSettings();

}  // namespace sorvane::form
