/*
 * Reads the [Delete] section into DeleteSettings. Each line, weakest file first, overwrites the
 * field it names, so the last valid value wins. A refused ConfirmAbove leaves the earlier value,
 * or the default, in place.
 */
#include "queue/delete_settings.h"

#include <string_view>

#include "platform/ascii.h"

namespace sorvane::queue {
namespace {

// Decimal digits only, 0 to kMostConfirmAbove, into `into`; false, `into`
// untouched, for anything else (a sign, blanks, too many digits).
bool ReadCount(std::string_view value, std::int64_t& into) {
  // Seven digits at most keeps `n` at 9999999 or below, far from overflow. The range check below
  // then takes "1000000" but refuses "1000001". Leading zeros pass: "0050" reads as 50.
  if (value.empty() || value.size() > 7) return false;
  std::int64_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > kMostConfirmAbove) return false;
  into = n;
  return true;
}

}  // namespace

DeleteSettings ReadDeleteSettings(const platform::SiteSettings& settings,
                                  platform::SettingsWarnings& warnings) {
  DeleteSettings out;
  platform::ForEachSetting(settings, "Delete", [&](std::size_t file, const platform::IniLine& l) {
    if (platform::EqualsIgnoringCase(l.key, "RecycleFolder")) {
      // Taken as written, with no check of the path.
      out.recycleFolder = l.value;
      return;
    }
    if (platform::EqualsIgnoringCase(l.key, "ConfirmAbove")) {
      if (!ReadCount(l.value, out.confirmAbove))
        platform::WarnLine(settings, file, l,
                           "[Delete] ConfirmAbove must be a whole number from 0 to " +
                               std::to_string(kMostConfirmAbove) + ", not \"" + l.value + "\"",
                           warnings);
      return;
    }
    platform::WarnUnknownKey(settings, file, l, "Delete", "RecycleFolder, ConfirmAbove",
                             warnings);
  });
  return out;
}

DeleteSettings SiteDeleteSettings() {
  // Each call reads the section again and drops its warnings.
  platform::SettingsWarnings ignored;  // the front ends gather them at start-up
  return ReadDeleteSettings(platform::Settings(), ignored);
}

}  // namespace sorvane::queue
