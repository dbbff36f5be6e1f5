/*
 * Tells, for each candidate range of one log, whether its bytes could hold any needle: each range
 * is read whole, its ASCII letters lowered and the needle set tested on the lowered copy. The
 * calling thread and its helpers share the ranges through an atomic counter, each with its own
 * open file and buffers.
 */
#include "batch/log_block_filter.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace sorvane::batch {

bool BlockMayHold(platform::BlockReader& reader, const LogRange& range, const NeedleSet& needles,
                  std::vector<char>& bytes, std::vector<char>& lowered) {
  const std::uint64_t length = range.to - range.from;
  // Longer than one read: answered true unread, and the search that follows reads it in pieces.
  if (length > kWholeBlockBytes) return true;
  bytes.resize(static_cast<std::size_t>(length));
  const std::int64_t got = reader.ReadAt(range.from, bytes.data(), bytes.size());
  if (got < 0) return true;
  // A read that reaches the file's end returns fewer bytes, and only those are lowered and
  // searched.
  bytes.resize(static_cast<std::size_t>(got));
  lowered.resize(bytes.size());
  LowerAscii(bytes.data(), bytes.size(), lowered.data());
  return needles.AnyIn(lowered.data(), lowered.size());
}

std::vector<bool> BlocksHoldingNeedles(platform::FileServices& files, const std::string& path,
                                       const platform::FileIdentity& identity,
                                       const std::vector<LogRange>& ranges,
                                       const NeedleSet& needles, unsigned threads) {
  // Written by one thread per element: no two threads share a byte.
  std::vector<char> holds(ranges.size(), 1);
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    platform::OpenedBlockFile opened = files.OpenForBlockReading(path);
    // A thread whose open fails or finds another file claims no range; the others take them all,
    // and a range no thread reads stays true.
    if (opened.state != platform::OpenedFile::State::kOpen || !(opened.identity == identity))
      return;
    std::vector<char> bytes, lowered;
    for (std::size_t i = next++; i < ranges.size(); i = next++) {
      holds[i] = BlockMayHold(*opened.reader, ranges[i], needles, bytes, lowered) ? 1 : 0;
    }
  };
  if (!files.ReadsOnSeveralThreads()) threads = 1;
  threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(ranges.size())));
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
  return std::vector<bool>(holds.begin(), holds.end());
}

}  // namespace sorvane::batch
