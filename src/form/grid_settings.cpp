/*
 * Reads the [Grid] section into a GridSettings that starts from its defaults, overwriting a field
 * only when a line's value parses, so a later good line wins and a bad one leaves the value before
 * it. Each line goes first to the HighContrast reader, and any line it declines must be Decoded or
 * is warned about as unknown. SiteGridSettings reads the process's settings the same way and drops
 * the warnings.
 */
#include "form/grid_settings.h"

#include <string>
#include <string_view>

#include "platform/ascii.h"

namespace sorvane::form {
namespace {

// 1/0, yes/no, true/false (ASCII case ignored) into `into`; false, `into`
// untouched, for anything else.
bool ReadSwitch(std::string_view value, bool& into) {
  for (const std::string_view on : {"1", "yes", "true"}) {
    if (!platform::EqualsIgnoringCase(value, on)) continue;
    into = true;
    return true;
  }
  for (const std::string_view off : {"0", "no", "false"}) {
    if (!platform::EqualsIgnoringCase(value, off)) continue;
    into = false;
    return true;
  }
  return false;
}

}  // namespace

GridSettings ReadGridSettings(const platform::SiteSettings& settings,
                              platform::SettingsWarnings& warnings) {
  GridSettings out;
  platform::ForEachSetting(settings, "Grid", [&](std::size_t file, const platform::IniLine& l) {
    // ReadHighContrastKey returns true for its own key even when the value is bad, so that key is
    // warned about there once and never reaches the unknown-key warning.
    if (ReadHighContrastKey(settings, file, l, out.highContrast, warnings)) return;
    if (!platform::EqualsIgnoringCase(l.key, "Decoded")) {
      platform::WarnUnknownKey(settings, file, l, "Grid", "Decoded, HighContrast", warnings);
      return;
    }
    // "Yes" sets decoded to true; "2" falls through to the warning and decoded keeps its earlier
    // value.
    if (ReadSwitch(l.value, out.decoded)) return;
    platform::WarnLine(settings, file, l,
                       "[Grid] Decoded must be 1, 0, yes, no, true or false, not \"" +
                           std::string(l.value) + "\"",
                       warnings);
  });
  return out;
}

GridSettings SiteGridSettings() {
  platform::SettingsWarnings ignored;  // the window gathers them at start-up
  return ReadGridSettings(platform::Settings(), ignored);
}

}  // namespace sorvane::form
