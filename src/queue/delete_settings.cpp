#include "queue/delete_settings.h"

#include "platform/ascii.h"

namespace sorvane::queue {

DeleteSettings ReadDeleteSettings(const platform::SiteSettings& settings,
                                  platform::SettingsWarnings& warnings) {
  DeleteSettings out;
  platform::ForEachSetting(settings, "Delete", [&](std::size_t file, const platform::IniLine& l) {
    if (!platform::EqualsIgnoringCase(l.key, "RecycleFolder"))
      return platform::WarnUnknownKey(settings, file, l, "Delete", "RecycleFolder", warnings);
    out.recycleFolder = l.value;
  });
  return out;
}

DeleteSettings SiteDeleteSettings() {
  platform::SettingsWarnings ignored;  // the front ends gather them at start-up
  return ReadDeleteSettings(platform::Settings(), ignored);
}

}  // namespace sorvane::queue
