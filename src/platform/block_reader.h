// Reads of a file at any offset, for a reader that keeps an index of a
// large file and goes back to parts of it (the server's logs). The file
// stays open between reads, so a file removed or renamed meanwhile is still
// the one read. One thread at a time per reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sorvane::platform {

class BlockReader {
 public:
  virtual ~BlockReader() = default;

  // Reads up to `n` bytes at `offset` into `into`: the number read, fewer
  // than `n` only at the end of the file, 0 at or past it, -1 when the file
  // cannot be read (Error() then tells why).
  virtual std::int64_t ReadAt(std::uint64_t offset, char* into, std::size_t n) = 0;

  // After a ReadAt that gave -1: the system's error code, 0 when unknown.
  virtual int Error() const { return 0; }
};

// Which file a path leads to, while it is open: the same `volume` and
// `index` are the same file, whatever its name now.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool known = false;
  bool operator==(const FileIdentity&) const = default;
};

}  // namespace sorvane::platform
