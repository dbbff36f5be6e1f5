#include "form/watch_settings.h"

#include <string_view>

#include "platform/ascii.h"

namespace sorvane::form {
namespace {

// 1/0, yes/no, true/false (ASCII case ignored) into `into`; false, `into`
// untouched, for anything else.
bool ReadSwitch(std::string_view value, bool& into) {
  for (std::string_view on : {"1", "yes", "true"}) {
    if (!platform::EqualsIgnoringCase(value, on)) continue;
    into = true;
    return true;
  }
  for (std::string_view off : {"0", "no", "false"}) {
    if (!platform::EqualsIgnoringCase(value, off)) continue;
    into = false;
    return true;
  }
  return false;
}

// Decimal digits only, from `least` to `most`, into `into`; false, `into`
// untouched, for anything else (a sign, blanks, too many digits).
bool ReadWholeNumber(std::string_view value, int least, int most, int& into) {
  if (value.empty() || value.size() > 9) return false;
  int n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < least || n > most) return false;
  into = n;
  return true;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

WatchSettings ReadWatchSettings(const platform::SiteSettings& settings,
                                platform::SettingsWarnings& warnings) {
  WatchSettings out;
  platform::ForEachSetting(settings, "Watch", [&](std::size_t file, const platform::IniLine& l) {
    if (platform::EqualsIgnoringCase(l.key, "On")) {
      if (!ReadSwitch(l.value, out.on))
        platform::WarnLine(settings, file, l,
                           "[Watch] On must be 1, 0, yes, no, true or false, not " +
                               Quoted(l.value),
                           warnings);
      return;
    }
    if (platform::EqualsIgnoringCase(l.key, "Seconds")) {
      if (!ReadWholeNumber(l.value, 1, 3600, out.seconds))
        platform::WarnLine(settings, file, l,
                           "[Watch] Seconds must be a whole number from 1 to 3600, not " +
                               Quoted(l.value),
                           warnings);
      return;
    }
    platform::WarnUnknownKey(settings, file, l, "Watch", "On, Seconds", warnings);
  });
  return out;
}

WatchSettings SiteWatchSettings() {
  platform::SettingsWarnings ignored;  // the window gathers them at start-up
  return ReadWatchSettings(platform::Settings(), ignored);
}

}  // namespace sorvane::form
