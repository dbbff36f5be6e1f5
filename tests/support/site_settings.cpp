#include "site_settings.h"

#include <stdexcept>
#include <utility>

#include "platform/paths.h"

namespace support {

namespace p = sorvane::platform;

ScopedSettings::ScopedSettings(p::SiteSettings settings) : saved_(p::Settings()) {
  Replace(std::move(settings));
}

ScopedSettings::~ScopedSettings() {
  p::ReplaceSettingsForTesting(saved_);
  p::ForgetFolderCache();
}

void ScopedSettings::Replace(p::SiteSettings settings) const {
  p::ReplaceSettingsForTesting(std::move(settings));
  p::ForgetFolderCache();
}

// The last of the system's paths is the user's file; it lies under the
// folder just named, wherever the system puts it there.
UserSettingsFile::UserSettingsFile(std::string_view text)
    : xdg_("XDG_CONFIG_HOME", home_.Root().c_str()),
      appData_("APPDATA", home_.Root().c_str()) {
  const std::vector<std::string> paths = p::SettingsFilePaths();
  if (paths.empty() || paths.back().rfind(home_.Root(), 0) != 0)
    throw std::runtime_error("the user's settings file is not under " + home_.Root());
  path_ = paths.back();
  Write(text);
}

void UserSettingsFile::Write(std::string_view text) const {
  home_.Write(path_.substr(home_.Root().size() + 1), text);
}

}  // namespace support
