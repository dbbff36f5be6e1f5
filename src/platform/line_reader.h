// Line-by-line reading of 8-bit text files with the queue's line rules.
// The rules and the buffering are the same on every system (line_reader.cpp);
// the bytes come from a source the system part supplies (line_reader_*.cpp).
// A reader is used by one thread at a time; different readers may be used
// on different threads at once, and a reader may be handed from one thread
// to another between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sorvane::platform {

class ReadScratch;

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

  // ReadLine keeping up to `maxBytes` bytes of the line instead of
  // kMaxLineBytes (the rest up to the CR dropped), for a caller that bounds
  // longer values itself. A reader that cannot keeps kMaxLineBytes.
  virtual Status ReadLongLine(std::string& line, std::size_t maxBytes) {
    (void)maxBytes;
    return ReadLine(line);
  }

  // After kError: the system's error code of the read that failed (errno /
  // GetLastError); 0 when the reader failed for another reason (the source
  // is no regular file) or does not know.
  virtual int Error() const { return 0; }
};

// The bytes of one open file, for LineReaderOver. Owned by its reader.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `n` bytes into `into`: the number read, 0 at the end of the
  // file, -1 when it cannot be read (an interrupted read is retried here).
  virtual std::int64_t Read(char* into, std::size_t n) = 0;
  // After a Read that gave -1: the system's error code, 0 when unknown.
  virtual int LastError() const { return 0; }
  // True when the bytes come from a regular file (not a folder, a pipe or a
  // device).
  virtual bool IsRegularFile() = 0;
  // True when a read that gives fewer bytes than asked for has reached the
  // end, so that no read is made only to see it: so for a file opened by
  // name (a regular file's short read is its end; anything else ends there
  // too, sooner than it might have). False for a source that may deliver
  // its bytes in pieces, such as a pipe read for its whole content.
  virtual bool ShortReadEnds() const { return false; }
};

// A reader over `source` (never null). With `knownRegular` false the caller
// has not checked what it reads: before the third read the reader asks the
// source whether it is a regular file and fails (kError) if not, so a device
// or a pipe that never ends cannot keep it reading, while a small file (read
// in one go and its end seen by a second read) never pays for the question.
// The read block comes from `scratch` and goes back to it when the reader
// is destroyed, which must be before `scratch`; null: a block of its own.
std::unique_ptr<LineReader> LineReaderOver(std::unique_ptr<ByteSource> source,
                                           bool knownRegular,
                                           ReadScratch* scratch = nullptr);

// Opens the native file `nativePath`. Null when it cannot be opened or is
// not a regular file.
std::unique_ptr<LineReader> OpenNativeLineReader(const std::string& nativePath);

}  // namespace sorvane::platform
