// The site settings file, sorvane.ini: values an administrator sets once for
// a site instead of in environment variables. Sorvane only reads it.
//
// Where it is (settings_*.cpp), weakest first; a later file overrides:
//   Linux    /etc/sorvane.ini, then $XDG_CONFIG_HOME/sorvane/sorvane.ini
//            ($HOME/.config when XDG_CONFIG_HOME is unset or relative);
//   Windows  sorvane.ini beside the .exe, then %APPDATA%\Sorvane\sorvane.ini.
//
// The platform reads the files into sections (platform/ini_file.h) and
// judges their form; each section's keys belong to the layer that uses
// them, which reads them from here and judges their values:
//   [Remailers] form/remailer_settings.h   [Scan]    scan/scan_settings.h
//   [Drives]    here (PlatformSettings)    [Journal] journal/journal_settings.h
//   [Programs]  here (PlatformSettings)    [Delete]  queue/delete_settings.h
//   [Watch]     form/watch_settings.h  [Logs]    batch/log_settings.h
//   [Alert]     form/alert_settings.h
// Section names and keys ignore ASCII letter case; values are kept as
// written. A line that is malformed, a key before any section, a section
// not named above, or a key without a value gives one warning naming the
// file and the line, and the line is skipped: the rest of the file still
// applies. A key given twice keeps the last value; a later file overrides
// an earlier one key by key unless the section's reader says otherwise.
// Nothing here writes to standard error: warnings go to the caller.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"

namespace sorvane::platform {

// The sections a settings file may hold, in the order a warning names them.
inline constexpr std::array<std::string_view, 10> kSettingsSections = {
    "Remailers", "Drives", "Programs", "Scan",  "Journal",
    "Delete",    "Watch",  "Logs",     "Alert", "Grid"};

// A settings file larger than this is no settings file and is not read.
inline constexpr std::size_t kMaxSettingsFileBytes = 1 << 20;

// One fault found in a settings file.
struct SettingsWarning {
  std::size_t file = 0;  // its file's place in SiteSettings::files
  int line = 0;          // 0 when the file itself cannot be read
  std::string text;      // "FILE:LINE: what is wrong; line ignored"
  bool operator==(const SettingsWarning&) const = default;
};
using SettingsWarnings = std::vector<SettingsWarning>;

// The texts of `warnings`, weakest file first, in line order; the warnings
// of one line keep their order.
std::vector<std::string> InFileOrder(SettingsWarnings warnings);

// One settings file as read.
struct SettingsFile {
  std::string name;                  // its path, as warnings name it
  std::vector<IniSection> sections;  // of kSettingsSections, lines with a value
  bool operator==(const SettingsFile&) const = default;
};

// What the settings files hold, weakest first, and the faults of their form.
struct SiteSettings {
  std::vector<SettingsFile> files;
  SettingsWarnings warnings;
  bool operator==(const SiteSettings&) const = default;
};

// Adds `text` as the file `fileName` (it names the file in warnings), the
// strongest yet; a file of that name added before is taken out first.
void AddSettingsText(std::string_view text, std::string_view fileName, SiteSettings& into);

// The settings of `text` alone, as the file `fileName`.
SiteSettings SettingsFromText(std::string_view text, std::string_view fileName = "site.ini");

// Adds the file at `path` (UTF-8, native form). A missing file adds
// nothing; one that exists but cannot be read (a folder, no permission,
// larger than kMaxSettingsFileBytes) adds a warning "PATH:0: ...; the file
// is ignored".
void AddSettingsFile(const std::string& path, SiteSettings& into);

// The settings of the files at `paths`, weakest first.
SiteSettings LoadSettingsFiles(const std::vector<std::string>& paths);

// This system's settings files, weakest first (settings_*.cpp). Paths are
// UTF-8. A file whose folder cannot be known (no HOME, no APPDATA) is left
// out.
std::vector<std::string> SettingsFilePaths();

// The process's settings: loaded from SettingsFilePaths() on the first call.
// Safe from any number of threads at once; after the first call it costs no
// system call.
const SiteSettings& Settings();

// Tests: makes `settings` the process's settings, without reading any file.
// No other thread may be reading Settings() meanwhile.
void ReplaceSettingsForTesting(SiteSettings settings);

// ---- For the layers that read a section ------------------------------------

// Calls `each` with every line of the sections named `section` (ASCII case
// ignored), weakest file first, in line order, with its file's place.
void ForEachSetting(const SiteSettings& settings, std::string_view section,
                    const std::function<void(std::size_t file, const IniLine& line)>& each);

// Adds "FILE:LINE: `what`; line ignored" for `line` of file `file`.
void WarnLine(const SiteSettings& settings, std::size_t file, const IniLine& line,
              std::string_view what, SettingsWarnings& warnings);

// Adds the warning of a key `section` does not know: `unknown key "K" in
// [SECTION] (known: KNOWN); line ignored`.
void WarnUnknownKey(const SiteSettings& settings, std::size_t file, const IniLine& line,
                    std::string_view section, std::string_view known,
                    SettingsWarnings& warnings);

// ---- The platform's own sections -------------------------------------------

// [Drives]    P = /srv/share      native folder of a drive letter ("P" or
//                                 "P:", either case), an absolute path
// [Programs]  Editor = gedit      the outside editor and the file manager
//             FileManager = nemo  (Linux)
// An empty string means "not set".
struct PlatformSettings {
  std::array<std::string, 26> drives;  // native folder of A: .. Z:
  std::string editor;
  std::string fileManager;
  bool operator==(const PlatformSettings&) const = default;
};

// The platform's keys of `settings`; each line it refuses adds a warning.
PlatformSettings ReadPlatformSettings(const SiteSettings& settings, SettingsWarnings& warnings);

// The platform's keys of the process's settings, read once with them.
const PlatformSettings& SitePlatformSettings();

// The native folder the settings give drive `letter` (either case); empty
// when they give none or `letter` is no ASCII letter.
const std::string& SettingsDriveFolder(char letter);

}  // namespace sorvane::platform
