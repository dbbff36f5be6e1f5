/*
 * Builds and queries one log's block index. Extend reads the file past its indexed end; IndexRead
 * finds line ends and word edges 64 bytes at a time with bit masks, LineEnd counts lines and opens
 * a block once the current one reaches kLogBlockBytes, and each word's hash goes into its block's
 * Bloom filter. Stale tells whether the file still matches by its identity, size and a hash of its
 * head; Candidates picks the blocks whose filters may hold every word of some needle.
 */
#include "batch/log_file_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace sorvane::batch {
namespace {

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

std::uint64_t HeadHash(const char* data, std::size_t n) {
  std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (std::size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(data[i]);
    h *= 0x100000001B3ull;
  }
  return h;
}

}  // namespace

bool LogFileIndex::Stale(const platform::FileIdentity& identity, std::uint64_t size,
                         platform::BlockReader& reader) const {
  // Nothing read yet, so there is no head to compare: stale only when it still claims indexed
  // bytes.
  if (seenSize_ == 0) return indexedEnd_ != 0;
  if (identity_.known && identity.known && !(identity_ == identity)) return true;
  // An append-only log never shrinks, so a smaller size means it was truncated or replaced.
  if (size < seenSize_) return true;
  char head[kLogHeadBytes];
  // headLength_ is min(first read, 4096) bytes; a short read or another hash of them means the
  // file starts with other bytes.
  const std::int64_t got = reader.ReadAt(0, head, headLength_);
  return got != static_cast<std::int64_t>(headLength_) || HeadHash(head, headLength_) != headHash_;
}

void LogFileIndex::Reset() { *this = LogFileIndex(); }

void LogFileIndex::StartBlock(std::uint64_t offset, std::uint64_t firstLine, bool skipLF) {
  LogBlock& block = blocks_.emplace_back();
  block.offset = offset;
  block.firstLine = firstLine;
  block.skipLF = skipLF;
}

bool LogFileIndex::LineEnd(char c, bool afterCR, std::uint64_t next) {
  indexedEnd_ = next;
  if (c == '\n' && afterCR) {  // the LF of a CR LF
    afterCR_ = false;
    return false;
  }
  ++lines_;
  afterCR_ = c == '\r';
  if (next - blocks_.back().offset < kLogBlockBytes) return false;
  StartBlock(next, lines_ + 1, afterCR_);
  return true;
}

namespace {

constexpr std::ptrdiff_t kCarried = -1;  // a word begun in an earlier read, too long

}  // namespace

std::uint64_t LogFileIndex::IndexRead(const char* data, std::size_t n, std::uint64_t off,
                                      bool last) {
  // The word of `data` from `start` to `end`, into `bloom` when it is indexed.
  const auto addWord = [data](std::ptrdiff_t start, std::size_t end, WordBloom& bloom) {
    if (start == kCarried) return;
    const std::size_t length = end - static_cast<std::size_t>(start);
    if (length < kMinIndexedWord || length > kMaxIndexedWord) return;
    bloom.Add(HashWord(data + start, length));
  };
  std::ptrdiff_t wordStart = kCarried;
  bool inWord = inLongWord_;
  inLongWord_ = false;
  // A word left open at the previous read's end sets carry, so a word byte at position 0 is no new
  // start.
  std::uint64_t carry = inWord ? 1 : 0;
  // Where the next read starts when this one cut the word from `start`.
  const auto cutWord = [&](std::ptrdiff_t start) {
    // A word begun in this read after its first byte, and short enough to index, is read again
    // from its start; one carried in, starting at byte 0 (rereading it would make no progress) or
    // too long is skipped, and inLongWord_ keeps its rest out of the next read's words.
    const bool tooLong =
        start == kCarried || start == 0 || n - static_cast<std::size_t>(start) > kMaxIndexedWord;
    inLongWord_ = tooLong;
    return tooLong ? off + n : off + static_cast<std::uint64_t>(start);
  };
  // The line ends of the read, found with memchr: a bit per byte, as words.
  lineEnds_.assign((n + 63) / 64, 0);
  for (const char c : {'\n', '\r'}) {
    for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, c, n - (p - data))));
         ++p) {
      const std::size_t pos = static_cast<std::size_t>(p - data);
      lineEnds_[pos / 64] |= std::uint64_t{1} << (pos % 64);
    }
  }
  for (std::size_t base = 0; base < n; base += 64) {
    const std::uint64_t word = WordBits64(data + base);
    // Bits are bytes, lowest first: for a mask 0110, before is 1100, starts 0010 and ends 1000, so
    // the word is [1, 3) and an end marks the byte after it; carry passes bit 63 on to the next
    // group.
    const std::uint64_t before = (word << 1) | carry;
    std::uint64_t starts = word & ~before;
    std::uint64_t ends = ~word & before;
    carry = word >> 63;
    // Line ends first; a block cut among them parts the group's words.
    WordBloom* bloom = &blocks_.back().words;
    WordBloom* afterCut = bloom;
    std::size_t cutAt = n + 64;
    for (std::uint64_t e = lineEnds_[base / 64]; e != 0; e &= e - 1) {
      const std::size_t pos = base + static_cast<std::size_t>(std::countr_zero(e));
      // At position 0 the byte before lies in the previous read.
      const bool afterCR = pos == 0 ? readAfterCR_ : data[pos - 1] == '\r';
      if (!LineEnd(data[pos], afterCR, off + pos + 1)) continue;
      cutAt = pos + 1;
      afterCut = &blocks_.back().words;
    }
    // Words: starts and ends take turns. A word is never cut by a line end.
    if (inWord) {
      // With no end, every byte of the group continues the word, so it holds no start either.
      if (ends == 0) continue;
      const std::size_t end = base + static_cast<std::size_t>(std::countr_zero(ends));
      ends &= ends - 1;
      // A word touching the read's end may run on into bytes not yet read.
      if (end == n && !last) return cutWord(wordStart);
      addWord(wordStart, end, *bloom);
      inWord = false;
    }
    while (starts != 0) {
      const std::size_t start = base + static_cast<std::size_t>(std::countr_zero(starts));
      starts &= starts - 1;
      if (ends == 0) {
        wordStart = static_cast<std::ptrdiff_t>(start);
        inWord = true;
        break;
      }
      const std::size_t end = base + static_cast<std::size_t>(std::countr_zero(ends));
      ends &= ends - 1;
      if (end == n && !last) return cutWord(static_cast<std::ptrdiff_t>(start));
      addWord(static_cast<std::ptrdiff_t>(start), end, start >= cutAt ? *afterCut : *bloom);
    }
  }
  readAfterCR_ = n > 0 && data[n - 1] == '\r';
  return off + n;
}

LogReadOutcome LogFileIndex::Extend(platform::BlockReader& reader,
                                    const platform::FileIdentity& identity, std::uint64_t size,
                                    std::vector<char>& buffer, const std::atomic<bool>* cancel,
                                    int& error) {
  identity_ = identity;
  if (blocks_.empty()) StartBlock(0, 1, false);
  // Room to pad a read to whole 64-byte groups and to hash past a word's
  // end; a read longer than any indexed word, so that a cut word is read
  // again whole.
  constexpr std::size_t kPad = 64 + kWordSlack;
  if (buffer.size() < 4 * kMaxIndexedWord + kPad) buffer.resize(4 * kMaxIndexedWord + kPad);
  const std::size_t readBytes = buffer.size() - kPad;
  // Starts at the last line end: the unfinished line after it is read again next time, and words
  // already added from it only set extra bits in a filter.
  std::uint64_t off = indexedEnd_;
  readAfterCR_ = afterCR_;
  inLongWord_ = false;
  while (off < size) {
    if (Cancelled(cancel)) return LogReadOutcome::kCancelled;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(readBytes, size - off));
    const std::int64_t got = reader.ReadAt(off, buffer.data(), want);
    if (got < 0) {
      error = reader.Error();
      return LogReadOutcome::kReadError;
    }
    if (got == 0) break;  // shrank since it was opened: the next search sees it
    const std::size_t n = static_cast<std::size_t>(got);
    // Clears the padding so that the groups and the hashing past a word's end never see bytes left
    // from an earlier, longer read.
    std::memset(buffer.data() + n, 0, kPad);
    if (off == 0) {
      headLength_ = std::min(n, kLogHeadBytes);
      headHash_ = HeadHash(buffer.data(), headLength_);
    }
    const bool last = off + n >= size;
    off = IndexRead(buffer.data(), n, off, last);
    // cutWord can move off back before the read's end; the maximum keeps the furthest byte seen.
    seenSize_ = std::max(seenSize_, off);
  }
  return LogReadOutcome::kDone;
}

std::vector<LogRange> LogFileIndex::Candidates(
    const std::vector<std::vector<std::uint64_t>>& needleWords) const {
  std::vector<LogRange> out;
  std::uint64_t to = indexedEnd_;
  for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
    const LogBlock& block = *it;
    const std::uint64_t end = to;
    to = block.offset;
    // A block starting at its end holds no complete line, such as one just opened at indexedEnd_.
    if (block.offset >= end) continue;
    const bool may = std::any_of(needleWords.begin(), needleWords.end(),
                                 [&](const auto& words) { return block.words.MayHoldAll(words); });
    if (may) out.push_back({block.offset, end, block.firstLine, block.skipLF});
  }
  return out;
}

LogRange LogFileIndex::Tail(std::uint64_t size) const {
  // The maximum keeps from at or below to when the file has shrunk below indexedEnd_.
  return {indexedEnd_, std::max(size, indexedEnd_), lines_ + 1, afterCR_};
}

std::size_t LogFileIndex::MemoryBytes() const {
  // Counts the object and the blocks' own size, not the deque's bookkeeping or the lineEnds_
  // storage.
  return sizeof(*this) + blocks_.size() * sizeof(LogBlock);
}

}  // namespace sorvane::batch
