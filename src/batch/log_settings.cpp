/*
 * Reads the [Logs] Folders key of the site settings into a checked list of log folders, and
 * resolves that list against a server root derived from a queue folder. ReadLogSettings hands each
 * Folders line to ParseFolders, which splits on ';', trims each entry, strips trailing '\' and
 * checks it with FaultOf; one bad entry refuses the whole line. LogFoldersOf then joins relative
 * entries onto the root that RootOfQueueFolder computes. RootOfQueueFolder and DropStep both use
 * VolumeLength so that no step is cut out of a drive or share prefix.
 */
#include "batch/log_settings.h"

#include <cstddef>
#include <optional>

#include "platform/ascii.h"

namespace sorvane::batch {
namespace {

constexpr std::size_t kMaxFolders = 16;
constexpr std::size_t kMaxFolderChars = 260;  // a Windows path's classic limit

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool HasDriveLetter(std::string_view s) {
  return s.size() >= 2 && platform::IsAsciiLetter(s[0]) && s[1] == ':';
}

bool IsShare(std::string_view s) { return s.size() >= 2 && s[0] == '\\' && s[1] == '\\'; }

bool IsAbsolute(std::string_view s) { return HasDriveLetter(s) || IsShare(s); }

// Characters no Windows path holds; ':' is judged apart (only after a drive letter).
bool IsForbidden(unsigned char c) {
  if (c < 0x20 || c == 0x7f) return true;
  for (char bad : std::string_view("<>\"|?*/")) {
    if (c == static_cast<unsigned char>(bad)) return true;
  }
  return false;
}

// Why `entry` (trimmed, not empty) is no usable log folder; empty when it is one.
std::string FaultOf(std::string_view entry) {
  if (entry.size() > kMaxFolderChars) return "a folder longer than 260 characters";
  // A single leading '\' such as "\Logs" is refused here; a "\\" share passes because IsAbsolute
  // holds for it.
  if (!IsAbsolute(entry) && entry.front() == '\\') return "a folder rooted without a drive letter";
  for (std::size_t i = 0; i < entry.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(entry[i]);
    // A ':' passes only at index 1 behind a drive letter: "D:\Logs" is accepted, while "Logs\a:b"
    // and "\\srv\c:" are refused.
    if (IsForbidden(c) || (c == ':' && !(i == 1 && HasDriveLetter(entry))))
      return "a character no Windows path holds";
  }
  // Steps after the drive or the share's leading "\\".
  std::string_view rest = entry.substr(HasDriveLetter(entry) ? 2 : IsShare(entry) ? 2 : 0);
  if (HasDriveLetter(entry)) {
    // Trailing-slash removal keeps the '\' of "D:\" (keep 3), so this refuses a bare "D:" and
    // drive-relative forms like "D:Logs".
    if (rest.empty() || rest.front() != '\\') return "a drive letter without \"\\\" after it";
    rest.remove_prefix(1);
  }
  // Walks the '\'-separated steps, and a doubled '\' in the middle gives an empty step. For
  // "\\srv\share" rest is "srv\share", so the steps are "srv" and "share".
  while (!rest.empty()) {
    const std::size_t end = rest.find('\\');
    const std::string_view step = rest.substr(0, end);
    if (step.empty()) return "an empty step (\"\\\\\")";
    if (step == "." || step == "..") return "a \".\" or \"..\" step";
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {};
}

std::string WithoutTrailingSlashes(std::string_view s, std::size_t keep) {
  while (s.size() > keep && s.back() == '\\') s.remove_suffix(1);
  return std::string(s);
}

// The folders of a Folders value, or the fault that refuses it.
std::optional<std::vector<std::string>> ParseFolders(std::string_view value, std::string& fault) {
  std::vector<std::string> out;
  while (true) {
    const std::size_t end = value.find(';');
    const std::string_view entry = Trimmed(value.substr(0, end));
    if (!entry.empty()) {
      // Trailing '\' are stripped, but a drive root "D:\" (3 chars) and a bare "\\" (2 chars) stay
      // whole; "Logs\Mercury\\" becomes "Logs\Mercury".
      const std::string clean = WithoutTrailingSlashes(entry, HasDriveLetter(entry) ? 3 : 2);
      fault = FaultOf(clean);
      if (!fault.empty()) {
        // The fault quotes the trimmed entry as written, before slashes were stripped, and parsing
        // stops: folders already parsed are dropped with it.
        fault += " (\"" + std::string(entry) + "\")";
        return std::nullopt;
      }
      out.push_back(clean);
    }
    if (end == std::string_view::npos) break;
    value.remove_prefix(end + 1);
  }
  // A value of only blanks and ';' yields no entries. The count check runs second, so its fault
  // wins when both apply.
  if (out.empty()) fault = "no folder";
  if (out.size() > kMaxFolders) fault = "more than 16 folders";
  if (!fault.empty()) return std::nullopt;
  return out;
}

// The length of the part of `path` no parent step may cut: "X:" or "\\server\share".
std::size_t VolumeLength(std::string_view path) {
  if (HasDriveLetter(path)) return 2;
  if (!IsShare(path)) return 0;
  // For "\\srv\share\Queue" the server's '\' is at 5 and the share's at 11, so 11 is returned.
  // "\\srv" with no further '\' is all volume.
  const std::size_t server = path.find('\\', 2);
  if (server == std::string_view::npos) return path.size();
  const std::size_t share = path.find('\\', server + 1);
  return share == std::string_view::npos ? path.size() : share;
}

// `path` without its last "\" + `step` (ASCII case ignored) when it ends so.
bool DropStep(std::string_view& path, std::string_view step) {
  // Needs at least one character before "\" + step, so a path that is only "\Queue" is never cut.
  if (path.size() <= step.size() + 1) return false;
  const std::string_view tail = path.substr(path.size() - step.size() - 1);
  if (tail[0] != '\\' || !platform::EqualsIgnoringCase(tail.substr(1), step)) return false;
  const std::size_t rest = path.size() - tail.size();
  // Refuses a cut into the volume: "\\srv\Queue" is all volume (length 10), and rest would be 4.
  if (rest < VolumeLength(path)) return false;
  path = path.substr(0, rest);
  return true;
}

}  // namespace

LogSettings ReadLogSettings(const platform::SiteSettings& settings,
                            platform::SettingsWarnings& warnings) {
  LogSettings out;
  // Each valid Folders line replaces the list, so the last valid one wins. A refused line warns
  // and leaves the previous list, or the default, in place.
  platform::ForEachSetting(settings, "Logs", [&](std::size_t file, const platform::IniLine& l) {
    if (!platform::EqualsIgnoringCase(l.key, "Folders")) {
      platform::WarnUnknownKey(settings, file, l, "Logs", "Folders", warnings);
      return;
    }
    std::string fault;
    auto folders = ParseFolders(l.value, fault);
    if (!folders) {
      platform::WarnLine(settings, file, l, "[Logs] Folders holds " + fault, warnings);
      return;
    }
    out.folders = std::move(*folders);
  });
  return out;
}

LogSettings SiteLogSettings() {
  platform::SettingsWarnings ignored;  // the window gathers them at start-up
  return ReadLogSettings(platform::Settings(), ignored);
}

std::vector<std::string> LogFoldersOf(const LogSettings& settings, std::string_view root) {
  std::vector<std::string> out;
  for (const std::string& entry : settings.folders) {
    std::string folder = entry;
    // With an empty root a relative entry is kept as written. A '\' is added only when the root
    // lacks one, so "D:\" and "Logs" give "D:\Logs".
    if (!IsAbsolute(entry) && !root.empty()) {
      folder = std::string(root);
      if (folder.back() != '\\') folder += '\\';
      folder += entry;
    }
    bool seen = false;
    // A linear scan is enough here: lists from ParseFolders hold at most 16 entries.
    for (const std::string& earlier : out)
      seen = seen || platform::EqualsIgnoringCase(earlier, folder);
    if (!seen) out.push_back(std::move(folder));
  }
  return out;
}

std::string RootOfQueueFolder(std::string_view queueFolder) {
  std::string_view path = queueFolder;
  // Trailing '\' are stripped only down to the volume: "D:\" becomes "D:" and "\\srv\share\"
  // becomes "\\srv\share".
  while (path.size() > 1 && path.back() == '\\' && path.size() > VolumeLength(path))
    path.remove_suffix(1);
  // Example: "D:\Srv\Queue\Wait\" loses "\Wait", then "\Queue", giving "D:\Srv". At most one of
  // Wait or Errors is dropped, and Wait is tried first.
  if (!DropStep(path, "Wait")) DropStep(path, "Errors");
  if (DropStep(path, "Queue")) return std::string(path);
  // Otherwise the parent is the root: "D:\Srv\Inbox" gives "D:\Srv" and "D:\Inbox" gives "D:".
  // When the last '\' lies inside the volume, as in "\\srv\share", the path is its own root.
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos || slash < VolumeLength(path)) return std::string(path);
  return std::string(path.substr(0, slash));
}

}  // namespace sorvane::batch
