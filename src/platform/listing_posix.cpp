/*
 * Lists one folder with opendir/readdir, keeping the listable names that match the pattern along
 * with the kind readdir reports. ListingPulse may cut the listing short, and EndListing then
 * either empties the result or sorts it.
 */
#include <dirent.h>

#include "platform/listing.h"
#include "platform/paths.h"

namespace sorvane::platform {
namespace {

// The kind the listing gives with the name; a link is followed by whoever
// opens it.
EntryKind KindOf(unsigned char type) {
  switch (type) {
    case DT_REG: return EntryKind::kFile;
    case DT_DIR: return EntryKind::kFolder;
    default: return EntryKind::kUnknown;
  }
}

}  // namespace

bool ListFolder(const std::string& windowsFolder, std::string_view pattern,
                std::vector<DirEntry>& out, const KeepListing& keepGoing) {
  out.clear();
  DIR* dir = ::opendir(NativePath(windowsFolder).c_str());
  if (dir == nullptr) return false;
  ListingPulse pulse(keepGoing);
  bool stopped = false;
  while (const dirent* e = ::readdir(dir)) {
    if (!pulse.KeepGoing()) {
      stopped = true;
      break;
    }
    const std::string_view name = e->d_name;
    if (!IsListableName(name) || !MatchesPattern(name, pattern)) continue;
    // File systems that do not report a type give d_type DT_UNKNOWN, which KindOf turns into
    // kUnknown.
    out.push_back(DirEntry{std::string(name), KindOf(e->d_type)});
  }
  ::closedir(dir);
  return EndListing(out, stopped);
}

}  // namespace sorvane::platform
