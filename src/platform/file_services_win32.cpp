#include <windows.h>

#include <algorithm>

#include "platform/file_services.h"
#include "platform/folders.h"
#include "platform/line_reader_win32.h"
#include "platform/local_file_system.h"
#include "platform/text_win32.h"

namespace sorvane::platform {
namespace {

constexpr DWORD kHiddenAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif

// The attributes and length at `path`; false when nothing is there.
bool AttributesOf(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  return !path.empty() &&
         ::GetFileAttributesExW(internal::ToWide(path).c_str(), GetFileExInfoStandard, &data);
}

// A file that another process holds open without sharing (the server
// writing it) may refuse even its attributes; the folder's entry still
// has them. Only for a name without wildcards, which would match others.
bool ListedAttributesOf(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
  WIN32_FIND_DATAW found;
  const HANDLE find = ::FindFirstFileW(internal::ToWide(path).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  ::FindClose(find);
  data.dwFileAttributes = found.dwFileAttributes;
  data.ftCreationTime = found.ftCreationTime;
  data.ftLastAccessTime = found.ftLastAccessTime;
  data.ftLastWriteTime = found.ftLastWriteTime;
  data.nFileSizeHigh = found.nFileSizeHigh;
  data.nFileSizeLow = found.nFileSizeLow;
  return true;
}

// AttributesOf, else for a file held by another process the listed ones.
bool AttributesForOpen(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  if (AttributesOf(path, data)) return true;
  const DWORD error = ::GetLastError();
  if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
      error != ERROR_LOCK_VIOLATION)
    return false;
  return ListedAttributesOf(path, data);
}

bool IsFolder(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A file the window may show: no folder, neither hidden nor a system file.
// Asked of the path, not of an open handle: Wine reports a dot-file as
// hidden only through its path.
bool IsVisibleFile(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  return !IsFolder(data) && (data.dwFileAttributes & kHiddenAttributes) == 0;
}

std::uint64_t SizeOf(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The volume and file index of the folder at `path`; false when it is no
// folder or cannot be opened.
bool FolderId(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  if (path.empty()) return false;
  const HANDLE handle = ::CreateFileW(
      internal::ToWide(path).c_str(), FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool ok = ::GetFileInformationByHandle(handle, &info) &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  ::CloseHandle(handle);
  return ok;
}

// The volume and file index of the file open as `handle`.
struct FileKey {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
  bool operator==(const FileKey&) const = default;
};

bool KeyOf(HANDLE handle, FileKey& key) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) return false;
  key = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

// Opens `path` itself (a link is not followed) to look at it, sharing
// everything; with `forDelete`, for removing it through the handle.
HANDLE OpenForLook(const std::string& path, bool forDelete) {
  return ::CreateFileW(internal::ToWide(path).c_str(),
                       FILE_READ_ATTRIBUTES | (forDelete ? DELETE : 0),
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                       nullptr);
}

// The file key and link count of the file at `path`.
bool KeyAndLinksOf(const std::string& path, FileKey& key, DWORD& links) {
  const HANDLE handle = OpenForLook(path, false);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = ::GetFileInformationByHandle(handle, &info) &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  ::CloseHandle(handle);
  if (!ok) return false;
  key = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  links = info.nNumberOfLinks;
  return true;
}

// Removes the name `path` when it is the file `key`, through one handle so
// that a file put under the name meanwhile is never the one removed.
bool RemoveNameIfSame(const std::string& path, const FileKey& key, int* error) {
  const HANDLE handle = OpenForLook(path, true);
  if (handle == INVALID_HANDLE_VALUE) {
    if (error != nullptr) *error = static_cast<int>(::GetLastError());
    return false;
  }
  FileKey found;
  bool removed = false;
  if (KeyOf(handle, found) && found == key) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    removed = ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                           sizeof disposition);
    if (!removed && error != nullptr) *error = static_cast<int>(::GetLastError());
  } else if (error != nullptr) {
    *error = ERROR_ALREADY_EXISTS;
  }
  ::CloseHandle(handle);
  return removed;
}

// FILETIME counts 100 ns steps from 1601-01-01 UTC. Worked out unsigned
// and in whole seconds, so that no stamp can overflow.
bool UnixSeconds(const FILETIME& time, std::int64_t& seconds) {
  constexpr std::uint64_t kStepsPerSecond = 10000000;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  const std::uint64_t steps =
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // At most 2^64 / 10^7 (about 1.8e12): fits an int64_t.
  seconds = static_cast<std::int64_t>(steps / kStepsPerSecond) - kSecondsFrom1601To1970;
  return internal::LastWriteInRange(seconds);
}

// False, with `code` in `error` when the caller wants it.
// The refusal goes to `error` and stays the thread's last error, as after
// any failed Windows call: the look-ups made after it must not hide it.
bool Fail(int* error, DWORD code) {
  if (error != nullptr) *error = static_cast<int>(code);
  ::SetLastError(code);
  return false;
}

// Reads at any offset with ReadFile and an OVERLAPPED offset (the handle
// is synchronous: the offset only places the read); owns `handle`.
class HandleBlockReader : public BlockReader {
 public:
  explicit HandleBlockReader(HANDLE handle) : handle_(handle) {}
  ~HandleBlockReader() override { ::CloseHandle(handle_); }
  HandleBlockReader(const HandleBlockReader&) = delete;
  HandleBlockReader& operator=(const HandleBlockReader&) = delete;

  std::int64_t ReadAt(std::uint64_t offset, char* into, std::size_t n) override {
    std::size_t got = 0;
    while (got < n) {
      OVERLAPPED at{};
      const std::uint64_t where = offset + got;
      at.Offset = static_cast<DWORD>(where);
      at.OffsetHigh = static_cast<DWORD>(where >> 32);
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - got, 1u << 30));
      DWORD read = 0;
      if (!::ReadFile(handle_, into + got, want, &read, &at)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        error_ = static_cast<int>(error);
        return -1;
      }
      if (read == 0) break;
      got += read;
    }
    return static_cast<std::int64_t>(got);
  }

  int Error() const override { return error_; }

 private:
  HANDLE handle_;
  int error_ = 0;
};

class RealFiles : public FileServices {
 public:
  using FileServices::DeleteOneFile;
  using FileServices::List;
  using FileServices::OpenForReading;
  using FileServices::RenameNoReplace;

  bool FileExists(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return AttributesOf(path, data) && IsVisibleFile(data);
  }

  bool PathExists(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return AttributesOf(path, data);
  }

  OpenedFile OpenForReading(const std::string& path, ReadCheck check,
                            ReadScratch* scratch) override {
    OpenedFile f;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!AttributesForOpen(path, data) || !IsVisibleFile(data)) return f;
    if (check == ReadCheck::kSizeAndKind) {
      f.size = SizeOf(data);
      f.lastWriteKnown = UnixSeconds(data.ftLastWriteTime, f.lastWrite);
      if (!f.lastWriteKnown) f.lastWrite = 0;
    }
    const HANDLE handle = internal::OpenShared(path);
    if (handle == INVALID_HANDLE_VALUE) {
      f.error = static_cast<int>(::GetLastError());
      f.state = OpenedFile::State::kUnreadable;
      return f;
    }
    if (check == ReadCheck::kSizeAndKind && !internal::IsDiskFile(handle)) {
      ::CloseHandle(handle);
      f.state = OpenedFile::State::kUnreadable;
      return f;
    }
    f.state = OpenedFile::State::kOpen;
    f.reader = internal::LineReaderOnHandle(handle, check == ReadCheck::kSizeAndKind, scratch);
    return f;
  }

  OpenedBlockFile OpenForBlockReading(const std::string& path) override {
    OpenedBlockFile f;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!AttributesForOpen(path, data) || !IsVisibleFile(data)) return f;
    const HANDLE handle = internal::OpenShared(path);
    if (handle == INVALID_HANDLE_VALUE) {
      f.error = static_cast<int>(::GetLastError());
      f.state = OpenedFile::State::kUnreadable;
      f.size = SizeOf(data);
      return f;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      ::CloseHandle(handle);
      f.state = OpenedFile::State::kUnreadable;
      return f;
    }
    // The open handle's facts: the file may have grown since the look-up.
    f.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    f.lastWriteKnown = UnixSeconds(info.ftLastWriteTime, f.lastWrite);
    if (!f.lastWriteKnown) f.lastWrite = 0;
    f.identity = {info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                  true};
    f.state = OpenedFile::State::kOpen;
    f.reader = std::make_unique<HandleBlockReader>(handle);
    return f;
  }

  bool StatPath(const std::string& path, PathFacts& facts) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!AttributesOf(path, data)) return false;
    facts.folder = IsFolder(data);
    facts.size = facts.folder ? 0 : SizeOf(data);
    facts.lastWriteKnown = UnixSeconds(data.ftLastWriteTime, facts.lastWrite);
    if (!facts.lastWriteKnown) facts.lastWrite = 0;
    return true;
  }

  // DeleteFileW removes one file: it refuses folders and takes no pattern.
  bool DeleteOneFile(const std::string& path, int* error) override {
    if (path.empty()) return Fail(error, ERROR_INVALID_NAME);
    if (::DeleteFileW(internal::ToWide(path).c_str())) return true;
    return Fail(error, ::GetLastError());
  }

  // MoveFileExW without flags refuses to replace a file (ERROR_ALREADY_EXISTS)
  // and never copies to another volume. Folders stay where they are. It has
  // no half-done state of its own, but a file may have been linked into the
  // target by hand or by a tool: that name is then finished as the move.
  bool RenameNoReplace(const std::string& from, const std::string& to, int* error) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (to.empty()) return Fail(error, ERROR_INVALID_NAME);
    if (!AttributesOf(from, data)) return Fail(error, ::GetLastError());
    if (IsFolder(data)) return Fail(error, ERROR_DIRECTORY_NOT_SUPPORTED);
    if (::MoveFileExW(internal::ToWide(from).c_str(), internal::ToWide(to).c_str(), 0))
      return true;
    const DWORD refused = ::GetLastError();
    if (refused != ERROR_ALREADY_EXISTS && refused != ERROR_FILE_EXISTS)
      return Fail(error, refused);
    FileKey source, target;
    DWORD links = 0;
    if (!KeyAndLinksOf(from, source, links) || !KeyAndLinksOf(to, target, links) ||
        !(source == target))
      return Fail(error, refused);
    return RemoveNameIfSame(from, target, error);
  }

  bool OtherNameIn(const std::string& path, const std::string& folder,
                   std::string& other) override {
    FileKey key;
    DWORD links = 0;
    if (!KeyAndLinksOf(path, key, links) || links < 2) return false;
    std::vector<DirEntry> entries;
    if (!ListFolder(folder, "*", entries, nullptr)) return false;
    for (const DirEntry& entry : entries) {
      if (entry.kind == EntryKind::kFolder) continue;
      const std::string candidate = folder + "\\" + entry.name;
      FileKey found;
      DWORD foundLinks = 0;
      if (!KeyAndLinksOf(candidate, found, foundLinks) || !(found == key)) continue;
      if (candidate == path) continue;
      other = candidate;
      return true;
    }
    return false;
  }

  bool SameFolder(const std::string& a, const std::string& b) override {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    return FolderId(a, ia) && FolderId(b, ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
  }

  bool MakeFolders(const std::string& path, int* error) override {
    return platform::MakeFolders(path, error);
  }

  bool RemoveEmptyFolder(const std::string& path, int* error) override {
    return platform::RemoveEmptyFolder(path, error);
  }

  bool List(const std::string& folder, std::string_view pattern, std::vector<DirEntry>& out,
            const KeepListing& keepGoing) override {
    return ListFolder(folder, pattern, out, keepGoing);
  }

  bool OnLocalFileSystem(const std::string& folder) override {
    return platform::OnLocalFileSystem(folder);
  }
};

}  // namespace

FileServices& RealFileServices() {
  static RealFiles files;
  return files;
}

}  // namespace sorvane::platform
