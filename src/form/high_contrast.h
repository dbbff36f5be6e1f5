// Whether the window paints in the system's high-contrast colours
// (grid/contrast.h) or in the design's:
//   [Grid]  HighContrast = auto   as the system asks (the default; see
//                                 platform/high_contrast.h)
//                          on     always
//                          off    never
// Letter case ignored. The choice is made once, when the window is built.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/settings.h"

namespace sorvane::form {

enum class HighContrast { kAuto, kOn, kOff };

// "auto", "on" or "off", letter case ignored; nullopt for anything else.
std::optional<HighContrast> HighContrastNamed(std::string_view value);

// True when `line` of [Grid] is the HighContrast key: its value goes into
// `into`, or a warning names a bad one and `into` stays. False, nothing
// done, for another key.
bool ReadHighContrastKey(const platform::SiteSettings& settings, std::size_t file,
                         const platform::IniLine& line, HighContrast& into,
                         platform::SettingsWarnings& warnings);

// The rule above.
bool UseHighContrast(HighContrast setting, bool systemAsks);

// The window's choice: the site's [Grid] HighContrast and the system.
bool WindowUsesHighContrast();

}  // namespace sorvane::form
