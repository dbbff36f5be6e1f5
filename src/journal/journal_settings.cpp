/*
 * Reads the [Journal] section of the site settings: a Folder value is kept as written, one read
 * later replaces an earlier one, and every other key becomes a warning.
 */
#include "journal/journal_settings.h"

#include "platform/ascii.h"

namespace sorvane::journal {

JournalSettings ReadJournalSettings(const platform::SiteSettings& settings,
                                    platform::SettingsWarnings& warnings) {
  JournalSettings out;
  platform::ForEachSetting(settings, "Journal", [&](std::size_t file, const platform::IniLine& l) {
    // The key matches ignoring case; an unknown key returns before out.folder is touched.
    if (!platform::EqualsIgnoringCase(l.key, "Folder"))
      return platform::WarnUnknownKey(settings, file, l, "Journal", "Folder", warnings);
    out.folder = l.value;
  });
  return out;
}

JournalSettings SiteJournalSettings() {
  platform::SettingsWarnings ignored;  // the front ends gather them at start-up
  return ReadJournalSettings(platform::Settings(), ignored);
}

}  // namespace sorvane::journal
