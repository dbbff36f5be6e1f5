// The search of one log: its index brought up to date, its candidate
// blocks tested, its matching lines found, newest first, with their text.
// A search runs it for several logs at once (log_search.cpp), so that on a
// share the round trips of several logs overlap.
// One call per log at a time; calls for different logs may run at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "batch/log_file_index.h"
#include "batch/log_line_scan.h"
#include "batch/log_search.h"
#include "platform/file_services.h"

namespace sorvane::batch {

// What one log gives a search.
struct LogFileHits {
  std::vector<LogHit> hits;  // newest first, at most the limit asked
  std::uint64_t more = 0;    // its matching lines beyond that limit
  std::vector<std::string> problems;
  bool cancelled = false;
};

// The read room of one thread, reused from log to log.
struct LogReadRoom {
  std::vector<char> index;
  std::vector<char> scan;
  std::vector<char> bytes;
  std::vector<char> lowered;
};

// The lines of the log at `path` that hold one of `needles` (`words`: the
// hashes of each needle's words), `index` brought up to date first (begun
// again when the file was replaced). `filterThreads`: the threads that may
// test its candidate blocks at once.
LogFileHits SearchLogFile(platform::FileServices& files, const std::string& path,
                          LogFileIndex& index, const NeedleSet& needles,
                          const std::vector<std::vector<std::uint64_t>>& words, std::size_t limit,
                          unsigned filterThreads, LogReadRoom& room,
                          const std::atomic<bool>* cancel);

}  // namespace sorvane::batch
