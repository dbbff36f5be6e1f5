#include <windows.h>

#include "platform/file_services.h"
#include "platform/line_reader_win32.h"
#include "platform/text_win32.h"

namespace sorvane::platform {
namespace {

constexpr DWORD kHiddenAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The attributes and length at `path`; false when nothing is there.
bool AttributesOf(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  return !path.empty() &&
         ::GetFileAttributesExW(internal::ToWide(path).c_str(), GetFileExInfoStandard, &data);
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

// FILETIME counts 100 ns steps from 1601-01-01 UTC.
std::int64_t UnixSeconds(const FILETIME& time) {
  constexpr std::int64_t kStepsPerSecond = 10000000;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  const std::int64_t steps =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                time.dwLowDateTime);
  return steps / kStepsPerSecond - kSecondsFrom1601To1970;
}

class RealFiles : public FileServices {
 public:
  using FileServices::List;
  using FileServices::OpenForReading;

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
    if (!AttributesOf(path, data) || !IsVisibleFile(data)) return f;
    if (check == ReadCheck::kSizeAndKind) {
      f.size = SizeOf(data);
      f.lastWrite = UnixSeconds(data.ftLastWriteTime);
      f.lastWriteKnown = true;
    }
    const HANDLE handle = internal::OpenShared(path);
    if (handle == INVALID_HANDLE_VALUE) {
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

  bool StatPath(const std::string& path, PathFacts& facts) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!AttributesOf(path, data)) return false;
    facts.folder = IsFolder(data);
    facts.size = facts.folder ? 0 : SizeOf(data);
    return true;
  }

  // DeleteFileW removes one file: it refuses folders and takes no pattern.
  bool DeleteOneFile(const std::string& path) override {
    return !path.empty() && ::DeleteFileW(internal::ToWide(path).c_str());
  }

  // MoveFileExW without flags refuses to replace a file (ERROR_ALREADY_EXISTS)
  // and never copies to another volume. Folders stay where they are.
  bool RenameNoReplace(const std::string& from, const std::string& to) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (to.empty() || !AttributesOf(from, data) || IsFolder(data)) return false;
    return ::MoveFileExW(internal::ToWide(from).c_str(), internal::ToWide(to).c_str(), 0);
  }

  bool SameFolder(const std::string& a, const std::string& b) override {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    return FolderId(a, ia) && FolderId(b, ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
  }

  bool List(const std::string& folder, std::string_view pattern, std::vector<DirEntry>& out,
            const KeepListing& keepGoing) override {
    return ListFolder(folder, pattern, out, keepGoing);
  }
};

}  // namespace

FileServices& RealFileServices() {
  static RealFiles files;
  return files;
}

}  // namespace sorvane::platform
