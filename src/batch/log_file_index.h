// The index of one log file: its complete lines cut into blocks of about
// kLogBlockBytes at line ends, each with its first line's number and a Bloom
// filter of its words (batch/log_words.h). Logs are append-only: Extend
// reads only the bytes past what is indexed. The bytes after the last line
// end (a line still being written) stay unindexed; a search reads them
// directly.
//
// Line ends are LF, CR LF and CR. A CR that ends the indexed bytes may yet
// be followed by its LF: the LF then still belongs to that line's end.
//
// One thread at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "batch/log_words.h"
#include "platform/block_reader.h"

namespace sorvane::batch {

inline constexpr std::uint64_t kLogBlockBytes = 64 * 1024;
// The bytes at the start of a file whose change means the file was replaced.
inline constexpr std::size_t kLogHeadBytes = 4096;

struct LogBlock {
  std::uint64_t offset = 0;     // where its first line starts
  std::uint64_t firstLine = 0;  // that line's number, from 1
  bool skipLF = false;          // cut after a CR: an LF at `offset` ends the line before
  WordBloom words;
};

// A stretch of a file to scan: whole lines from `from` to `to`.
struct LogRange {
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  std::uint64_t firstLine = 1;  // the number of the line at `from`
  bool skipLF = false;          // an LF at `from` ends the line before
};

enum class LogReadOutcome { kDone, kCancelled, kReadError };

class LogFileIndex {
 public:
  // True when the index no longer describes the file open as `reader`
  // (`identity`, `size`): another file, shorter than before, or other bytes
  // at its start (rotated under the same name). Reads the head only.
  bool Stale(const platform::FileIdentity& identity, std::uint64_t size,
             platform::BlockReader& reader) const;

  // Forgets everything: the file is indexed again from its start.
  void Reset();

  // Indexes the complete lines of [IndexedEnd(), size), read through
  // `buffer` (grown to a least size; its size less some padding is the
  // read size; a word a read cuts is read again whole). Stops early on a
  // cancel or a read error (`error` then takes the reader's code); what
  // was indexed stays.
  LogReadOutcome Extend(platform::BlockReader& reader, const platform::FileIdentity& identity,
                        std::uint64_t size, std::vector<char>& buffer,
                        const std::atomic<bool>* cancel, int& error);

  // The blocks that may hold a line matching one of `needleWords` (one set
  // of word hashes per needle; an empty set matches every block), newest
  // first.
  std::vector<LogRange> Candidates(
      const std::vector<std::vector<std::uint64_t>>& needleWords) const;

  // The unindexed bytes up to `size`.
  LogRange Tail(std::uint64_t size) const;

  std::uint64_t IndexedEnd() const { return indexedEnd_; }
  std::size_t MemoryBytes() const;

 private:
  void StartBlock(std::uint64_t offset, std::uint64_t firstLine, bool skipLF);
  // Indexes the `n` bytes read at `off` (`data` is zero-padded past them);
  // `last` when no read follows in this pass. Returns where the next read
  // starts: before a word that the read cut, so that it is hashed whole.
  std::uint64_t IndexRead(const char* data, std::size_t n, std::uint64_t off, bool last);
  // Counts the line end `c` that `next` follows; true when a block starts at `next`.
  bool LineEnd(char c, bool afterCR, std::uint64_t next);

  std::deque<LogBlock> blocks_;  // a deque: no doubling of a large array
  std::uint64_t indexedEnd_ = 0;
  std::uint64_t lines_ = 0;  // complete lines before indexedEnd_
  bool afterCR_ = false;     // the byte before indexedEnd_ is a CR
  std::uint64_t seenSize_ = 0;
  platform::FileIdentity identity_;
  std::size_t headLength_ = 0;
  std::uint64_t headHash_ = 0;
  // Within one Extend: the byte before the next read is a CR; a word too
  // long to index runs on into the next read.
  bool readAfterCR_ = false;
  bool inLongWord_ = false;
  std::vector<std::uint64_t> lineEnds_;  // of one read, a bit per byte
};

}  // namespace sorvane::batch
