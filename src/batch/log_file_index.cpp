#include "batch/log_file_index.h"

#include <algorithm>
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
  if (seenSize_ == 0) return indexedEnd_ != 0;
  if (identity_.known && identity.known && !(identity_ == identity)) return true;
  if (size < seenSize_) return true;
  char head[kLogHeadBytes];
  const std::int64_t got = reader.ReadAt(0, head, headLength_);
  return got != static_cast<std::int64_t>(headLength_) ||
         HeadHash(head, headLength_) != headHash_;
}

void LogFileIndex::Reset() { *this = LogFileIndex(); }

void LogFileIndex::StartBlock(std::uint64_t offset, std::uint64_t firstLine) {
  LogBlock& block = blocks_.emplace_back();
  block.offset = offset;
  block.firstLine = firstLine;
}

LogReadOutcome LogFileIndex::Extend(platform::BlockReader& reader,
                                    const platform::FileIdentity& identity, std::uint64_t size,
                                    std::vector<char>& buffer, const std::atomic<bool>* cancel,
                                    int& error) {
  identity_ = identity;
  if (blocks_.empty()) StartBlock(0, 1);
  std::uint64_t off = indexedEnd_;
  bool atLineStart = true;
  bool sawCR = afterCR_;
  std::uint64_t hash = 0;
  std::size_t length = 0;
  while (off < size) {
    if (Cancelled(cancel)) return LogReadOutcome::kCancelled;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - off));
    const std::int64_t got = reader.ReadAt(off, buffer.data(), want);
    if (got < 0) {
      error = reader.Error();
      return LogReadOutcome::kReadError;
    }
    if (got == 0) break;  // shrank since it was opened: the next search sees it
    const char* const start = buffer.data();
    if (off == 0) {
      headLength_ = static_cast<std::size_t>(std::min<std::int64_t>(got, kLogHeadBytes));
      headHash_ = HeadHash(start, headLength_);
    }
    const char* p = start;
    const char* const end = start + got;
    while (p < end) {
      if (atLineStart) {
        if (sawCR) {
          sawCR = false;
          if (*p == '\n') {
            ++p;
            indexedEnd_ = off + static_cast<std::uint64_t>(p - start);
            afterCR_ = false;
            continue;
          }
        }
        const std::uint64_t at = off + static_cast<std::uint64_t>(p - start);
        if (at - blocks_.back().offset >= kLogBlockBytes) StartBlock(at, lines_ + 1);
        atLineStart = false;
      }
      WordBloom& bloom = blocks_.back().words;
      while (p < end) {
        const unsigned char c = static_cast<unsigned char>(*p++);
        const unsigned char w = kWordByte[c];
        if (w != 0) {
          hash = WordStep(hash, w);
          ++length;
          continue;
        }
        if (length != 0) {
          if (length >= kMinIndexedWord) bloom.Add(WordFinal(hash, length));
          hash = 0;
          length = 0;
        }
        if (c != '\n' && c != '\r') continue;
        ++lines_;
        indexedEnd_ = off + static_cast<std::uint64_t>(p - start);
        sawCR = afterCR_ = c == '\r';
        atLineStart = true;
        break;
      }
    }
    off += static_cast<std::uint64_t>(got);
    seenSize_ = std::max(seenSize_, off);
  }
  // The words of a line still being written: they only widen the filter.
  if (length >= kMinIndexedWord) blocks_.back().words.Add(WordFinal(hash, length));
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
    if (block.offset >= end) continue;
    const bool may = std::any_of(needleWords.begin(), needleWords.end(),
                                 [&](const auto& words) { return block.words.MayHoldAll(words); });
    if (may) out.push_back({block.offset, end, block.firstLine, false});
  }
  return out;
}

LogRange LogFileIndex::Tail(std::uint64_t size) const {
  return {indexedEnd_, std::max(size, indexedEnd_), lines_ + 1, afterCR_};
}

std::size_t LogFileIndex::MemoryBytes() const {
  return sizeof(*this) + blocks_.size() * sizeof(LogBlock);
}

}  // namespace sorvane::batch
