/*
 * Searches the logs directly in given folders for needles, keeping one LogFileIndex per file path
 * from search to search. Search builds the needle set and the word hashes, then under one lock
 * lists the folders and drops the indexes of files that are gone. It orders the logs newest first
 * and creates their index entries before any thread starts. CatchUp indexes large unread backlogs
 * on several threads, and SearchLogs hands batches of logs to SearchLogFile on parallel threads.
 * Batch results are merged in log order, so hits stay newest first and the limit holds across all
 * logs.
 */
#include "batch/log_search.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

#include "batch/log_catch_up.h"
#include "batch/log_file_index.h"
#include "batch/log_file_search.h"
#include "batch/log_line_scan.h"
#include "batch/log_words.h"
#include "platform/ascii.h"

namespace sorvane::batch {
namespace {

// Unread bytes worth more threads: the first search of a folder, a rotation.
constexpr std::uint64_t kCatchUpBytes = 16 << 20;
// Logs searched at once: on a share their round trips overlap. The threads
// that test one log's candidate blocks, alone or beside others.
constexpr std::size_t kLogsAtOnce = 8;
constexpr unsigned kFilterThreadsAlone = 8;
constexpr unsigned kFilterThreadsBeside = 2;

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// Drops trailing backslashes but keeps one character: "D:\logs\\" gives "D:\logs", and "\" stays
// as it is.
std::string WithoutTrailingSlash(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '\\') folder.remove_suffix(1);
  return std::string(folder);
}

// A log file found in a folder, with what orders it.
struct LogFile {
  std::string path;
  std::string name;
  // 0 when the last write time is unknown.
  std::int64_t lastWrite = 0;
  std::uint64_t size = 0;
};

// Latest write first, with ties broken by folded name, then by path, so the order does not depend
// on listing order.
bool NewerFirst(const LogFile& a, const LogFile& b) {
  if (a.lastWrite != b.lastWrite) return a.lastWrite > b.lastWrite;
  const int byName = platform::CompareFolded(a.name, b.name);
  if (byName != 0) return byName < 0;
  return a.path < b.path;
}

}  // namespace

struct LogIndex::State {
  explicit State(platform::FileServices& f) : files(f) {}

  platform::FileServices& files;
  // Held by Search and MemoryBytes for their whole run, so only one of them touches `indexes` at a
  // time.
  mutable std::mutex mutex;
  std::map<std::string, LogFileIndex> indexes;  // by path, as hits name it
  // The files directly in `folder`; forgets the indexes of files gone from it.
  void ListFolder(const std::string& folder, const std::atomic<bool>* cancel,
                  std::vector<LogFile>& into, LogSearchResult& out);
  LogSearchResult Search(const std::vector<std::string>& folders, const NeedleSet& set,
                         const std::vector<std::vector<std::uint64_t>>& words, std::size_t limit,
                         const std::atomic<bool>* cancel);
  // Indexes the logs of `found` on several threads when much is unread.
  void CatchUp(const std::vector<LogFile>& found, const std::atomic<bool>* cancel);
  // The hits of `found`, several logs at once, merged newest first.
  void SearchLogs(const std::vector<LogFile>& found, const NeedleSet& set,
                  const std::vector<std::vector<std::uint64_t>>& words, std::size_t limit,
                  const std::atomic<bool>* cancel, LogSearchResult& out);
};

void LogIndex::State::ListFolder(const std::string& given, const std::atomic<bool>* cancel,
                                 std::vector<LogFile>& into, LogSearchResult& out) {
  const std::string folder = WithoutTrailingSlash(given);
  std::vector<platform::DirEntry> entries;
  const platform::KeepListing keepGoing = [cancel] { return !Cancelled(cancel); };
  // On a failed listing, whether the path still exists decides the wording; that folder's indexes
  // are kept.
  if (!files.List(folder, "*", entries, keepGoing)) {
    const bool there = files.PathExists(folder);
    out.problems.push_back(given + (there ? ": cannot be listed" : ": no such folder"));
    return;
  }
  const std::string prefix = folder + "\\";
  std::vector<std::string> listed;
  for (const platform::DirEntry& e : entries) {
    if (e.kind == platform::EntryKind::kFolder) continue;
    LogFile file{prefix + e.name, e.name, 0, 0};
    platform::PathFacts facts;
    // Folders are skipped by entry kind and again by stat; a file that cannot be stat'd is left
    // out of this search.
    if (!files.StatPath(file.path, facts) || facts.folder) continue;
    if (facts.lastWriteKnown) file.lastWrite = facts.lastWrite;
    file.size = facts.size;
    listed.push_back(file.path);
    into.push_back(std::move(file));
  }
  if (Cancelled(cancel)) return;  // a stopped listing is no proof that files went
  // Sorted for the binary search below.
  std::sort(listed.begin(), listed.end());
  // Map keys with the prefix are contiguous from lower_bound, so the loop ends at the first key
  // without it. Keys in subfolders are passed over, and keys directly in the folder that were not
  // listed now are erased.
  for (auto it = indexes.lower_bound(prefix); it != indexes.end();) {
    const std::string& path = it->first;
    if (path.compare(0, prefix.size(), prefix) != 0) break;
    const bool inFolder = path.find('\\', prefix.size()) == std::string::npos;
    if (inFolder && !std::binary_search(listed.begin(), listed.end(), path)) {
      it = indexes.erase(it);
    } else {
      ++it;
    }
  }
}

void LogIndex::State::CatchUp(const std::vector<LogFile>& found, const std::atomic<bool>* cancel) {
  std::vector<LogCatchUp> jobs;
  std::uint64_t unread = 0;
  for (const LogFile& file : found) {
    // The entry already exists: Search creates every index before CatchUp runs.
    LogFileIndex& index = indexes[file.path];
    if (file.size == index.IndexedEnd()) continue;
    // A file shorter than its index was replaced: all of it is unread.
    unread += file.size > index.IndexedEnd() ? file.size - index.IndexedEnd() : file.size;
    jobs.push_back({file.path, &index});
  }
  // Threads are used only for two or more files with at least 16 MiB unread in all; otherwise each
  // log is brought up to date by its own search. Between 2 and 4 threads run, and 2 when
  // hardware_concurrency reports 0 or 1.
  if (jobs.size() < 2 || unread < kCatchUpBytes) return;
  CatchUpLogs(files, jobs, std::max(2u, std::min(4u, std::thread::hardware_concurrency())), cancel);
}

void LogIndex::State::SearchLogs(const std::vector<LogFile>& found, const NeedleSet& set,
                                 const std::vector<std::vector<std::uint64_t>>& words,
                                 std::size_t limit, const std::atomic<bool>* cancel,
                                 LogSearchResult& out) {
  // Without parallel reads in FileServices, logs are searched one at a time.
  const std::size_t atOnce = files.ReadsOnSeveralThreads() ? kLogsAtOnce : 1;
  std::vector<LogReadRoom> rooms(atOnce);  // freed with the search: no part of the index
  for (std::size_t first = 0; first < found.size(); first += atOnce) {
    // A cancelled log in an earlier batch also stops the search before the next batch.
    if (Cancelled(cancel) || out.cancelled) {
      out.cancelled = true;
      return;
    }
    const std::size_t count = std::min(atOnce, found.size() - first);
    // Each log of a batch may return up to the hits still wanted: with limit 50 and 30 already
    // kept, each gets 20. The merge below caps the total and counts the rest in `more`.
    const std::size_t room = limit > out.hits.size() ? limit - out.hits.size() : 0;
    const unsigned filterThreads = count > 1 ? kFilterThreadsBeside : kFilterThreadsAlone;
    std::vector<LogFileHits> results(count);
    // Each thread writes only its own `results[i]` and uses its own read room. The batch's indexes
    // are distinct because paths were made unique, and `indexes.at` does not change the map.
    const auto search = [&](std::size_t i) {
      const LogFile& file = found[first + i];
      results[i] = SearchLogFile(files, file.path, indexes.at(file.path), set, words, room,
                                 filterThreads, rooms[i], cancel);
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < count; ++i) helpers.emplace_back(search, i);
    // The calling thread searches the batch's first log itself.
    search(0);
    for (std::thread& helper : helpers) helper.join();
    // Merged in `found` order, so hits stay newest first by file; a log's own `more` is added
    // directly.
    for (LogFileHits& r : results) {
      for (LogHit& hit : r.hits) {
        if (out.hits.size() < limit) {
          out.hits.push_back(std::move(hit));
        } else {
          ++out.more;
        }
      }
      out.more += r.more;
      for (std::string& p : r.problems) out.problems.push_back(std::move(p));
      out.cancelled = out.cancelled || r.cancelled;
    }
  }
}

LogIndex::LogIndex(platform::FileServices& files) : state_(std::make_unique<State>(files)) {}

LogIndex::~LogIndex() = default;

LogSearchResult LogIndex::Search(const std::vector<std::string>& folders,
                                 const std::vector<std::string>& needles, std::size_t limit,
                                 const std::atomic<bool>* cancel) {
  LogSearchResult out;
  // Built before taking the lock; if no needle survives, no folder is listed and no problem is
  // reported.
  const NeedleSet set(needles, kMinNeedle);
  if (set.empty()) return out;
  std::vector<std::vector<std::uint64_t>> words;
  // One hash list per kept needle, in the set's order, used to choose candidate blocks.
  for (const std::string& needle : set.Needles()) words.push_back(NeedleWords(needle));

  // The lock is held for the whole search, so concurrent searches run one after another.
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->Search(folders, set, words, limit, cancel);
}

LogSearchResult LogIndex::State::Search(const std::vector<std::string>& folders,
                                        const NeedleSet& set,
                                        const std::vector<std::vector<std::uint64_t>>& words,
                                        std::size_t limit, const std::atomic<bool>* cancel) {
  LogSearchResult out;
  std::vector<LogFile> found;
  for (const std::string& folder : folders) {
    // Cancel is checked between folders and, through keepGoing, during each listing.
    if (Cancelled(cancel)) break;
    ListFolder(folder, cancel, found, out);
  }
  if (Cancelled(cancel)) {
    out.cancelled = true;
    return out;
  }
  // Newest first, so both the per-log batches and the merged hits follow this order.
  std::sort(found.begin(), found.end(), NewerFirst);
  // A folder given twice: its logs once (one thread per index).
  found.erase(std::unique(found.begin(), found.end(),
                          [](const LogFile& a, const LogFile& b) { return a.path == b.path; }),
              found.end());
  for (const LogFile& file : found) indexes[file.path];  // made here: threads only use them
  // Whatever catch-up indexes need not be read again by SearchLogFile's Extend.
  CatchUp(found, cancel);
  SearchLogs(found, set, words, limit, cancel, out);
  return out;
}

std::size_t LogIndex::MemoryBytes() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // An estimate: State's size, plus each path's string capacity, each index's own figure and a
  // fixed 64 bytes per map node.
  std::size_t bytes = sizeof(State);
  for (const auto& [path, index] : state_->indexes) {
    bytes += path.capacity() + index.MemoryBytes() + 64;  // the map's node
  }
  return bytes;
}

}  // namespace sorvane::batch
