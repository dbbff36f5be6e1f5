/*
 * Turns HighContrast names into values, reads that key for the [Grid] reader, and settles the
 * setting against what the system asks. WindowUsesHighContrast reads the site settings again on
 * each call and discards their warnings.
 */
#include "form/high_contrast.h"

#include <string>

#include "form/grid_settings.h"
#include "platform/ascii.h"
#include "platform/high_contrast.h"

namespace sorvane::form {

std::optional<HighContrast> HighContrastNamed(std::string_view value) {
  if (platform::EqualsIgnoringCase(value, "auto")) return HighContrast::kAuto;
  if (platform::EqualsIgnoringCase(value, "on")) return HighContrast::kOn;
  if (platform::EqualsIgnoringCase(value, "off")) return HighContrast::kOff;
  return std::nullopt;
}

bool ReadHighContrastKey(const platform::SiteSettings& settings, std::size_t file,
                         const platform::IniLine& line, HighContrast& into,
                         platform::SettingsWarnings& warnings) {
  if (!platform::EqualsIgnoringCase(line.key, "HighContrast")) return false;
  // A value that is none of the three names still returns true below, so the caller does not also
  // warn of an unknown key.
  if (const std::optional<HighContrast> named = HighContrastNamed(line.value)) {
    into = *named;
    return true;
  }
  platform::WarnLine(settings, file, line,
                     "[Grid] HighContrast must be auto, on or off, not \"" +
                         std::string(line.value) + "\"",
                     warnings);
  return true;
}

bool UseHighContrast(HighContrast setting, bool systemAsks) {
  // With kAuto the system decides; otherwise only kOn gives true, so kOff gives false whatever the
  // system asks.
  if (setting == HighContrast::kAuto) return systemAsks;
  return setting == HighContrast::kOn;
}

bool WindowUsesHighContrast() {
  return UseHighContrast(SiteGridSettings().highContrast, platform::SystemAsksHighContrast());
}

}  // namespace sorvane::form
