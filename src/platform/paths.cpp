#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <unordered_map>

namespace sorvane::platform {
namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Folded(std::string_view name) {
  std::string s(name);
  for (char& c : s) c = AsciiUpper(c);
  return s;
}

bool Exists(const std::string& nativePath) {
  struct stat st;
  return ::lstat(nativePath.c_str(), &st) == 0;
}

// The names of one folder keyed by their upper-cased form; for names that
// fold alike, the one first in byte order.
struct FolderNames {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  std::unordered_map<std::string, std::string> byFolded;
};

bool SameStamp(const FolderNames& f, const struct stat& st) {
  return f.dev == st.st_dev && f.ino == st.st_ino && f.mtime.tv_sec == st.st_mtim.tv_sec &&
         f.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

bool ReadNames(const std::string& folder, FolderNames& into) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  into.byFolded.clear();
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    auto [it, inserted] = into.byFolded.try_emplace(Folded(name), name);
    if (!inserted && std::string_view(it->second) > name) it->second = name;
  }
  ::closedir(dir);
  return true;
}

// Folded names per folder, re-read when the folder's time stamp changes.
class FolderCache {
 public:
  // The name in `folder` that equals `name` ignoring ASCII case; empty when
  // none does.
  std::string Match(const std::string& folder, std::string_view name) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      folders_.erase(folder);
      return {};
    }
    return MatchIn(folder, st, name);
  }

  // The same, for a folder whose stat the caller already holds.
  std::string MatchIn(const std::string& folder, const struct stat& st, std::string_view name) {
    FolderNames& names = Refreshed(folder, st);
    const auto it = names.byFolded.find(Folded(name));
    return it == names.byFolded.end() ? std::string() : it->second;
  }

  // The native folder found earlier for the written folder `written`; empty
  // when there is none.
  std::string KnownFolder(const std::string& written) const {
    const auto it = known_.find(written);
    return it == known_.end() ? std::string() : it->second;
  }
  void RememberFolder(const std::string& written, const std::string& native) {
    if (known_.size() >= kMaxFolders) known_.clear();
    known_[written] = native;
  }

  void Clear() {
    folders_.clear();
    known_.clear();
  }

 private:
  // Bounds memory when many different folders are looked at.
  static constexpr std::size_t kMaxFolders = 64;

  FolderNames& Refreshed(const std::string& folder, const struct stat& st) {
    auto it = folders_.find(folder);
    if (it != folders_.end() && SameStamp(it->second, st)) return it->second;
    if (it == folders_.end()) {
      if (folders_.size() >= kMaxFolders) folders_.clear();
      it = folders_.try_emplace(folder).first;
    }
    FolderNames& names = it->second;
    names.dev = st.st_dev;
    names.ino = st.st_ino;
    names.mtime = st.st_mtim;
    if (!ReadNames(folder, names)) {
      names.byFolded.clear();
      names.ino = 0;  // not a valid stamp: try again next time
    }
    return names;
  }

  std::unordered_map<std::string, FolderNames> folders_;
  std::unordered_map<std::string, std::string> known_;  // written folder -> native
};

FolderCache& Cache() {
  static FolderCache cache;
  return cache;
}

// The native folder a drive letter stands for, without a trailing "/".
std::string DriveRoot(char letter) {
  const std::string var = std::string("SORVANE_DRIVE_") + AsciiUpper(letter);
  const char* value = std::getenv(var.c_str());
  std::string root = (value != nullptr && *value != '\0')
                         ? std::string(value)
                         : std::string("/mnt/") + AsciiLower(letter);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

struct Resolved {
  std::string path;
  bool complete = true;  // every component was found on disk
};

// Appends the components of `tail` to `head`, each as it exists on disk when
// only its letter case differs. Once a component matches nothing, the rest
// is kept as written: there is no folder left to look in.
Resolved ResolveCase(std::string head, std::string_view tail) {
  Resolved r{std::move(head)};
  std::string& out = r.path;
  std::size_t i = 0;
  while (i < tail.size()) {
    if (tail[i] == '/') {
      out += '/';
      ++i;
      continue;
    }
    std::size_t j = tail.find('/', i);
    if (j == std::string_view::npos) j = tail.size();
    const std::string_view component = tail.substr(i, j - i);
    i = j;
    if (!r.complete) {
      out += component;
      continue;
    }
    const std::string folder = out.empty() ? std::string(".") : out;
    out += component;
    if (Exists(out)) continue;
    const std::string match = errno == ENOENT ? Cache().Match(folder, component) : std::string();
    if (match.empty()) {
      r.complete = false;
      continue;
    }
    out.resize(out.size() - component.size());
    out += match;
  }
  return r;
}

// The existing native folder for the written folder `written` (ending in
// "/", starting with `head`), and its stat in `st`; empty when there is none.
// A folder resolved once is remembered, so that the paths of one folder do
// not walk every component again.
std::string NativeFolder(const std::string& head, const std::string& written, struct stat& st) {
  if (::stat(written.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? written : std::string();
  if (errno != ENOENT) return {};
  const std::string known = Cache().KnownFolder(written);
  if (!known.empty() && ::stat(known.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return known;
  const Resolved r = ResolveCase(head, std::string_view(written).substr(head.size()));
  if (!r.complete || ::stat(r.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  Cache().RememberFolder(written, r.path);
  return r.path;
}

}  // namespace

#ifdef _WIN32

std::string NativePath(std::string_view windowsPath) { return std::string(windowsPath); }
void ForgetFolderCache() {}

#else

std::string NativePath(std::string_view windowsPath) {
  std::string head;
  std::string tail;
  if (windowsPath.size() >= 2 && windowsPath[1] == ':' && IsAsciiLetter(windowsPath[0])) {
    head = DriveRoot(windowsPath[0]);
    tail = windowsPath.substr(2);
    if (!tail.empty() && tail[0] != '\\' && tail[0] != '/') tail.insert(0, 1, '/');
    if (head == "/" && !tail.empty()) head.clear();  // a drive mapped to "/" itself
  } else {
    tail = windowsPath;
  }
  for (char& c : tail) {
    if (c == '\\') c = '/';
  }
  const std::string asWritten = head + tail;
  if (asWritten.empty() || Exists(asWritten)) return asWritten;

  const std::size_t slash = asWritten.rfind('/');
  if (slash == std::string::npos || slash < head.size() || slash + 1 == asWritten.size())
    return ResolveCase(std::move(head), tail).path;

  const std::string written = asWritten.substr(0, slash + 1);
  const std::string_view name = std::string_view(asWritten).substr(slash + 1);
  struct stat st;
  const std::string folder = NativeFolder(head, written, st);
  if (folder.empty()) return ResolveCase(std::move(head), tail).path;
  std::string native = folder + std::string(name);
  if (folder != written && Exists(native)) return native;
  const std::string match = Cache().MatchIn(folder, st, name);
  return match.empty() ? native : folder + match;
}

void ForgetFolderCache() { Cache().Clear(); }

#endif

}  // namespace sorvane::platform
