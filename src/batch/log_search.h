// The server's own log lines that name a job. Logs grow to gigabytes and
// are append-only, so a LogIndex reads each file once and afterwards only
// what was appended since (a file that shrank, or whose identity or start
// changed, is read again from its start).
//
// A needle matches literal text, ASCII letter case ignored, as a whole
// word: the bytes just before and after the match must not be ASCII
// letters or digits, so that "MO0A1B2" never finds the lines of
// "MO0A1B2C". Needles shorter than kMinNeedle bytes are ignored (they
// would find everything).
//
// Hostile input: a log is any bytes; a line may be megabytes long. Memory
// stays bounded: a hit's text is cut to kLogLineShown bytes around its
// first match and marked so. No recursion, no backtracking.
//
// How (log_file_index.h, log_line_scan.h): each file is cut at line ends
// into blocks of about 64 KiB, each keeping its first line's number and a
// Bloom filter of its words; a search reads only the blocks whose filter
// may hold every word of a needle, tests them for the needle in memory, and
// counts lines only in those that hold it. Files are read through
// FileServices::OpenForBlockReading, to the size they had when opened.
// The first search of big logs indexes them on several threads
// (log_catch_up.h); a search works on up to eight logs side by side and
// tests many candidate blocks of a log side by side (log_file_search.h,
// log_block_filter.h), so that the round trips of a share overlap.
//
// One LogIndex may be shared by threads: Search holds an internal lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_services.h"

namespace sorvane::batch {

inline constexpr std::size_t kMinNeedle = 4;
inline constexpr std::size_t kStoryLogHits = 50;
inline constexpr std::size_t kLogLineShown = 4096;

struct LogHit {
  std::string file;        // the log file: folder as given + "\" + name
  std::uint64_t line = 0;  // counted from 1
  std::string text;        // the line's bytes as written, no line end;
                           // a longer line is cut (see kLogLineShown) and
                           // ends in " [... N bytes more]" / starts "[...] "
  bool operator==(const LogHit&) const = default;
};

struct LogSearchResult {
  std::vector<LogHit> hits;           // newest first: files by last write,
                                      // latest first; lines bottom up
  std::uint64_t more = 0;             // hits beyond the limit
  std::vector<std::string> problems;  // "FOLDER: why" for what could not be read
  bool cancelled = false;             // stopped by `cancel`; hits are partial
};

class LogIndex {
 public:
  explicit LogIndex(platform::FileServices& files);
  ~LogIndex();
  LogIndex(const LogIndex&) = delete;
  LogIndex& operator=(const LogIndex&) = delete;

  // The lines of the files directly in `folders` (Windows-form paths; no
  // subfolders; a missing folder is a problem, not an error) that hold any
  // of `needles`; at most `limit` hits, the rest counted in `more`.
  // `cancel` (may be null) is polled often; once true the search returns.
  LogSearchResult Search(const std::vector<std::string>& folders,
                         const std::vector<std::string>& needles, std::size_t limit,
                         const std::atomic<bool>* cancel = nullptr);

  // Bytes the index holds now (for the benchmark's memory figure): about
  // 4% of the logs' bytes. A search's read room (a few MiB) is freed when
  // it returns and is not counted.
  std::size_t MemoryBytes() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace sorvane::batch
