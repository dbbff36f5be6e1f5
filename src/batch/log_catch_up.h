// Brings the indexes of many logs up to date on several threads at once,
// each thread a log at a time: the first search of a folder of gigabytes
// then reads at the speed of all cores, and of several outstanding reads on
// a share that answers late. The search itself then only checks them.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "batch/log_file_index.h"
#include "platform/file_services.h"

namespace sorvane::batch {

struct LogCatchUp {
  std::string path;     // the log, Windows form
  LogFileIndex* index;  // its index; no other job names it
};

// Extends the index of every job to its file's present size (an index whose
// file was replaced starts again). A file that cannot be opened or read is
// left as it is: the search that follows tells. Uses up to `threads` threads
// (the calling one among them), one when `files` reads on one thread only.
// Returns when all are done or `cancel` (may be null) is set.
void CatchUpLogs(platform::FileServices& files, const std::vector<LogCatchUp>& jobs,
                 unsigned threads, const std::atomic<bool>* cancel);

}  // namespace sorvane::batch
