#include "platform/settings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "platform/ascii.h"

namespace sorvane::platform {
namespace {

// A settings file is a few dozen lines; anything far larger is no settings
// file and is not read into memory.
constexpr std::size_t kMaxFileBytes = 1 << 20;

enum class Section { kNone, kUnknown, kRemailers, kDrives, kPrograms, kScan, kJournal, kDelete, kWatch };

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// 1/0, yes/no, true/false (ASCII case ignored) into `into`; false, `into`
// untouched, for anything else.
bool ReadSwitch(std::string_view value, bool& into) {
  for (std::string_view on : {"1", "yes", "true"}) {
    if (!EqualsIgnoringCase(value, on)) continue;
    into = true;
    return true;
  }
  for (std::string_view off : {"0", "no", "false"}) {
    if (!EqualsIgnoringCase(value, off)) continue;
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

Section SectionNamed(std::string_view name) {
  if (EqualsIgnoringCase(name, "Remailers")) return Section::kRemailers;
  if (EqualsIgnoringCase(name, "Drives")) return Section::kDrives;
  if (EqualsIgnoringCase(name, "Programs")) return Section::kPrograms;
  if (EqualsIgnoringCase(name, "Scan")) return Section::kScan;
  if (EqualsIgnoringCase(name, "Journal")) return Section::kJournal;
  if (EqualsIgnoringCase(name, "Delete")) return Section::kDelete;
  if (EqualsIgnoringCase(name, "Watch")) return Section::kWatch;
  return Section::kUnknown;
}

// The drive letter of "P" or "P:" (either case); 0 for anything else.
char DriveLetter(std::string_view key) {
  if (key.size() == 2 && key[1] == ':') key.remove_suffix(1);
  if (key.size() != 1 || !IsAsciiLetter(key[0])) return 0;
  return AsciiUpper(key[0]);
}

// One file's lines applied over the settings. Remailer pairs are gathered
// apart: a file that names any replaces the whole list.
class Parser {
 public:
  Parser(std::string_view fileName, SiteSettings& into, SettingsDiagnostics& problems)
      : fileName_(fileName), into_(into), problems_(problems) {}

  void Line(std::string_view raw) {
    ++lineNumber_;
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';' || line.front() == '#') return;
    if (line.front() == '[') return Header(line);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return Skip("expected \"key = value\" or \"[section]\", found " + Quoted(line));
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (key.empty()) return Skip("no key before \"=\"");
    switch (section_) {
      case Section::kNone: return Skip("key " + Quoted(key) + " before any [section]");
      case Section::kUnknown: return;  // reported once, at its header
      default: break;
    }
    if (value.empty()) return Skip("no value for " + Quoted(key));
    switch (section_) {
      case Section::kRemailers: return Remailer(key, value);
      case Section::kDrives: return Drive(key, value);
      case Section::kPrograms: return Program(key, value);
      case Section::kScan: return Scan(key, value);
      case Section::kJournal: return Journal(key, value);
      case Section::kDelete: return Delete(key, value);
      case Section::kWatch: return Watch(key, value);
      default: return;
    }
  }

  void Finish() {
    if (!remailers_.empty()) into_.remailers = std::move(remailers_);
    std::vector<PlacedValue>& readers = into_.scanReaders;
    std::erase_if(readers, [this](const PlacedValue& v) { return v.file == fileName_; });
    readers.insert(readers.end(), std::make_move_iterator(scanReaders_.begin()),
                   std::make_move_iterator(scanReaders_.end()));
  }

 private:
  void Header(std::string_view line) {
    if (line.back() != ']') {
      section_ = Section::kUnknown;  // its keys would land in the wrong place
      return Report("section header " + Quoted(line) +
                    " has no closing \"]\"; it and its lines are ignored");
    }
    const std::string_view name = Trim(line.substr(1, line.size() - 2));
    section_ = SectionNamed(name);
    if (section_ == Section::kUnknown)
      Report("unknown section [" + std::string(name) +
             "] (known: Remailers, Drives, Programs, Scan, Journal, Delete, Watch); its lines are "
             "ignored");
  }

  void Remailer(std::string_view root, std::string_view host) {
    if (root.find(',') != std::string_view::npos || host.find(',') != std::string_view::npos)
      return Skip("a remailer pair cannot hold \",\" (it separates the pairs)");
    for (RemailerPair& pair : remailers_) {
      if (EqualsIgnoringCase(pair.root, root)) {
        pair.host = host;
        return;
      }
    }
    remailers_.push_back({std::string(root), std::string(host)});
  }

  void Drive(std::string_view key, std::string_view folder) {
    const char letter = DriveLetter(key);
    if (letter == 0) return Skip(Quoted(key) + " is no drive letter (A to Z)");
    if (folder.front() != '/')
      return Skip("the folder of drive " + std::string(1, letter) +
                    ": must be an absolute path, not " + Quoted(folder));
    into_.drives[letter - 'A'] = folder;
  }

  void Program(std::string_view key, std::string_view program) {
    if (EqualsIgnoringCase(key, "Editor")) {
      into_.editor = program;
    } else if (EqualsIgnoringCase(key, "FileManager")) {
      into_.fileManager = program;
    } else {
      Skip("unknown key " + Quoted(key) + " in [Programs] (known: Editor, FileManager)");
    }
  }

  void Scan(std::string_view key, std::string_view value) {
    if (!EqualsIgnoringCase(key, "Readers"))
      return Skip("unknown key " + Quoted(key) + " in [Scan] (known: Readers)");
    scanReaders_.push_back({std::string(value), std::string(fileName_), lineNumber_});
  }

  void Journal(std::string_view key, std::string_view folder) {
    if (!EqualsIgnoringCase(key, "Folder"))
      return Skip("unknown key " + Quoted(key) + " in [Journal] (known: Folder)");
    into_.journalFolder = folder;
  }

  void Delete(std::string_view key, std::string_view folder) {
    if (!EqualsIgnoringCase(key, "RecycleFolder"))
      return Skip("unknown key " + Quoted(key) + " in [Delete] (known: RecycleFolder)");
    into_.recycleFolder = folder;
  }

  void Watch(std::string_view key, std::string_view value) {
    if (EqualsIgnoringCase(key, "On")) {
      if (!ReadSwitch(value, into_.watchOn))
        Skip("[Watch] On must be 1, 0, yes, no, true or false, not " + Quoted(value));
      return;
    }
    if (EqualsIgnoringCase(key, "Seconds")) {
      if (!ReadWholeNumber(value, 1, 3600, into_.watchSeconds))
        Skip("[Watch] Seconds must be a whole number from 1 to 3600, not " + Quoted(value));
      return;
    }
    Skip("unknown key " + Quoted(key) + " in [Watch] (known: On, Seconds)");
  }

  // A line that is skipped.
  void Skip(const std::string& what) { Report(what + "; line ignored"); }

  void Report(const std::string& what) {
    problems_.push_back(std::string(fileName_) + ":" + std::to_string(lineNumber_) + ": " +
                        what);
  }

  std::string_view fileName_;
  SiteSettings& into_;
  SettingsDiagnostics& problems_;
  Section section_ = Section::kNone;
  int lineNumber_ = 0;
  std::vector<RemailerPair> remailers_;
  std::vector<PlacedValue> scanReaders_;  // this file's, in line order
};

std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

struct Store {
  std::once_flag loaded;
  SiteSettings settings;
};

Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

void ParseSettings(std::string_view text, std::string_view fileName, SiteSettings& into,
                   SettingsDiagnostics& problems) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Parser parser(fileName, into, problems);
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      parser.Line(text);
      break;
    }
    parser.Line(text.substr(0, end));
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  parser.Finish();
}

void LoadSettingsFile(const std::string& path, SiteSettings& into, SettingsDiagnostics& problems) {
  const std::filesystem::path file = PathFromUtf8(path);
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) return;
  const auto report = [&](const std::string& what) {
    problems.push_back(path + ":0: " + what + "; the file is ignored");
  };
  if (ec) return report("cannot be read (" + ec.message() + ")");
  if (status.type() != std::filesystem::file_type::regular) return report("is no regular file");
  std::ifstream in(file, std::ios::binary);
  if (!in) return report("cannot be opened");
  std::string text(kMaxFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return report("cannot be read");
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxFileBytes)
    return report("is larger than " + std::to_string(kMaxFileBytes) + " bytes");
  ParseSettings(text, path, into, problems);
}

SiteSettings LoadSettingsFiles(const std::vector<std::string>& paths,
                               SettingsDiagnostics& problems) {
  SiteSettings settings;
  for (const std::string& path : paths) LoadSettingsFile(path, settings, problems);
  return settings;
}

const SiteSettings& Settings() {
  Store& store = TheStore();
  std::call_once(store.loaded, [&store] {
    SettingsDiagnostics problems;
    store.settings = LoadSettingsFiles(SettingsFilePaths(), problems);
    for (const std::string& p : problems) std::fprintf(stderr, "sorvane: %s\n", p.c_str());
  });
  return store.settings;
}

void ReplaceSettingsForTesting(SiteSettings settings) {
  Store& store = TheStore();
  std::call_once(store.loaded, [] {});
  store.settings = std::move(settings);
}

const std::string& SettingsDriveFolder(char letter) {
  static const std::string kNone;
  if (!IsAsciiLetter(letter)) return kNone;
  return Settings().drives[AsciiUpper(letter) - 'A'];
}

}  // namespace sorvane::platform
