// Delete's keys of the settings file:
//   [Delete]  RecycleFolder = P:\Recycle   where Delete moves a job's files
//                                          instead of removing them; kept
//                                          as written (unset: Delete is
//                                          final)
//             ConfirmAbove = 50           the window asks before a Delete
//                                          of more jobs than this; 0 never
//                                          asks. A whole number from 0 to
//                                          1000000; another value is a
//                                          warning and leaves the one before
#pragma once

#include <cstdint>
#include <string>

#include "platform/settings.h"

namespace sorvane::queue {

inline constexpr std::int64_t kDefaultConfirmAbove = 50;
inline constexpr std::int64_t kMostConfirmAbove = 1000000;

struct DeleteSettings {
  std::string recycleFolder;  // empty: Delete is final
  std::int64_t confirmAbove = kDefaultConfirmAbove;  // 0: never ask
  bool operator==(const DeleteSettings&) const = default;
};

// The [Delete] keys of `settings`; an unknown key or a bad value adds a
// warning.
DeleteSettings ReadDeleteSettings(const platform::SiteSettings& settings,
                                  platform::SettingsWarnings& warnings);

// The [Delete] keys of the process's settings (platform::Settings()).
DeleteSettings SiteDeleteSettings();

}  // namespace sorvane::queue
