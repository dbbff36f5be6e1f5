// The journal's key of the settings file:
//   [Journal]  Folder = J:\Journal   a shared folder for a site journal of
//                                    deletes and moves instead of the
//                                    per-user one; kept as written
#pragma once

#include <string>

#include "platform/settings.h"

namespace sorvane::journal {

struct JournalSettings {
  std::string folder;  // empty: the user's own journal
  bool operator==(const JournalSettings&) const = default;
};

// The [Journal] keys of `settings`; an unknown key adds a warning.
JournalSettings ReadJournalSettings(const platform::SiteSettings& settings,
                                    platform::SettingsWarnings& warnings);

// The [Journal] keys of the process's settings (platform::Settings()).
JournalSettings SiteJournalSettings();

}  // namespace sorvane::journal
