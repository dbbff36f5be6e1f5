/*
 * Reads the [Alert] section line by line. Any key other than OlderThan, compared ignoring case, is
 * warned about. Each OlderThan value that parses as a positive duration overwrites the one before
 * it, and its written text is kept for the notices.
 */
#include "form/alert_settings.h"

#include <string_view>

#include "batch/job_filter.h"
#include "platform/ascii.h"

namespace sorvane::form {

AlertSettings ReadAlertSettings(const platform::SiteSettings& settings,
                                platform::SettingsWarnings& warnings) {
  AlertSettings out;
  platform::ForEachSetting(settings, "Alert", [&](std::size_t file, const platform::IniLine& l) {
    if (!platform::EqualsIgnoringCase(l.key, "OlderThan")) {
      platform::WarnUnknownKey(settings, file, l, "Alert", "OlderThan", warnings);
      return;
    }
    const std::optional<std::int64_t> seconds = batch::ParseDuration(l.value);
    // Zero would call every job old: no alert could ever mean anything.
    if (!seconds || *seconds <= 0) {
      platform::WarnLine(settings, file, l,
                         "[Alert] OlderThan must be a whole number above 0 followed by s, m, h "
                         "or d (e.g. 2h), not \"" +
                             l.value + "\"",
                         warnings);
      return;
    }
    // The seconds and the text as written are stored together, so a notice quotes "2h" rather than
    // 7200.
    out.olderThan = seconds;
    out.olderThanText = l.value;
  });
  return out;
}

AlertSettings SiteAlertSettings() {
  platform::SettingsWarnings ignored;  // the window gathers them at start-up
  return ReadAlertSettings(platform::Settings(), ignored);
}

}  // namespace sorvane::form
