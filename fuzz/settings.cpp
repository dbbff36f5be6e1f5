// The settings file reader (platform/settings.h) and the platform's keys
// over any text, checked for what must hold whatever a file says:
// - the same file added twice gives what it gives once (it replaces its
//   own lines and warnings);
// - the line ends (LF, CR LF, CR) change nothing but where lines end;
// - each diagnostic names the file and a line that exists;
// - what is kept is trimmed, has no line end, and is of its kind (a drive
//   folder absolute, a section's value not empty).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/settings.h"

namespace {

using sorvane::platform::AddSettingsText;
using sorvane::platform::InFileOrder;
using sorvane::platform::PlatformSettings;
using sorvane::platform::ReadPlatformSettings;
using sorvane::platform::SettingsWarnings;
using sorvane::platform::SiteSettings;
using Diagnostics = std::vector<std::string>;

// The file's warnings and the platform's keys of `settings`.
PlatformSettings Read(const SiteSettings& settings, Diagnostics& problems) {
  SettingsWarnings warnings = settings.warnings;
  PlatformSettings p = ReadPlatformSettings(settings, warnings);
  problems = InFileOrder(std::move(warnings));
  return p;
}

constexpr char kFile[] = "site.ini";

// Every line end (CR LF, CR, LF) as one LF.
std::string WithLfEnds(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
      continue;
    }
    out.push_back('\n');
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

std::size_t LineCount(std::string_view lfText) {
  std::size_t n = 0;
  for (const char c : lfText) n += c == '\n';
  return n + (lfText.empty() || lfText.back() != '\n' ? 1 : 0);
}

void CheckKept(std::string_view value, const char* what) {
  if (value.empty()) return;
  fuzz::Check(value.find_first_of("\r\n") == std::string_view::npos, what, value);
  const char first = value.front(), last = value.back();
  fuzz::Check(first != ' ' && first != '\t' && last != ' ' && last != '\t', what, value);
}

void CheckDiagnostic(const std::string& d, std::size_t lines) {
  const std::string prefix = std::string(kFile) + ":";
  fuzz::Check(d.compare(0, prefix.size(), prefix) == 0, "diagnostic names no file", d);
  std::size_t i = prefix.size(), number = 0;
  while (i < d.size() && d[i] >= '0' && d[i] <= '9' && number <= lines)
    number = number * 10 + static_cast<std::size_t>(d[i++] - '0');
  fuzz::Check(number >= 1 && number <= lines, "diagnostic names no line of the file", d);
  fuzz::Check(d.compare(i, 2, ": ") == 0 && d.size() > i + 2, "diagnostic without text", d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);

  SiteSettings once;
  AddSettingsText(text, kFile, once);
  Diagnostics problems;
  const PlatformSettings platform = Read(once, problems);

  SiteSettings twice = once;
  AddSettingsText(text, kFile, twice);
  fuzz::Check(twice == once, "adding the file twice changed the settings");

  const std::string lf = WithLfEnds(text);
  SiteSettings fromLf;
  AddSettingsText(lf, kFile, fromLf);
  fuzz::Check(fromLf == once, "the line ends changed the settings");

  const std::size_t lines = LineCount(lf);
  for (const std::string& d : problems) CheckDiagnostic(d, lines);

  for (const auto& file : once.files) {
    for (const auto& section : file.sections) {
      CheckKept(section.name, "section name");
      for (const auto& line : section.lines) {
        fuzz::Check(!line.key.empty() && !line.value.empty(), "empty key or value");
        CheckKept(line.key, "key");
        CheckKept(line.value, "value");
        fuzz::Check(line.line >= 1 && static_cast<std::size_t>(line.line) <= lines,
                    "line number out of the file");
      }
    }
  }
  for (const std::string& folder : platform.drives) {
    CheckKept(folder, "drive folder");
    fuzz::Check(folder.empty() || folder.front() == '/', "drive folder not absolute", folder);
  }
  CheckKept(platform.editor, "editor");
  CheckKept(platform.fileManager, "file manager");
  return 0;
}
