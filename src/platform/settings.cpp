/*
 * Reads site settings files into per-file sections and checks their form, keeping each warning
 * with its file index and line so InFileOrder can sort them. AddSettingsText parses one text,
 * reports parser faults, and drops keys before any section header, sections outside
 * kSettingsSections and keys without a value before a reader sees them. A process-wide Store loads
 * SettingsFilePaths once, on the first Settings() or SitePlatformSettings() call, and derives the
 * drive folders and program settings from it at the same time. ReadPlatformSettings and
 * ForEachSetting let section readers walk matching lines in file order, with later lines
 * overriding earlier ones.
 */
#include "platform/settings.h"

#include <algorithm>
#include <mutex>

#include "platform/ascii.h"

namespace sorvane::platform {
namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool KnownSection(std::string_view name) {
  return std::any_of(kSettingsSections.begin(), kSettingsSections.end(),
                     [name](std::string_view known) { return EqualsIgnoringCase(name, known); });
}

std::string KnownSectionList() {
  std::string list;
  for (std::string_view name : kSettingsSections) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

// The form of one file's sections: what no section's reader could judge.
class FormCheck {
 public:
  FormCheck(std::string_view fileName, std::size_t file, SettingsWarnings& warnings)
      : fileName_(fileName), file_(file), warnings_(warnings) {}

  // Warning text is "fileName:line: what", filed under this file's index so it can be sorted and
  // taken out with the file.
  void Fault(int line, const std::string& what) {
    warnings_.push_back({file_, line, std::string(fileName_) + ":" + std::to_string(line) +
                                          ": " + what});
  }

  // The section as a reader gets it; false when it goes whole.
  bool Keep(IniSection& section) {
    if (section.line == 0) {
      for (const IniLine& l : section.lines)
        Fault(l.line, "key " + Quoted(l.key) + " before any [section]; line ignored");
      return false;
    }
    // Section names are compared ignoring case, so [drives] is kept; the list of known names goes
    // into the warning.
    if (!KnownSection(section.name)) {
      Fault(section.line, "unknown section [" + section.name + "] (known: " +
                              KnownSectionList() + "); its lines are ignored");
      return false;
    }
    // Keys with empty values are removed here, which lets readers such as ReadPlatformSettings
    // call value.front() without checking for empty.
    std::erase_if(section.lines, [this](const IniLine& l) {
      if (!l.value.empty()) return false;
      Fault(l.line, "no value for " + Quoted(l.key) + "; line ignored");
      return true;
    });
    return true;
  }

 private:
  std::string_view fileName_;
  std::size_t file_;
  SettingsWarnings& warnings_;
};

// Takes out the file named `fileName`, and its warnings.
void TakeOut(std::string_view fileName, SiteSettings& s) {
  for (std::size_t i = 0; i < s.files.size(); ++i) {
    if (s.files[i].name != fileName) continue;
    // Removing file i shifts later files down, so warnings of later files are renumbered: with
    // files 0, 1, 2 and file 1 taken out, warnings of file 2 become file 1.
    s.files.erase(s.files.begin() + static_cast<std::ptrdiff_t>(i));
    std::erase_if(s.warnings, [i](const SettingsWarning& w) { return w.file == i; });
    for (SettingsWarning& w : s.warnings)
      if (w.file > i) --w.file;
    return;
  }
}

// The drive letter of "P" or "P:" (either case); 0 for anything else.
char DriveLetter(std::string_view key) {
  // "p:" gives 'P'; "PQ" or "1" give 0.
  if (key.size() == 2 && key[1] == ':') key.remove_suffix(1);
  if (key.size() != 1 || !IsAsciiLetter(key[0])) return 0;
  return AsciiUpper(key[0]);
}

struct Store {
  std::once_flag loaded;
  SiteSettings settings;
  PlatformSettings platform;
};

Store& TheStore() {
  static Store store;
  return store;
}

void Keep(Store& store, SiteSettings settings) {
  store.settings = std::move(settings);
  SettingsWarnings ignored;  // the front ends gather them from Settings()
  store.platform = ReadPlatformSettings(store.settings, ignored);
}

}  // namespace

std::vector<std::string> InFileOrder(SettingsWarnings warnings) {
  // Stable, so warnings of one line keep the order they were added in.
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const SettingsWarning& a, const SettingsWarning& b) {
                     return a.file != b.file ? a.file < b.file : a.line < b.line;
                   });
  std::vector<std::string> texts;
  texts.reserve(warnings.size());
  for (SettingsWarning& w : warnings) texts.push_back(std::move(w.text));
  return texts;
}

void AddSettingsText(std::string_view text, std::string_view fileName, SiteSettings& into) {
  TakeOut(fileName, into);
  // Taken after TakeOut, so a file added again moves to the end and its index is the new last one.
  const std::size_t file = into.files.size();
  IniText ini = ParseIni(text);
  FormCheck check(fileName, file, into.warnings);
  for (const IniFault& f : ini.faults) check.Fault(f.line, f.what);
  SettingsFile kept{std::string(fileName), {}};
  for (IniSection& section : ini.sections)
    if (check.Keep(section)) kept.sections.push_back(std::move(section));
  into.files.push_back(std::move(kept));
}

SiteSettings SettingsFromText(std::string_view text, std::string_view fileName) {
  SiteSettings s;
  AddSettingsText(text, fileName, s);
  return s;
}

void AddSettingsFile(const std::string& path, SiteSettings& into) {
  IniFileText read = ReadIniFile(path, kMaxSettingsFileBytes);
  if (read.state == IniFileText::State::kMissing) return;
  if (read.state == IniFileText::State::kRead) return AddSettingsText(read.text, path, into);
  TakeOut(path, into);
  into.warnings.push_back({into.files.size(), 0, path + ":0: " + read.why + "; the file is ignored"});
  into.files.push_back({path, {}});
}

SiteSettings LoadSettingsFiles(const std::vector<std::string>& paths) {
  SiteSettings settings;
  for (const std::string& path : paths) AddSettingsFile(path, settings);
  return settings;
}

const SiteSettings& Settings() {
  Store& store = TheStore();
  std::call_once(store.loaded, [&store] { Keep(store, LoadSettingsFiles(SettingsFilePaths())); });
  return store.settings;
}

void ReplaceSettingsForTesting(SiteSettings settings) {
  Store& store = TheStore();
  // Marks the store loaded without reading any file, so a later Settings() keeps the settings
  // given here.
  std::call_once(store.loaded, [] {});
  Keep(store, std::move(settings));
}

void ForEachSetting(const SiteSettings& settings, std::string_view section,
                    const std::function<void(std::size_t file, const IniLine& line)>& each) {
  for (std::size_t file = 0; file < settings.files.size(); ++file) {
    for (const IniSection& s : settings.files[file].sections) {
      if (!EqualsIgnoringCase(s.name, section)) continue;
      for (const IniLine& line : s.lines) each(file, line);
    }
  }
}

void WarnLine(const SiteSettings& settings, std::size_t file, const IniLine& line,
              std::string_view what, SettingsWarnings& warnings) {
  // A file index past the end gives an empty name in the warning text.
  const std::string& name = file < settings.files.size() ? settings.files[file].name : "";
  warnings.push_back({file, line.line, name + ":" + std::to_string(line.line) + ": " +
                                           std::string(what) + "; line ignored"});
}

void WarnUnknownKey(const SiteSettings& settings, std::size_t file, const IniLine& line,
                    std::string_view section, std::string_view known,
                    SettingsWarnings& warnings) {
  WarnLine(settings, file, line,
           "unknown key " + Quoted(line.key) + " in [" + std::string(section) + "] (known: " +
               std::string(known) + ")",
           warnings);
}

PlatformSettings ReadPlatformSettings(const SiteSettings& settings, SettingsWarnings& warnings) {
  PlatformSettings out;
  ForEachSetting(settings, "Drives", [&](std::size_t file, const IniLine& l) {
    const char letter = DriveLetter(l.key);
    if (letter == 0)
      return WarnLine(settings, file, l, Quoted(l.key) + " is no drive letter (A to Z)",
                      warnings);
    if (l.value.front() != '/')
      return WarnLine(settings, file, l,
                      "the folder of drive " + std::string(1, letter) +
                          ": must be an absolute path, not " + Quoted(l.value),
                      warnings);
    // 'P' goes to drives[15]; a later line for the same letter, in the same or a later file,
    // overwrites it.
    out.drives[letter - 'A'] = l.value;
  });
  ForEachSetting(settings, "Programs", [&](std::size_t file, const IniLine& l) {
    if (EqualsIgnoringCase(l.key, "Editor")) {
      out.editor = l.value;
    } else if (EqualsIgnoringCase(l.key, "FileManager")) {
      out.fileManager = l.value;
    } else {
      WarnUnknownKey(settings, file, l, "Programs", "Editor, FileManager", warnings);
    }
  });
  return out;
}

const PlatformSettings& SitePlatformSettings() {
  (void)Settings();
  return TheStore().platform;
}

const std::string& SettingsDriveFolder(char letter) {
  static const std::string kNone;
  // A non-letter gets the empty kNone, which AppendDriveRoot treats as no setting, falling back to
  // /mnt/x.
  if (!IsAsciiLetter(letter)) return kNone;
  return SitePlatformSettings().drives[AsciiUpper(letter) - 'A'];
}

}  // namespace sorvane::platform
