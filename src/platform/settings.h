// The site settings file, sorvane.ini: values an administrator sets once for
// a site instead of in environment variables. Sorvane only reads it.
//
// Where it is (settings_*.cpp), weakest first; a later file overrides:
//   Linux    /etc/sorvane.ini, then $XDG_CONFIG_HOME/sorvane/sorvane.ini
//            ($HOME/.config when XDG_CONFIG_HOME is unset or relative);
//   Windows  sorvane.ini beside the .exe, then %APPDATA%\Sorvane\sorvane.ini.
//
// The format:
//   [Remailers]  root folder = host   one pair a line, in file order; the
//                                     Frame1 tooltip names them
//   [Drives]     P = /srv/share       native folder of a drive letter ("P"
//                                     or "P:"), an absolute path (Linux)
//   [Programs]   Editor = gedit       the outside editor and the file
//                FileManager = nemo   manager (Linux)
//   [Scan]       Readers = 4          read-ahead readers, kept as written with
//                                     its place: the scan owns its rule
//   [Journal]    Folder = J:\Journal  a shared folder for a site journal of
//                                     deletes and moves instead of the
//                                     per-user one; kept as written
//   [Delete]     RecycleFolder = P:\Recycle
//                                     where Delete moves a job's files
//                                     instead of removing them; kept as
//                                     written (unset: Delete is final)
//   [Watch]      On = 1               watch the queue folder from the start
//                                     (1/0, yes/no, true/false; default 0)
//                Seconds = 5          the watch's tick, 1 to 3600 (default 5)
// Section names and keys ignore ASCII letter case; values are kept as
// written. Blanks around names, keys and values are dropped. A line whose
// first non-blank character is ";" or "#" is a comment; there are no
// comments after a value (a folder may hold "#" or ";"). A UTF-8 byte-order
// mark at the start is skipped; lines end at LF, CR LF or CR.
// A key given twice keeps the last value; a remailer root given twice keeps
// the last host in the place of the first. A later file that names any
// remailer replaces the whole list of the files before it (the list is one
// tooltip); every other key overrides one by one.
// A malformed line, an unknown section or key, or a value of the wrong kind
// gives one diagnostic naming the file and the line, and the line is
// skipped: the rest of the file still applies.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

struct RemailerPair {
  std::string root;  // "P:\Mercury"
  std::string host;  // "mx1.example.org"
  bool operator==(const RemailerPair&) const = default;
};

// A value kept as written for the layer that owns its rule, with the file
// and line that gave it, so that a value that layer refuses can be named
// as the settings' own diagnostics name a line.
struct PlacedValue {
  std::string value;
  std::string file;
  int line = 0;
  bool operator==(const PlacedValue&) const = default;
};

// What the settings files set; an empty string or list means "not set".
struct SiteSettings {
  std::vector<RemailerPair> remailers;     // in file order
  std::array<std::string, 26> drives;      // native folder of A: .. Z:
  std::string editor;
  std::string fileManager;
  // Every [Scan] Readers line, weakest first; a file applied again
  // replaces the lines it gave before.
  std::vector<PlacedValue> scanReaders;
  std::string journalFolder;  // [Journal] Folder
  std::string recycleFolder;  // [Delete] RecycleFolder
  bool watchOn = false;       // [Watch] On
  int watchSeconds = 5;       // [Watch] Seconds
  bool operator==(const SiteSettings&) const = default;
};

// One fault found in a settings file, as "FILE:LINE: what is wrong; the line
// is ignored" (LINE 0 when the file itself cannot be read).
using SettingsDiagnostics = std::vector<std::string>;

// Applies the settings in `text` over `into`; `fileName` only names the file
// in diagnostics. Faulty lines are skipped and reported in `problems`.
void ParseSettings(std::string_view text, std::string_view fileName, SiteSettings& into,
                   SettingsDiagnostics& problems);

// Applies the file at `path` over `into`. A missing file changes nothing and
// reports nothing; one that exists but cannot be read (a folder, no
// permission, larger than a settings file can be) is reported.
void LoadSettingsFile(const std::string& path, SiteSettings& into, SettingsDiagnostics& problems);

// The settings of the files at `paths`, weakest first.
SiteSettings LoadSettingsFiles(const std::vector<std::string>& paths,
                               SettingsDiagnostics& problems);

// This system's settings files, weakest first (settings_*.cpp). Paths are
// UTF-8. A file whose folder cannot be known (no HOME, no APPDATA) is left
// out.
std::vector<std::string> SettingsFilePaths();

// The process's settings: loaded from SettingsFilePaths() on the first call,
// its diagnostics written to standard error then, once. Safe from any number
// of threads at once; after the first call it costs no system call.
const SiteSettings& Settings();

// Tests: makes `settings` the process's settings, without reading any file.
// No other thread may be reading Settings() meanwhile.
void ReplaceSettingsForTesting(SiteSettings settings);

// The native folder the settings give drive `letter` (either case); empty
// when they give none or `letter` is no ASCII letter.
const std::string& SettingsDriveFolder(char letter);

}  // namespace sorvane::platform
