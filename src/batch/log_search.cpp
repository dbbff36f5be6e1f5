#include "batch/log_search.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

#include "batch/log_block_filter.h"
#include "batch/log_catch_up.h"
#include "batch/log_file_index.h"
#include "batch/log_line_scan.h"
#include "batch/log_words.h"
#include "platform/ascii.h"

namespace sorvane::batch {
namespace {

constexpr std::size_t kIndexReadBytes = 1 << 20;  // few, large reads on a share
constexpr std::size_t kScanReadBytes = 256 * 1024;
// Unread bytes worth more threads: the first search of a folder, a rotation.
constexpr std::uint64_t kCatchUpBytes = 16 << 20;
// Candidate blocks worth testing on several threads first, and how many
// blocks per thread: on a share each read waits for the server.
constexpr std::size_t kBlocksPerThread = 8;
constexpr unsigned kFilterThreads = 8;

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

std::string WithoutTrailingSlash(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '\\') folder.remove_suffix(1);
  return std::string(folder);
}

// A log file found in a folder, with what orders it.
struct LogFile {
  std::string path;
  std::string name;
  std::int64_t lastWrite = 0;
  std::uint64_t size = 0;
};

bool NewerFirst(const LogFile& a, const LogFile& b) {
  if (a.lastWrite != b.lastWrite) return a.lastWrite > b.lastWrite;
  const int byName = platform::CompareFolded(a.name, b.name);
  if (byName != 0) return byName < 0;
  return a.path < b.path;
}

// The text a hit shows of the line `m`: all of it, or kLogLineShown bytes
// around its first match, marked where cut.
std::string LineText(platform::BlockReader& reader, const LogLineMatch& m) {
  std::uint64_t from = m.start;
  std::uint64_t to = m.end;
  if (to - from > kLogLineShown) {
    const std::uint64_t room =
        kLogLineShown > m.matchLength ? (kLogLineShown - m.matchLength) / 2 : 0;
    from = std::max(m.start, m.match > room ? m.match - room : 0);
    from = std::min(from, m.end - kLogLineShown);
    to = from + kLogLineShown;
  }
  std::string bytes(static_cast<std::size_t>(to - from), '\0');
  const std::int64_t got = reader.ReadAt(from, bytes.data(), bytes.size());
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  std::string text = from > m.start ? "[...] " : "";
  text += bytes;
  if (to < m.end) text += " [... " + std::to_string(m.end - to) + " bytes more]";
  return text;
}

}  // namespace

struct LogIndex::State {
  explicit State(platform::FileServices& f) : files(f) {}

  platform::FileServices& files;
  mutable std::mutex mutex;
  std::map<std::string, LogFileIndex> indexes;  // by path, as hits name it
  // A search's read room, freed after it: no part of the index.
  std::vector<char> indexBuffer;
  std::vector<char> scanBuffer;
  std::vector<char> blockBytes;
  std::vector<char> blockLowered;

  // The files directly in `folder`; forgets the indexes of files gone from it.
  void ListFolder(const std::string& folder, const std::atomic<bool>* cancel,
                  std::vector<LogFile>& into, LogSearchResult& out);
  LogSearchResult Search(const std::vector<std::string>& folders, const NeedleSet& set,
                         const std::vector<std::vector<std::uint64_t>>& words, std::size_t limit,
                         const std::atomic<bool>* cancel);
  // Indexes the logs of `found` on several threads when much is unread.
  void CatchUp(const std::vector<LogFile>& found, const std::atomic<bool>* cancel);
  // ScanLines of `range`; a block of usual size is read whole first, and
  // its lines are counted only when it holds a needle at all.
  LogReadOutcome ScanRange(platform::BlockReader& reader, const LogRange& range,
                           const NeedleSet& needles, const std::atomic<bool>* cancel,
                           const std::function<void(const LogLineMatch&)>& hit, int& error);
  // Brings the index of `file` up to date and adds its hits.
  void SearchFile(const LogFile& file, const NeedleSet& needles,
                  const std::vector<std::vector<std::uint64_t>>& words, std::size_t limit,
                  const std::atomic<bool>* cancel, LogSearchResult& out);
};

void LogIndex::State::ListFolder(const std::string& given, const std::atomic<bool>* cancel,
                                 std::vector<LogFile>& into, LogSearchResult& out) {
  const std::string folder = WithoutTrailingSlash(given);
  std::vector<platform::DirEntry> entries;
  const platform::KeepListing keepGoing = [cancel] { return !Cancelled(cancel); };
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
    if (!files.StatPath(file.path, facts) || facts.folder) continue;
    if (facts.lastWriteKnown) file.lastWrite = facts.lastWrite;
    file.size = facts.size;
    listed.push_back(file.path);
    into.push_back(std::move(file));
  }
  if (Cancelled(cancel)) return;  // a stopped listing is no proof that files went
  std::sort(listed.begin(), listed.end());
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
    LogFileIndex& index = indexes[file.path];
    if (file.size == index.IndexedEnd()) continue;
    // A file shorter than its index was replaced: all of it is unread.
    unread += file.size > index.IndexedEnd() ? file.size - index.IndexedEnd() : file.size;
    jobs.push_back({file.path, &index});
  }
  if (jobs.size() < 2 || unread < kCatchUpBytes) return;
  CatchUpLogs(files, jobs, std::max(2u, std::min(4u, std::thread::hardware_concurrency())), cancel);
}

LogReadOutcome LogIndex::State::ScanRange(platform::BlockReader& reader, const LogRange& range,
                                          const NeedleSet& needles, const std::atomic<bool>* cancel,
                                          const std::function<void(const LogLineMatch&)>& hit,
                                          int& error) {
  const std::uint64_t length = range.to - range.from;
  if (length > kWholeBlockBytes)
    return ScanLines(reader, range, needles, scanBuffer, cancel, hit, error);
  const std::size_t n = static_cast<std::size_t>(length);
  blockBytes.resize(n);
  blockLowered.resize(n);
  const std::int64_t got = reader.ReadAt(range.from, blockBytes.data(), n);
  if (got < 0) {
    error = reader.Error();
    return LogReadOutcome::kReadError;
  }
  const std::size_t have = static_cast<std::size_t>(got);
  LowerAscii(blockBytes.data(), have, blockLowered.data());
  if (!needles.AnyIn(blockLowered.data(), have)) return LogReadOutcome::kDone;
  BytesAt bytes(blockBytes.data(), have, range.from);
  return ScanLines(bytes, range, needles, scanBuffer, cancel, hit, error);
}

void LogIndex::State::SearchFile(const LogFile& file, const NeedleSet& needles,
                                 const std::vector<std::vector<std::uint64_t>>& words,
                                 std::size_t limit, const std::atomic<bool>* cancel,
                                 LogSearchResult& out) {
  platform::OpenedBlockFile opened = files.OpenForBlockReading(file.path);
  if (opened.state == platform::OpenedFile::State::kAbsent) return;  // gone meanwhile
  if (opened.state != platform::OpenedFile::State::kOpen) {
    out.problems.push_back(file.path + ": cannot be read");
    return;
  }
  platform::BlockReader& reader = *opened.reader;
  LogFileIndex& index = indexes[file.path];
  if (index.Stale(opened.identity, opened.size, reader)) index.Reset();
  int error = 0;
  LogReadOutcome outcome =
      index.Extend(reader, opened.identity, opened.size, indexBuffer, cancel, error);
  std::vector<LogRange> ranges;
  if (outcome == LogReadOutcome::kDone) {
    ranges.push_back(index.Tail(opened.size));
    for (const LogRange& r : index.Candidates(words)) ranges.push_back(r);
  }
  std::vector<bool> mayHold(ranges.size(), true);
  const unsigned threads = static_cast<unsigned>(
      std::min<std::size_t>(kFilterThreads, ranges.size() / kBlocksPerThread));
  if (threads >= 2 && !Cancelled(cancel))
    mayHold = BlocksHoldingNeedles(files, file.path, opened.identity, ranges, needles, threads);
  std::vector<LogLineMatch> kept;
  std::vector<LogLineMatch> lines;
  const auto hit = [&lines](const LogLineMatch& m) { lines.push_back(m); };
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    if (!mayHold[r]) continue;
    const LogRange& range = ranges[r];
    lines.clear();
    outcome = ScanRange(reader, range, needles, cancel, hit, error);
    if (outcome != LogReadOutcome::kDone) break;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      if (out.hits.size() + kept.size() < limit) {
        kept.push_back(*it);
      } else {
        ++out.more;
      }
    }
  }
  if (outcome == LogReadOutcome::kCancelled) out.cancelled = true;
  if (outcome == LogReadOutcome::kReadError)
    out.problems.push_back(file.path + ": read failed (error " + std::to_string(error) + ")");
  for (const LogLineMatch& m : kept) out.hits.push_back({file.path, m.line, LineText(reader, m)});
}

LogIndex::LogIndex(platform::FileServices& files) : state_(std::make_unique<State>(files)) {}

LogIndex::~LogIndex() = default;

LogSearchResult LogIndex::Search(const std::vector<std::string>& folders,
                                 const std::vector<std::string>& needles, std::size_t limit,
                                 const std::atomic<bool>* cancel) {
  LogSearchResult out;
  const NeedleSet set(needles, kMinNeedle);
  if (set.empty()) return out;
  std::vector<std::vector<std::uint64_t>> words;
  for (const std::string& needle : set.Needles()) words.push_back(NeedleWords(needle));

  std::lock_guard<std::mutex> lock(state_->mutex);
  State& s = *state_;
  s.indexBuffer.resize(kIndexReadBytes);
  s.scanBuffer.resize(std::max(kScanReadBytes, 4 * set.Longest()));
  out = s.Search(folders, set, words, limit, cancel);
  s.indexBuffer = {};
  s.scanBuffer = {};
  s.blockBytes = {};
  s.blockLowered = {};
  return out;
}

LogSearchResult LogIndex::State::Search(const std::vector<std::string>& folders,
                                        const NeedleSet& set,
                                        const std::vector<std::vector<std::uint64_t>>& words,
                                        std::size_t limit, const std::atomic<bool>* cancel) {
  LogSearchResult out;
  State& s = *this;
  std::vector<LogFile> files;
  for (const std::string& folder : folders) {
    if (Cancelled(cancel)) break;
    s.ListFolder(folder, cancel, files, out);
  }
  if (Cancelled(cancel)) {
    out.cancelled = true;
    return out;
  }
  std::sort(files.begin(), files.end(), NewerFirst);
  CatchUp(files, cancel);
  for (const LogFile& file : files) {
    if (Cancelled(cancel) || out.cancelled) {
      out.cancelled = true;
      break;
    }
    s.SearchFile(file, set, words, limit, cancel, out);
  }
  return out;
}

std::size_t LogIndex::MemoryBytes() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::size_t bytes = sizeof(State);
  for (const auto& [path, index] : state_->indexes) {
    bytes += path.capacity() + index.MemoryBytes() + 64;  // the map's node
  }
  return bytes;
}

}  // namespace sorvane::batch
