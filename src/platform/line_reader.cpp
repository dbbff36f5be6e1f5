#include "platform/line_reader.h"

#include <cstring>
#include <utility>

#include "platform/read_scratch.h"

namespace sorvane::platform {
namespace {

constexpr std::size_t kBufferBytes = ReadScratch::kBlockBytes;

// A small regular file is read in one read and its end seen by a second,
// so a source not known to be a regular file is checked only before a
// third: files of a few kilobytes never pay for the check, and a device or
// a pipe that never ends stops there.
constexpr int kReadsBeforeTypeCheck = 2;

// Reads from the source through one buffer. The first reads are small
// because the queue reader usually stops after the header block; later
// reads grow up to the full buffer for long files.
class BufferedLineReader : public LineReader {
 public:
  // A scan opens two files per job, and a fresh 64 KiB block for each
  // costs more than reading them: the block comes from `scratch` and goes
  // back to it.
  BufferedLineReader(std::unique_ptr<ByteSource> source, bool knownRegular, ReadScratch* scratch)
      : source_(std::move(source)),
        scratch_(scratch),
        buffer_(TakeReadBlock(scratch)),
        knownRegular_(knownRegular) {}
  ~BufferedLineReader() override {
    if (scratch_ != nullptr) scratch_->KeepBlock(std::move(buffer_));
  }
  BufferedLineReader(const BufferedLineReader&) = delete;
  BufferedLineReader& operator=(const BufferedLineReader&) = delete;

  Status ReadLine(std::string& line) override { return ReadLongLine(line, kMaxLineBytes); }
  Status ReadLongLine(std::string& line, std::size_t maxBytes) override;
  int Error() const override { return error_; }

 private:
  static constexpr std::size_t kFirstReadBytes = 8 * 1024;

  // Refills the buffer. False at the end of the file or on an error.
  bool Fill();
  // False (and failed) when the source turns out not to be a regular file;
  // checked once, before the third read.
  bool StillRegular();
  static void Append(std::string& line, const char* from, std::size_t n, std::size_t max);

  std::unique_ptr<ByteSource> source_;
  ReadScratch* scratch_;
  std::unique_ptr<char[]> buffer_;  // not cleared: only bytes read are looked at
  std::size_t readSize_ = kFirstReadBytes;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
  int error_ = 0;  // the system's code of the read that failed
  bool skipLf_ = false;  // the previous line ended at a CR
  bool knownRegular_;
  int reads_ = 0;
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
  const std::int64_t n = source_->Read(buffer_.get(), readSize_);
  if (n < 0) {
    failed_ = true;
    error_ = source_->LastError();
    return false;
  }
  if (n == 0) {
    atEnd_ = true;
    return false;
  }
  pos_ = 0;
  end_ = static_cast<std::size_t>(n);
  // The bytes read are still taken; only the read after them is spared.
  if (end_ < readSize_ && source_->ShortReadEnds()) atEnd_ = true;
  if (readSize_ < kBufferBytes) readSize_ *= 2;
  return true;
}

void BufferedLineReader::Append(std::string& line, const char* from, std::size_t n,
                                std::size_t max) {
  const std::size_t room = max - line.size();
  line.append(from, n < room ? n : room);
}

LineReader::Status BufferedLineReader::ReadLongLine(std::string& line, std::size_t maxBytes) {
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
    const char* start = buffer_.get() + pos_;
    const std::size_t avail = end_ - pos_;
    const void* cr = std::memchr(start, '\r', avail);
    const std::size_t n = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start)
                             : avail;
    Append(line, start, n, maxBytes);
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
                                           bool knownRegular, ReadScratch* scratch) {
  return std::make_unique<BufferedLineReader>(std::move(source), knownRegular, scratch);
}

}  // namespace sorvane::platform
