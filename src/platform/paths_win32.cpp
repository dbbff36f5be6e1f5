// On Windows a path is what the window composes: "P:" is the drive P:, and
// letter case is the file system's business, so nothing is mapped, matched
// or cached here.
#include "platform/paths.h"

#include "platform/ascii.h"

namespace sorvane::platform {

std::string NativePath(std::string_view windowsPath) { return std::string(windowsPath); }

MappedPath MapAsWritten(std::string_view windowsPath) {
  MappedPath m;
  MapAsWritten(windowsPath, m);
  return m;
}

void MapAsWritten(std::string_view windowsPath, MappedPath& m) {
  m.path.assign(windowsPath);
  const bool drive =
      windowsPath.size() >= 2 && windowsPath[1] == ':' && IsAsciiLetter(windowsPath[0]);
  m.rootLength = drive ? 2 : 0;
  const std::size_t separator = m.path.find_last_of("\\/");
  if (separator != std::string::npos) {
    m.nameStart = separator + 1;
  } else {
    m.nameStart = m.rootLength;
  }
}

std::string ResolveLetterCase(const MappedPath& mapped) { return mapped.path; }

std::string CachedCaseMatch(const MappedPath&) { return {}; }

std::string ListedCaseMatch(const MappedPath&) { return {}; }

void ForgetFolderCache() {}

}  // namespace sorvane::platform
