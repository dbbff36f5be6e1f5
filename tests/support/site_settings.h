// The site settings as one test sets them, and what was there before put
// back when it ends.
#pragma once

#include <string>
#include <string_view>

#include "environment.h"
#include "platform/settings.h"
#include "temp_drive.h"

namespace support {

// The process's settings replaced by `settings` while the object lives,
// without reading any file; the earlier ones come back at the end. The path
// mapping's folder cache is emptied at both ends: the settings give drive
// folders. Requires that no other thread reads the settings meanwhile.
class ScopedSettings {
 public:
  explicit ScopedSettings(sorvane::platform::SiteSettings settings = {});
  ~ScopedSettings();
  ScopedSettings(const ScopedSettings&) = delete;
  ScopedSettings& operator=(const ScopedSettings&) = delete;

  // Replaces the settings again; the end still brings back the earlier ones.
  void Replace(sorvane::platform::SiteSettings settings) const;

 private:
  sorvane::platform::SiteSettings saved_;
};

// The user's settings file holding `text`, where this system looks for it:
// a fresh folder that XDG_CONFIG_HOME (Linux) and APPDATA (Windows) name
// while the object lives, both put back at the end. For programs started
// meanwhile and for a process whose settings are not loaded yet; the
// process's loaded settings are not changed (ScopedSettings does that).
class UserSettingsFile {
 public:
  explicit UserSettingsFile(std::string_view text);
  UserSettingsFile(const UserSettingsFile&) = delete;
  UserSettingsFile& operator=(const UserSettingsFile&) = delete;

  // The file's native path, as diagnostics name it.
  const std::string& Path() const { return path_; }
  // Replaces the file's text.
  void Write(std::string_view text) const;

 private:
  TempDrive home_;
  ScopedVariable xdg_;
  ScopedVariable appData_;
  std::string path_;
};

}  // namespace support
