#include "platform/line_reader.h"

#include <cstring>
#include <new>
#include <utility>

namespace sorvane::platform {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

// A small regular file is read in one read and its end seen by a second,
// so a source not known to be a regular file is checked only before a
// third: files of a few kilobytes never pay for the check, and a device or
// a pipe that never ends stops there.
constexpr int kReadsBeforeTypeCheck = 2;

// The block of the last reader freed on this thread, kept for the next
// one: a scan opens two files per job, and a fresh reader with its 64 KiB
// buffer for each costs more than reading them. Freed when the thread ends.
struct SpareBlock {
  void* block = nullptr;
  ~SpareBlock() { ::operator delete(block); }
};
thread_local SpareBlock spare;

// Reads from the source through one buffer. The first reads are small
// because the queue reader usually stops after the header block; later
// reads grow up to the full buffer for long files.
class BufferedLineReader : public LineReader {
 public:
  BufferedLineReader(std::unique_ptr<ByteSource> source, bool knownRegular)
      : source_(std::move(source)), knownRegular_(knownRegular) {}
  BufferedLineReader(const BufferedLineReader&) = delete;
  BufferedLineReader& operator=(const BufferedLineReader&) = delete;

  // Only this class is ever allocated here, so every block has its size.
  static void* operator new(std::size_t size) {
    if (spare.block == nullptr) return ::operator new(size);
    return std::exchange(spare.block, nullptr);
  }
  static void operator delete(void* block) {
    if (spare.block == nullptr) {
      spare.block = block;
    } else {
      ::operator delete(block);
    }
  }

  Status ReadLine(std::string& line) override;

 private:
  static constexpr std::size_t kFirstReadBytes = 8 * 1024;

  // Refills the buffer. False at the end of the file or on an error.
  bool Fill();
  // False (and failed) when the source turns out not to be a regular file;
  // checked once, before the third read.
  bool StillRegular();
  void Append(std::string& line, const char* from, std::size_t n) const;

  std::unique_ptr<ByteSource> source_;
  std::size_t readSize_ = kFirstReadBytes;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
  bool skipLf_ = false;  // the previous line ended at a CR
  bool knownRegular_;
  int reads_ = 0;
  char buffer_[kBufferBytes];  // not cleared: only bytes read are looked at
};

bool BufferedLineReader::StillRegular() {
  if (knownRegular_ || reads_ < kReadsBeforeTypeCheck) return true;
  knownRegular_ = source_->IsRegularFile();
  failed_ = !knownRegular_;
  return knownRegular_;
}

bool BufferedLineReader::Fill() {
  if (atEnd_ || failed_ || !StillRegular()) return false;
  ++reads_;
  const std::int64_t n = source_->Read(buffer_, readSize_);
  if (n < 0) {
    failed_ = true;
    return false;
  }
  if (n == 0) {
    atEnd_ = true;
    return false;
  }
  pos_ = 0;
  end_ = static_cast<std::size_t>(n);
  if (readSize_ < kBufferBytes) readSize_ *= 2;
  return true;
}

void BufferedLineReader::Append(std::string& line, const char* from, std::size_t n) const {
  const std::size_t room = kMaxLineBytes - line.size();
  line.append(from, n < room ? n : room);
}

LineReader::Status BufferedLineReader::ReadLine(std::string& line) {
  line.clear();
  bool inLine = false;  // some byte of this line was consumed
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      if (failed_) {
        line.clear();
        return Status::kError;
      }
      return inLine ? Status::kLine : Status::kEnd;
    }
    if (skipLf_) {
      skipLf_ = false;
      if (buffer_[pos_] == '\n') ++pos_;
      continue;
    }
    const char* start = buffer_ + pos_;
    const std::size_t avail = end_ - pos_;
    const void* cr = std::memchr(start, '\r', avail);
    const std::size_t n = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start)
                             : avail;
    Append(line, start, n);
    inLine = true;
    pos_ += n;
    if (cr) {
      ++pos_;
      // The LF after the CR, now when it is at hand, else on the next call.
      if (pos_ == end_) {
        skipLf_ = true;
      } else if (buffer_[pos_] == '\n') {
        ++pos_;
      }
      return Status::kLine;
    }
  }
}

}  // namespace

std::unique_ptr<LineReader> LineReaderOver(std::unique_ptr<ByteSource> source,
                                           bool knownRegular) {
  return std::make_unique<BufferedLineReader>(std::move(source), knownRegular);
}

}  // namespace sorvane::platform
