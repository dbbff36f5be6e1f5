#include "platform/folder_cache.h"

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/ascii.h"

namespace sorvane::platform::internal {
namespace {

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
  std::size_t staleMisses = 0;  // missing names answered since the stamp moved on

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

std::atomic<std::uint64_t> listingsRead{0};

bool ReadNames(const std::string& folder, FolderNames& into) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  listingsRead.fetch_add(1, std::memory_order_relaxed);
  into.sorted.clear();
  into.cursor = 0;
  into.staleMisses = 0;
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

// Sorted names per folder, re-read when the folder's time stamp changes.
// Every public call holds the lock for its whole run: look-ups from the
// readers of a scan and from the window's thread may come at once, and a
// listing read under the lock is read once for all of them.
class FolderCache {
 public:
  // The name in `folder` that equals `name` ignoring ASCII case: `name`
  // itself when it is there, else the first in byte order; empty when none
  // does.
  std::string Match(const std::string& folder, std::string_view name) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      const std::lock_guard<std::mutex> lock(mutex_);
      const auto it = folders_.find(folder);
      if (it != folders_.end()) folders_.erase(it);
      return {};
    }
    return MatchIn(folder, st, name);
  }

  // The same, for a folder whose stat the caller already holds.
  std::string MatchIn(const std::string& folder, const struct stat& st, std::string_view name) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return Refreshed(folder, st).Match(name);
  }

  // See MatchMissingInFolder.
  std::string MatchMissing(const std::string& folder, const struct stat& st,
                           std::string_view name) {
    std::string stale;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      const auto it = folders_.find(folder);
      if (it == folders_.end() || SameStamp(it->second, st) || !WithinMissBudget(it->second))
        return Refreshed(folder, st).Match(name);
      ++it->second.staleMisses;
      stale = it->second.Match(name);
    }
    // Outside the lock: a look-up on disk.
    if (HasAsciiLower(name)) {
      std::string capitals = AsciiUpper(name);
      struct stat cst;
      const std::string path = folder == "." ? capitals : folder + capitals;
      if (::lstat(path.c_str(), &cst) == 0) return capitals;
    }
    return stale;
  }

  // See OtherCaseInListing.
  std::string OtherCaseIn(std::string_view folder, std::string_view name, bool fresh) {
    std::string answer;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      const auto it = folders_.find(folder);
      if (it == folders_.end()) return {};
      FolderNames& names = it->second;
      const FolderNames::Found f = names.Find(name);
      if (f.first.empty() || f.first == name || (fresh && f.exact)) return {};
      answer.assign(f.first);
      if (!fresh || std::chrono::steady_clock::now() - names.checked < kTrustFor) return answer;
    }
    // The folder's stamp is asked outside the lock: on a share the question
    // waits for the server, and every reader thread of a scan asks here.
    struct stat st;
    if (::stat(std::string(folder).c_str(), &st) != 0) return {};
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = folders_.find(folder);
    if (it == folders_.end() || !SameStamp(it->second, st)) return {};
    it->second.checked = std::chrono::steady_clock::now();
    return answer;
  }

  // The native folder found earlier for the written folder `written`; empty
  // when there is none.
  std::string KnownFolder(const std::string& written) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = known_.find(written);
    return it == known_.end() ? std::string() : it->second;
  }
  void RememberFolder(const std::string& written, const std::string& native) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (known_.size() >= kMaxFolders) known_.clear();
    known_[written] = native;
  }

  void Clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    folders_.clear();
    known_.clear();
  }

 private:
  // Bounds memory when many different folders are looked at.
  static constexpr std::size_t kMaxFolders = 64;
  static constexpr std::chrono::milliseconds kTrustFor{1};

  // Whether a listing its folder has outgrown may still answer one more
  // missing name.
  static bool WithinMissBudget(const FolderNames& names) {
    return names.staleMisses < names.sorted.size() / kNamesPerListedMiss;
  }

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
  std::mutex mutex_;
  std::unordered_map<std::string, FolderNames, Hash, std::equal_to<>> folders_;
  std::unordered_map<std::string, std::string> known_;  // written folder -> native
};

FolderCache& Cache() {
  static FolderCache cache;
  return cache;
}

}  // namespace

std::string MatchInFolder(const std::string& folder, std::string_view name) {
  return Cache().Match(folder, name);
}

std::string MatchInFolder(const std::string& folder, const struct stat& st,
                          std::string_view name) {
  return Cache().MatchIn(folder, st, name);
}

std::string MatchMissingInFolder(const std::string& folder, const struct stat& st,
                                 std::string_view name) {
  return Cache().MatchMissing(folder, st, name);
}

std::uint64_t FolderListingsRead() { return listingsRead.load(std::memory_order_relaxed); }

std::string OtherCaseInListing(std::string_view folder, std::string_view name, bool fresh) {
  return Cache().OtherCaseIn(folder, name, fresh);
}

std::string KnownNativeFolder(const std::string& written) { return Cache().KnownFolder(written); }

void RememberNativeFolder(const std::string& written, const std::string& native) {
  Cache().RememberFolder(written, native);
}

void ClearFolderCache() { Cache().Clear(); }

}  // namespace sorvane::platform::internal
