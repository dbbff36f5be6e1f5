/*
 * Searches one log. It opens the file for block reads, resets the log's index when stale and
 * extends it to the opened size, then collects the unindexed tail and the index's candidate blocks
 * as ranges. When there are enough ranges, BlocksHoldingNeedles first tests them on several
 * threads, and the ranges it rules out are skipped. The remaining ranges go through ScanRange in
 * order, and each range's matching lines are taken bottom up. Matches are kept up to the limit and
 * only counted past it, and the text of kept lines is read after all scanning.
 */
#include "batch/log_file_search.h"

#include <algorithm>
#include <functional>

#include "batch/log_block_filter.h"

namespace sorvane::batch {
namespace {

constexpr std::size_t kIndexReadBytes = 1 << 20;  // few, large reads on a share
// The smallest scan buffer; ScanRange grows it to four times the longest needle when that is
// larger.
constexpr std::size_t kScanReadBytes = 256 * 1024;
// Candidate blocks per thread worth testing on several threads first.
constexpr std::size_t kBlocksPerThread = 2;

// A null `cancel` means the search cannot be cancelled.
bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// The text a hit shows of the line `m`: all of it, or kLogLineShown bytes
// around its first match, marked where cut.
std::string LineText(platform::BlockReader& reader, const LogLineMatch& m) {
  std::uint64_t from = m.start;
  std::uint64_t to = m.end;
  if (to - from > kLogLineShown) {
    // Example: a 10000-byte line at 0 with a 10-byte match at 5000 gives room 2043, from 2957 (not
    // past 10000 - 4096 = 5904) and to 7053, so the text is "[...] " plus 4096 bytes plus " [...
    // 2947 bytes more]".
    const std::uint64_t room =
        kLogLineShown > m.matchLength ? (kLogLineShown - m.matchLength) / 2 : 0;
    // Centres the window on the match but not before the line's start; the next step pulls it back
    // so the window never passes the line's end.
    from = std::max(m.start, m.match > room ? m.match - room : 0);
    from = std::min(from, m.end - kLogLineShown);
    to = from + kLogLineShown;
  }
  std::string bytes(static_cast<std::size_t>(to - from), '\0');
  const std::int64_t got = reader.ReadAt(from, bytes.data(), bytes.size());
  // A short read shortens the text; a failed read leaves only the markers.
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  std::string text = from > m.start ? "[...] " : "";
  text += bytes;
  if (to < m.end) text += " [... " + std::to_string(m.end - to) + " bytes more]";
  return text;
}

// ScanLines of `range`; a block of usual size is read whole first, and its
// lines are counted only when it holds a needle at all.
LogReadOutcome ScanRange(platform::BlockReader& reader, const LogRange& range,
                         const NeedleSet& needles, LogReadRoom& room,
                         const std::atomic<bool>* cancel,
                         const std::function<void(const LogLineMatch&)>& hit, int& error) {
  // ScanLines needs a buffer of at least four times the longest needle; the buffer lives in the
  // room, so it is only ever grown and is reused from log to log.
  if (room.scan.size() < std::max(kScanReadBytes, 4 * needles.Longest()))
    room.scan.resize(std::max(kScanReadBytes, 4 * needles.Longest()));
  // A range longer than kWholeBlockBytes is streamed from the file, so memory stays bounded.
  if (range.to - range.from > kWholeBlockBytes)
    return ScanLines(reader, range, needles, room.scan, cancel, hit, error);
  const std::size_t n = static_cast<std::size_t>(range.to - range.from);
  room.bytes.resize(n);
  room.lowered.resize(n);
  const std::int64_t got = reader.ReadAt(range.from, room.bytes.data(), n);
  if (got < 0) {
    error = reader.Error();
    return LogReadOutcome::kReadError;
  }
  // A read shorter than asked (the file is shorter now) is scanned as far as it goes.
  const std::size_t have = static_cast<std::size_t>(got);
  LowerAscii(room.bytes.data(), have, room.lowered.data());
  // Quick reject: AnyIn ignores word bounds, so a block without any needle anywhere cannot hold a
  // matching line and its lines are never counted.
  if (!needles.AnyIn(room.lowered.data(), have)) return LogReadOutcome::kDone;
  // ScanLines reads the copy already in memory through BytesAt, which gives nothing past `have`,
  // so the block is not read from the file again.
  BytesAt bytes(room.bytes.data(), have, range.from);
  return ScanLines(bytes, range, needles, room.scan, cancel, hit, error);
}

}  // namespace

LogFileHits SearchLogFile(platform::FileServices& files, const std::string& path,
                          LogFileIndex& index, const NeedleSet& needles,
                          const std::vector<std::vector<std::uint64_t>>& words, std::size_t limit,
                          unsigned filterThreads, LogReadRoom& room,
                          const std::atomic<bool>* cancel) {
  LogFileHits out;
  platform::OpenedBlockFile opened = files.OpenForBlockReading(path);
  if (opened.state == platform::OpenedFile::State::kAbsent) return out;  // gone meanwhile
  if (opened.state != platform::OpenedFile::State::kOpen) {
    out.problems.push_back(path + ": cannot be read");
    return out;
  }
  platform::BlockReader& reader = *opened.reader;
  // An index that Stale finds no longer fits this file is begun again from the start.
  if (index.Stale(opened.identity, opened.size, reader)) index.Reset();
  // The 1 MiB index buffer is only allocated when there is unindexed data, and it stays in the
  // room for later logs.
  if (opened.size > index.IndexedEnd() && room.index.size() < kIndexReadBytes)
    room.index.resize(kIndexReadBytes);
  int error = 0;
  LogReadOutcome outcome =
      index.Extend(reader, opened.identity, opened.size, room.index, cancel, error);
  std::vector<LogRange> ranges;
  // After a cancelled or failed Extend no range is gathered, so nothing is scanned and that
  // outcome is reported.
  if (outcome == LogReadOutcome::kDone) {
    // The bytes past the indexed end come first, then the index's candidate blocks for the
    // needles' words.
    ranges.push_back(index.Tail(opened.size));
    for (const LogRange& r : index.Candidates(words)) ranges.push_back(r);
  }
  std::vector<bool> mayHold(ranges.size(), true);
  // Each thread needs at least two ranges: with filterThreads 8 and 10 ranges, five threads test
  // them; 3 ranges give one thread, the test is skipped, and every range stays marked as possibly
  // matching.
  const unsigned threads =
      static_cast<unsigned>(std::min<std::size_t>(filterThreads, ranges.size() / kBlocksPerThread));
  if (threads >= 2 && !Cancelled(cancel))
    mayHold = BlocksHoldingNeedles(files, path, opened.identity, ranges, needles, threads);
  std::vector<LogLineMatch> kept;
  std::vector<LogLineMatch> lines;
  // Collects one range's matching lines in file order so they can be taken bottom up.
  const auto hit = [&lines](const LogLineMatch& m) { lines.push_back(m); };
  for (std::size_t r = 0; r < ranges.size() && outcome == LogReadOutcome::kDone; ++r) {
    if (!mayHold[r]) continue;
    lines.clear();
    outcome = ScanRange(reader, ranges[r], needles, room, cancel, hit, error);
    if (outcome != LogReadOutcome::kDone) break;
    // Reversed so each range's latest line is kept first; once `limit` lines are kept, further
    // matches only add to `more`.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      if (kept.size() < limit) {
        kept.push_back(*it);
      } else {
        ++out.more;
      }
    }
  }
  out.cancelled = outcome == LogReadOutcome::kCancelled;
  // `error` holds what the reader reported for the failing read.
  if (outcome == LogReadOutcome::kReadError)
    out.problems.push_back(path + ": read failed (error " + std::to_string(error) + ")");
  // Text is read only for kept matches, through the same open reader, even when the scan stopped
  // early.
  for (const LogLineMatch& m : kept) out.hits.push_back({path, m.line, LineText(reader, m)});
  return out;
}

}  // namespace sorvane::batch
