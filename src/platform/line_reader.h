// Line-by-line reading of 8-bit text files with the queue's line rules.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace sorvane::platform {

// A line ends at CR; an LF right after that CR is skipped; an LF on its own
// is part of the line. Bytes are passed through as they are.
// Lines longer than kMaxLineBytes keep their first kMaxLineBytes bytes and the
// rest up to the CR is dropped, so memory stays bounded whatever a file holds.
class LineReader {
 public:
  static constexpr std::size_t kMaxLineBytes = 64 * 1024;

  enum class Status { kLine, kEnd, kError };

  virtual ~LineReader() = default;

  // kLine: `line` holds the next line (possibly empty).
  // kEnd: no more lines; `line` is empty.
  // kError: the file could not be read further; `line` is empty.
  // The last line of a file without a final CR is returned as a line;
  // a file ending in CR has no extra empty line after it.
  virtual Status ReadLine(std::string& line) = 0;
};

// Opens the native file `nativePath`. Null when it cannot be opened or is
// not a regular file.
std::unique_ptr<LineReader> OpenNativeLineReader(const std::string& nativePath);

// Reads from `fd`, an open descriptor, which the reader owns and closes.
// Never null. With `knownRegular` false the caller has not checked what
// `fd` is: a folder fails on the first read (kError), and before the third
// read the reader makes sure that it reads a regular file (kError if not),
// so a device or a pipe that never ends cannot keep it reading.
std::unique_ptr<LineReader> LineReaderOnFd(int fd, bool knownRegular = true);

}  // namespace sorvane::platform
