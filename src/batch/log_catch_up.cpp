/*
 * Brings each job's index up to date: the calling thread and its helpers take jobs in turn from a
 * shared counter, each reusing one buffer, open the log, reset the index when it no longer
 * describes the file, and extend it.
 */
#include "batch/log_catch_up.h"

#include <algorithm>
#include <thread>

namespace sorvane::batch {
namespace {

// Extend uses this size less its padding as the read size.
constexpr std::size_t kReadBytes = (1 << 20) + 128;

void CatchUpOne(platform::FileServices& files, const LogCatchUp& job, std::vector<char>& buffer,
                const std::atomic<bool>* cancel) {
  platform::OpenedBlockFile opened = files.OpenForBlockReading(job.path);
  if (opened.state != platform::OpenedFile::State::kOpen) return;
  // Without the reset, Extend would append another file's lines to blocks built from the old one.
  if (job.index->Stale(opened.identity, opened.size, *opened.reader)) job.index->Reset();
  int error = 0;
  // The outcome and error code are dropped: what was indexed stays.
  job.index->Extend(*opened.reader, opened.identity, opened.size, buffer, cancel, error);
}

}  // namespace

void CatchUpLogs(platform::FileServices& files, const std::vector<LogCatchUp>& jobs,
                 unsigned threads, const std::atomic<bool>* cancel) {
  if (!files.ReadsOnSeveralThreads()) threads = 1;
  threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(jobs.size())));
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    std::vector<char> buffer(kReadBytes);
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      // Checked before each job; Extend checks again between reads.
      if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return;
      CatchUpOne(files, jobs[i], buffer, cancel);
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace sorvane::batch
