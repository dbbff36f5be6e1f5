// Room that one thread reuses from file to file while it reads many files:
// the read block of a line reader and the path strings of a look-up. A
// scan's reader owns one and hands it to every open, so that a queue of
// many jobs is read without a fresh 64 KiB block per file.
//
// Owned, not thread_local: mingw-w64's emulated thread-local storage frees
// a thread's storage before the destructors of its objects run, which
// corrupts the heap when a reader thread ends.
//
// Threads: one thread at a time. A LineReader opened with a scratch must be
// destroyed before the scratch.
#pragma once

#include <memory>
#include <string>

#include "platform/paths.h"

namespace sorvane::platform {

class ReadScratch {
 public:
  // The size of a read block.
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  ReadScratch();
  ~ReadScratch();
  ReadScratch(const ReadScratch&) = delete;
  ReadScratch& operator=(const ReadScratch&) = delete;

  // A block of kBlockBytes: the one kept, else a new one (not cleared).
  std::unique_ptr<char[]> TakeBlock();
  // Keeps `block` (of kBlockBytes) for the next TakeBlock; frees it when one
  // is kept already.
  void KeepBlock(std::unique_ptr<char[]> block);

  // Scratch of the letter-case look-up of an open; their contents mean
  // nothing between calls.
  MappedPath mapped;
  std::string renamed;

 private:
  std::unique_ptr<char[]> spare_;
};

// A block of ReadScratch::kBlockBytes from `scratch`, or a new one when
// `scratch` is null.
std::unique_ptr<char[]> TakeReadBlock(ReadScratch* scratch);

}  // namespace sorvane::platform
