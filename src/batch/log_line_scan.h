// The lines of a stretch of a log that hold a needle: literal text, ASCII
// letter case ignored, whole words (the bytes just before and after a match
// are no ASCII letters or digits; a line's start and end count as neither).
// The stretch is read in pieces, so a line of any length costs bounded
// memory; of a matching line only where it is and its first match are kept.
// One thread at a time per call; a NeedleSet may be shared once made.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/log_file_index.h"
#include "platform/block_reader.h"

namespace sorvane::batch {

class NeedleSet {
 public:
  // Keeps the needles of at least `minBytes` bytes that hold no CR or LF
  // (no line holds those), in lower case.
  NeedleSet(const std::vector<std::string>& needles, std::size_t minBytes);

  bool empty() const { return needles_.empty(); }
  std::size_t Longest() const { return longest_; }
  const std::vector<std::string>& Needles() const { return needles_; }

  // The first match starting in [begin, limit) of `data` that ends by
  // `end`, which is the line's end (no byte after it counts); `before` is
  // the byte before `data[begin]`, -1 at a line start. Returns the match's
  // start and sets `length`, or `limit` when there is none.
  std::size_t Find(const char* data, std::size_t begin, std::size_t limit, std::size_t end,
                   int before, std::size_t& length) const;

  // True when the `n` bytes at `lowered` (in lower case) hold one of the
  // needles anywhere, whole word or not: the quick test of a block before
  // its lines are counted.
  bool AnyIn(const char* lowered, std::size_t n) const;

 private:
  using Searcher = std::boyer_moore_horspool_searcher<std::string::const_iterator>;
  std::vector<std::string> needles_;
  std::vector<Searcher> searchers_;
  std::size_t longest_ = 0;
  bool first_[256] = {};
};

// `n` bytes of `in` into `out`, ASCII letters in lower case.
void LowerAscii(const char* in, std::size_t n, char* out);

// Reads of a copy of the bytes of a file from `offset` on, as a reader of
// that file gives them: a block read once is scanned without reading it again.
class BytesAt : public platform::BlockReader {
 public:
  BytesAt(const char* data, std::size_t n, std::uint64_t offset)
      : data_(data), n_(n), offset_(offset) {}
  std::int64_t ReadAt(std::uint64_t offset, char* into, std::size_t n) override;

 private:
  const char* data_;
  std::size_t n_;
  std::uint64_t offset_;
};

struct LogLineMatch {
  std::uint64_t line = 0;   // from 1
  std::uint64_t start = 0;  // the line's first byte
  std::uint64_t end = 0;    // just past its last byte, before its line end
  std::uint64_t match = 0;  // where its first match starts
  std::size_t matchLength = 0;
};

// Calls `hit` for every line of `range` that holds one of `needles`, in
// file order. A line not ended by `range.to` ends there. Reads through
// `buffer` (its size is the read size; at least 4 times the longest needle).
// A file that ends before `range.to` ends the stretch there.
LogReadOutcome ScanLines(platform::BlockReader& reader, const LogRange& range,
                         const NeedleSet& needles, std::vector<char>& buffer,
                         const std::atomic<bool>* cancel,
                         const std::function<void(const LogLineMatch&)>& hit, int& error);

}  // namespace sorvane::batch
