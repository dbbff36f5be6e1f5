#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <vector>

namespace sorvane::platform {
namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool Exists(const std::string& nativePath) {
  struct stat st;
  return ::lstat(nativePath.c_str(), &st) == 0;
}

// Compares as the upper-cased names would compare (bytes as unsigned).
// Equal bytes are skipped eight at a time: names in one folder share long
// beginnings.
int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (std::uint64_t x, y; i + 8 <= n; i += 8) {
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
  }
  for (; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool FoldsBefore(const std::string& a, std::string_view b) { return CompareFolded(a, b) < 0; }

// The names of one folder sorted by their upper-cased form, names that fold
// alike in byte order. A sorted list rather than a hash table: the look-ups
// of a scan come in listing order, which is this order, so each one lands a
// step or two after the previous one and touches memory already at hand.
struct FolderNames {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  std::vector<std::string> sorted;
  std::size_t cursor = 0;  // where the previous look-up landed
  std::chrono::steady_clock::time_point checked{};  // stamp last found unchanged

  // Whether `name` is there as written, and the first name in byte order
  // that equals it ignoring case (empty when none does).
  struct Found {
    bool exact = false;
    std::string_view first;
  };
  Found Find(std::string_view name) {
    std::size_t i = LowerBound(name);
    cursor = i;
    Found f;
    for (; i < sorted.size() && CompareFolded(sorted[i], name) == 0; ++i) {
      if (f.first.empty()) f.first = sorted[i];
      if (sorted[i] == name) {
        f.exact = true;
        break;
      }
    }
    return f;
  }

  // `name` itself when it is there, else the first name in byte order that
  // equals it ignoring case; empty when none does.
  std::string Match(std::string_view name) {
    const Found f = Find(name);
    return std::string(f.exact ? name : f.first);
  }

 private:
  static constexpr std::size_t kNear = 8;

  // The first position whose name does not fold before `name`: looked for
  // within a few steps of the previous answer first (a data file's name
  // comes just after its control file's), else by binary search.
  std::size_t LowerBound(std::string_view name) const {
    const std::size_t n = sorted.size();
    std::size_t lo = 0;  // the answer lies in [lo, hi]
    std::size_t hi = std::min(cursor, n);
    if (hi < n && FoldsBefore(sorted[hi], name)) {
      lo = hi + 1;
      hi = n;
      for (const std::size_t end = std::min(lo + kNear, n); lo < end; ++lo) {
        if (!FoldsBefore(sorted[lo], name)) return lo;
      }
    } else {
      for (std::size_t step = 0; step < kNear; ++step, --hi) {
        if (hi == 0 || FoldsBefore(sorted[hi - 1], name)) return hi;
      }
    }
    const auto begin = sorted.begin();
    return static_cast<std::size_t>(std::lower_bound(begin + static_cast<std::ptrdiff_t>(lo),
                                                     begin + static_cast<std::ptrdiff_t>(hi),
                                                     name, FoldsBefore) -
                                    begin);
  }
};

bool SameStamp(const FolderNames& f, const struct stat& st) {
  return f.dev == st.st_dev && f.ino == st.st_ino && f.mtime.tv_sec == st.st_mtim.tv_sec &&
         f.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

bool ReadNames(const std::string& folder, FolderNames& into) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  into.sorted.clear();
  into.cursor = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    into.sorted.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(into.sorted.begin(), into.sorted.end(), [](const std::string& a, const std::string& b) {
    const int c = CompareFolded(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  into.sorted.shrink_to_fit();
  return true;
}

// Folded names per folder, re-read when the folder's time stamp changes.
class FolderCache {
 public:
  // The name in `folder` that equals `name` ignoring ASCII case: `name`
  // itself when it is there, else the first in byte order; empty when none
  // does.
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
    return Refreshed(folder, st).Match(name);
  }

  // The name in other letters that a fresh listing of `folder`, taken
  // earlier, holds for `name` when it does not hold `name` itself; empty
  // otherwise. Never lists a folder: one not listed before gives empty.
  // A listing whose stamp was checked within kTrustFor is taken as fresh
  // without looking again: the stamp only moves once per clock tick anyway,
  // and a scan asks about a hundred names per millisecond.
  // With `fresh` false, the listing is taken however old it is.
  std::string OtherCaseIn(std::string_view folder, std::string_view name, bool fresh) {
    const auto it = folders_.find(folder);
    if (it == folders_.end()) return {};
    FolderNames& names = it->second;
    const FolderNames::Found f = names.Find(name);
    if (f.first.empty() || f.first == name || (fresh && f.exact)) return {};
    if (!fresh) return std::string(f.first);
    const auto now = std::chrono::steady_clock::now();
    if (now - names.checked >= kTrustFor) {
      struct stat st;
      if (::stat(it->first.c_str(), &st) != 0 || !SameStamp(names, st)) return {};
      names.checked = now;
    }
    return std::string(f.first);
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
  static constexpr std::chrono::milliseconds kTrustFor{1};

  FolderNames& Refreshed(const std::string& folder, const struct stat& st) {
    auto it = folders_.find(folder);
    if (it != folders_.end() && SameStamp(it->second, st)) {
      it->second.checked = std::chrono::steady_clock::now();
      return it->second;
    }
    if (it == folders_.end()) {
      if (folders_.size() >= kMaxFolders) folders_.clear();
      it = folders_.try_emplace(folder).first;
    }
    FolderNames& names = it->second;
    names.dev = st.st_dev;
    names.ino = st.st_ino;
    names.mtime = st.st_mtim;
    names.checked = std::chrono::steady_clock::now();
    if (!ReadNames(folder, names)) {
      names.sorted.clear();
      names.ino = 0;  // not a valid stamp: try again next time
    }
    return names;
  }

  // Looked up by string_view, so that asking costs no copy of the folder.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, FolderNames, Hash, std::equal_to<>> folders_;
  std::unordered_map<std::string, std::string> known_;  // written folder -> native
};

FolderCache& Cache() {
  static FolderCache cache;
  return cache;
}

// Appends the native folder a drive letter stands for, without a trailing
// "/".
void AppendDriveRoot(std::string& out, char letter) {
  char var[] = "SORVANE_DRIVE_X";
  var[sizeof var - 2] = AsciiUpper(letter);
  const char* value = std::getenv(var);
  const std::size_t from = out.size();
  if (value != nullptr && *value != '\0') {
    out += value;
  } else {
    out += "/mnt/";
    out += AsciiLower(letter);
  }
  while (out.size() > from + 1 && out.back() == '/') out.pop_back();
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

// Turns `folder` (a folder as written, ending in "/", whose first
// `rootLength` characters are the drive root) into the existing native
// folder, and fills `st`; false when there is none. A folder resolved once is
// remembered, so that the paths of one folder do not walk every component
// again.
bool ToNativeFolder(std::string& folder, std::size_t rootLength, struct stat& st) {
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT) return false;
  std::string known = Cache().KnownFolder(folder);
  if (!known.empty() && ::stat(known.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    folder = std::move(known);
    return true;
  }
  Resolved r = ResolveCase(folder.substr(0, rootLength), std::string_view(folder).substr(rootLength));
  if (!r.complete || ::stat(r.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  Cache().RememberFolder(folder, r.path);
  folder = std::move(r.path);
  return true;
}

// True when `mapped` is a name after a "/" beyond the drive root.
bool HasNameInFolder(const MappedPath& mapped) {
  return mapped.nameStart > mapped.rootLength && mapped.nameStart < mapped.path.size();
}

std::string ResolveWhole(const MappedPath& mapped) {
  return ResolveCase(mapped.path.substr(0, mapped.rootLength),
                     std::string_view(mapped.path).substr(mapped.rootLength))
      .path;
}

}  // namespace

#ifdef _WIN32

std::string NativePath(std::string_view windowsPath) { return std::string(windowsPath); }
void MapAsWritten(std::string_view windowsPath, MappedPath& into) {
  const std::size_t slash = windowsPath.find_last_of("\\/");
  into = {std::string(windowsPath), 0, slash == std::string_view::npos ? 0 : slash + 1};
}
MappedPath MapAsWritten(std::string_view windowsPath) {
  MappedPath m;
  MapAsWritten(windowsPath, m);
  return m;
}
std::string ResolveLetterCase(const MappedPath& mapped) { return mapped.path; }
std::string CachedCaseMatch(const MappedPath&) { return {}; }
std::string ListedCaseMatch(const MappedPath&) { return {}; }
void ForgetFolderCache() {}

#else

MappedPath MapAsWritten(std::string_view windowsPath) {
  MappedPath m;
  MapAsWritten(windowsPath, m);
  return m;
}

void MapAsWritten(std::string_view windowsPath, MappedPath& m) {
  std::string& out = m.path;
  std::string_view tail = windowsPath;
  out.clear();
  m.rootLength = 0;
  if (windowsPath.size() >= 2 && windowsPath[1] == ':' && IsAsciiLetter(windowsPath[0])) {
    AppendDriveRoot(out, windowsPath[0]);
    tail.remove_prefix(2);
    if (out == "/" && !tail.empty()) out.clear();  // a drive mapped to "/" itself
    m.rootLength = out.size();
    if (!tail.empty() && tail[0] != '\\' && tail[0] != '/') out += '/';
  }
  const std::size_t from = out.size();
  out += tail;
  for (std::size_t i = out.find('\\', from); i != std::string::npos; i = out.find('\\', i + 1))
    out[i] = '/';
  const std::size_t lastSlash = out.rfind('/');
  m.nameStart = lastSlash == std::string::npos ? 0 : lastSlash + 1;
}

std::string ResolveLetterCase(const MappedPath& mapped) {
  const std::string& asWritten = mapped.path;
  if (asWritten.empty()) return asWritten;
  if (!HasNameInFolder(mapped)) return ResolveWhole(mapped);
  const std::size_t slash = mapped.nameStart - 1;

  // The folder first (usually as written), then the name in it.
  const std::string_view name = std::string_view(asWritten).substr(slash + 1);
  std::string native;
  native.reserve(asWritten.size() + 8);
  native.assign(asWritten, 0, slash + 1);
  struct stat st;
  if (!ToNativeFolder(native, mapped.rootLength, st)) return ResolveWhole(mapped);
  const std::size_t folderLength = native.size();
  if (native.compare(0, std::string::npos, asWritten, 0, slash + 1) != 0) {
    native += name;  // the folder was found in other letters: the name may exist as written
    if (Exists(native)) return native;
    native.resize(folderLength);
  }
  const std::string match = Cache().MatchIn(native, st, name);
  native += match.empty() ? name : std::string_view(match);
  return native;
}

std::string CachedCaseMatch(const MappedPath& mapped) {
  if (!HasNameInFolder(mapped)) return {};
  const std::string_view asWritten = mapped.path;
  return Cache().OtherCaseIn(asWritten.substr(0, mapped.nameStart),
                             asWritten.substr(mapped.nameStart), /*fresh=*/true);
}

std::string ListedCaseMatch(const MappedPath& mapped) {
  if (!HasNameInFolder(mapped)) return {};
  const std::string_view asWritten = mapped.path;
  return Cache().OtherCaseIn(asWritten.substr(0, mapped.nameStart),
                             asWritten.substr(mapped.nameStart), /*fresh=*/false);
}

std::string NativePath(std::string_view windowsPath) {
  MappedPath mapped = MapAsWritten(windowsPath);
  if (mapped.path.empty() || Exists(mapped.path)) return std::move(mapped.path);
  return ResolveLetterCase(mapped);
}

void ForgetFolderCache() { Cache().Clear(); }

#endif

}  // namespace sorvane::platform
