// Delete's key of the settings file:
//   [Delete]  RecycleFolder = P:\Recycle   where Delete moves a job's files
//                                          instead of removing them; kept
//                                          as written (unset: Delete is
//                                          final)
#pragma once

#include <string>

#include "platform/settings.h"

namespace sorvane::queue {

struct DeleteSettings {
  std::string recycleFolder;  // empty: Delete is final
  bool operator==(const DeleteSettings&) const = default;
};

// The [Delete] keys of `settings`; an unknown key adds a warning.
DeleteSettings ReadDeleteSettings(const platform::SiteSettings& settings,
                                  platform::SettingsWarnings& warnings);

// The [Delete] keys of the process's settings (platform::Settings()).
DeleteSettings SiteDeleteSettings();

}  // namespace sorvane::queue
