#include <windows.h>

#include "platform/listing.h"
#include "platform/text_win32.h"

namespace sorvane::platform {
namespace {

// The search pattern for every entry of `folder`: "*", not the caller's
// pattern, which the system would also match against 8.3 short names
// ("*.qdf" finds "x.qdfx" through "X~1.QDF"). A bare drive "P:" is its root.
std::wstring AllEntriesOf(const std::string& folder) {
  std::string search = folder;
  const char last = search.back();
  if (last != '\\' && last != '/') search += '\\';
  search += '*';
  return internal::ToWide(search);
}

}  // namespace

bool ListFolder(const std::string& windowsFolder, std::string_view pattern,
                std::vector<DirEntry>& out, const KeepListing& keepGoing) {
  out.clear();
  if (windowsFolder.empty()) return false;
  WIN32_FIND_DATAW found;
  const HANDLE find = ::FindFirstFileExW(AllEntriesOf(windowsFolder).c_str(), FindExInfoBasic,
                                         &found, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    // Nothing found at all happens only at an empty drive root (any other
    // folder holds "." and ".."); every other failure is no folder.
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    const DWORD attributes = ::GetFileAttributesW(internal::ToWide(windowsFolder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }
  ListingPulse pulse(keepGoing);
  bool stopped = false;
  do {
    if (!pulse.KeepGoing()) {
      stopped = true;
      break;
    }
    std::string name = internal::FromWide(found.cFileName);
    if (!IsListableName(name) || !MatchesPattern(name, pattern)) continue;
    // The find data brings the kind along; the size is measured by whoever
    // opens the file, as on every system.
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    out.push_back(DirEntry{std::move(name), folder ? EntryKind::kFolder : EntryKind::kFile});
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  return EndListing(out, stopped);
}

}  // namespace sorvane::platform
