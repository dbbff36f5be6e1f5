#include "platform/listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/paths.h"

namespace sorvane::platform {
namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Folded(std::string_view name) {
  std::string s(name);
  for (char& c : s) c = AsciiUpper(c);
  return s;
}

// The entry's facts with links followed; false when it is gone (or is a link
// that leads nowhere).
bool StatEntry(int dirFd, const char* name, DirEntry& entry) {
  struct stat st;
  if (::fstatat(dirFd, name, &st, 0) != 0) return false;
  entry.isDirectory = S_ISDIR(st.st_mode);
  entry.size = entry.isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
  return true;
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Greedy match with one back-track point: the last "*" seen.
  std::size_t n = 0, p = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool ListFolder(const std::string& windowsFolder, std::string_view pattern,
                std::vector<DirEntry>& out) {
  out.clear();
  DIR* dir = ::opendir(NativePath(windowsFolder).c_str());
  if (dir == nullptr) return false;
  const int dirFd = ::dirfd(dir);

  std::vector<std::pair<std::string, DirEntry>> keyed;  // upper-cased name, entry
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    if (name.find('\\') != std::string_view::npos) continue;
    if (!MatchesPattern(name, pattern)) continue;
    DirEntry entry;
    if (!StatEntry(dirFd, e->d_name, entry)) continue;
    entry.name = name;
    keyed.emplace_back(Folded(name), std::move(entry));
  }
  ::closedir(dir);

  // std::string compares bytes as unsigned char; names that fold alike are
  // ordered by their bytes so that the order never depends on the disk.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second.name < b.second.name;
  });
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(std::move(k.second));
  return true;
}

}  // namespace sorvane::platform
