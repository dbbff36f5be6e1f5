// The alerts' key of the settings file:
//   [Alert]  OlderThan = 2h   tell the user when the oldest job of a watched
//                             folder is older than this (a duration as the
//                             tools' --older-than takes it: 90s, 15m, 2h,
//                             7d; above zero). Unset: no such alert.
// The alert of \Errors gaining jobs needs no key: it comes with Watch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/settings.h"

namespace sorvane::form {

struct AlertSettings {
  std::optional<std::int64_t> olderThan;  // seconds; nullopt: no age alert
  std::string olderThanText;              // as written ("2h"), for the texts
  bool operator==(const AlertSettings&) const = default;
};

// The [Alert] keys of `settings`; a value that is no duration above zero or
// an unknown key adds a warning, and the value before it stays.
AlertSettings ReadAlertSettings(const platform::SiteSettings& settings,
                                platform::SettingsWarnings& warnings);

// The [Alert] keys of the process's settings (platform::Settings()).
AlertSettings SiteAlertSettings();

}  // namespace sorvane::form
