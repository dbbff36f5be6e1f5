// The grid's keys of the settings file:
//   [Grid]  Decoded = 1    the columns Subject, From, To and ReturnPath show
//                          the decoded text (1/0, yes/no, true/false;
//                          default 0: the header text as stored)
// The window's own choice, kept in the per-user state (window_state.h),
// wins over this key once made.
#pragma once

#include "form/high_contrast.h"
#include "platform/settings.h"

namespace sorvane::form {

struct GridSettings {
  bool decoded = false;
  HighContrast highContrast = HighContrast::kAuto;  // form/high_contrast.h
  bool operator==(const GridSettings&) const = default;
};

// The [Grid] keys of `settings`; a value of the wrong kind or an unknown key
// adds a warning, and the value before it stays.
GridSettings ReadGridSettings(const platform::SiteSettings& settings,
                              platform::SettingsWarnings& warnings);

// The [Grid] keys of the process's settings (platform::Settings()).
GridSettings SiteGridSettings();

}  // namespace sorvane::form
