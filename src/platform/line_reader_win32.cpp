/*
 * Builds line readers over Win32 file handles. HandleSource feeds ReadFile bytes into the shared
 * LineReaderOver buffering. OpenNativeLineReader opens a path with full sharing, refuses anything
 * but a disk file, and hands the handle over as known regular. HandleSource keeps the base
 * ShortReadEnds (false), so after a short read the reader makes one more read to see the end.
 */
#include "platform/line_reader_win32.h"

#include "platform/text_win32.h"

namespace sorvane::platform {
namespace internal {
namespace {

class HandleSource : public ByteSource {
 public:
  explicit HandleSource(HANDLE handle) : handle_(handle) {}
  ~HandleSource() override { ::CloseHandle(handle_); }
  HandleSource(const HandleSource&) = delete;
  HandleSource& operator=(const HandleSource&) = delete;

  std::int64_t Read(char* into, std::size_t n) override {
    // ReadFile takes a DWORD count, so each request is capped at 1 GiB instead of wrapping when n
    // is narrowed; the reader just gets a shorter read.
    constexpr std::size_t kMaxChunk = 1u << 30;
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(n < kMaxChunk ? n : kMaxChunk);
    if (!::ReadFile(handle_, into, want, &got, nullptr)) {
      error_ = static_cast<int>(::GetLastError());
      return -1;
    }
    return static_cast<std::int64_t>(got);
  }

  int LastError() const override { return error_; }

  bool IsRegularFile() override { return IsDiskFile(handle_); }

 private:
  HANDLE handle_;
  int error_ = 0;
};

}  // namespace

HANDLE OpenShared(const std::string& path) {
  if (path.empty()) return INVALID_HANDLE_VALUE;
  return ::CreateFileW(ToWide(path).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                       nullptr);
}

bool IsDiskFile(HANDLE handle) {
  // A handle of disk type may still be open on a folder, hence the attribute check after the type.
  if (::GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info;
  return ::GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::unique_ptr<LineReader> LineReaderOnHandle(HANDLE handle, bool knownRegular,
                                               ReadScratch* scratch) {
  return LineReaderOver(std::make_unique<HandleSource>(handle), knownRegular, scratch);
}

}  // namespace internal

std::unique_ptr<LineReader> OpenNativeLineReader(const std::string& nativePath) {
  const HANDLE handle = internal::OpenShared(nativePath);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // A console, pipe or device opened by name is closed here, since the reader receives the handle
  // with knownRegular true and never asks again.
  if (!internal::IsDiskFile(handle)) {
    ::CloseHandle(handle);
    return nullptr;
  }
  return internal::LineReaderOnHandle(handle, /*knownRegular=*/true);
}

}  // namespace sorvane::platform
