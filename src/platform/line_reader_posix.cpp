#include "platform/line_reader_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sorvane::platform {
namespace {

class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  ~FdSource() override { ::close(fd_); }
  FdSource(const FdSource&) = delete;
  FdSource& operator=(const FdSource&) = delete;

  std::int64_t Read(char* into, std::size_t n) override {
    for (;;) {
      const ssize_t got = ::read(fd_, into, n);
      if (got >= 0) return got;
      if (errno != EINTR) {
        error_ = errno;
        return -1;
      }
    }
  }

  int LastError() const override { return error_; }

  // Descriptors here are files opened by name (file_services_posix.cpp,
  // append_file_posix.cpp), never a pipe read for its content.
  bool ShortReadEnds() const override { return true; }

  bool IsRegularFile() override {
    struct stat st;
    return ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  }

 private:
  int fd_;
  int error_ = 0;
};

}  // namespace

std::unique_ptr<LineReader> LineReaderOnFd(int fd, bool knownRegular, ReadScratch* scratch) {
  return LineReaderOver(std::make_unique<FdSource>(fd), knownRegular, scratch);
}

std::unique_ptr<LineReader> OpenNativeLineReader(const std::string& nativePath) {
  // O_NONBLOCK so that a FIFO planted under a queue name cannot hang the open;
  // anything but a regular file is refused (a FIFO or a device could block or
  // never end). On a regular file O_NONBLOCK changes nothing, so it stays.
  const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return LineReaderOnFd(fd, true);
}

}  // namespace sorvane::platform
