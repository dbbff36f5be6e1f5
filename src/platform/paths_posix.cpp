#include "platform/paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/ascii.h"
#include "platform/folder_cache.h"
#include "platform/settings.h"

namespace sorvane::platform {
namespace {

bool Exists(const std::string& nativePath) {
  struct stat st;
  return ::lstat(nativePath.c_str(), &st) == 0;
}

// Appends the native folder a drive letter stands for, without a trailing
// "/": SORVANE_DRIVE_X, else the settings file's [Drives], else /mnt/x.
void AppendDriveRoot(std::string& out, char letter) {
  char var[] = "SORVANE_DRIVE_X";
  var[sizeof var - 2] = AsciiUpper(letter);
  const char* value = std::getenv(var);
  const std::size_t from = out.size();
  if (value != nullptr && *value != '\0') {
    out += value;
  } else if (const std::string& folder = SettingsDriveFolder(letter); !folder.empty()) {
    out += folder;
  } else {
    out += "/mnt/";
    out += AsciiLower(letter);
  }
  while (out.size() > from + 1 && out.back() == '/') out.pop_back();
}

struct Resolved {
  std::string path;
  bool complete = true;  // every component was found on disk
};

// Appends the components of `tail` to `head`, each as it exists on disk when
// only its letter case differs. Once a component matches nothing, the rest
// is kept as written: there is no folder left to look in.
Resolved ResolveCase(std::string head, std::string_view tail) {
  Resolved r{std::move(head)};
  std::string& out = r.path;
  std::size_t i = 0;
  while (i < tail.size()) {
    if (tail[i] == '/') {
      out += '/';
      ++i;
      continue;
    }
    std::size_t j = tail.find('/', i);
    if (j == std::string_view::npos) j = tail.size();
    const std::string_view component = tail.substr(i, j - i);
    i = j;
    if (!r.complete) {
      out += component;
      continue;
    }
    const std::string folder = out.empty() ? std::string(".") : out;
    out += component;
    if (Exists(out)) continue;
    const std::string match =
        errno == ENOENT ? internal::MatchInFolder(folder, component) : std::string();
    if (match.empty()) {
      r.complete = false;
      continue;
    }
    out.resize(out.size() - component.size());
    out += match;
  }
  return r;
}

// Turns `folder` (a folder as written, ending in "/", whose first
// `rootLength` characters are the drive root) into the existing native
// folder, and fills `st`; false when there is none. A folder resolved once is
// remembered, so that the paths of one folder do not walk every component
// again.
bool ToNativeFolder(std::string& folder, std::size_t rootLength, struct stat& st) {
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT) return false;
  std::string known = internal::KnownNativeFolder(folder);
  if (!known.empty() && ::stat(known.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    folder = std::move(known);
    return true;
  }
  Resolved r =
      ResolveCase(folder.substr(0, rootLength), std::string_view(folder).substr(rootLength));
  if (!r.complete || ::stat(r.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  internal::RememberNativeFolder(folder, r.path);
  folder = std::move(r.path);
  return true;
}

// True when `mapped` is a name after a "/" beyond the drive root.
bool HasNameInFolder(const MappedPath& mapped) {
  return mapped.nameStart > mapped.rootLength && mapped.nameStart < mapped.path.size();
}

std::string ResolveWhole(const MappedPath& mapped) {
  return ResolveCase(mapped.path.substr(0, mapped.rootLength),
                     std::string_view(mapped.path).substr(mapped.rootLength))
      .path;
}

}  // namespace


MappedPath MapAsWritten(std::string_view windowsPath) {
  MappedPath m;
  MapAsWritten(windowsPath, m);
  return m;
}

void MapAsWritten(std::string_view windowsPath, MappedPath& m) {
  std::string& out = m.path;
  std::string_view tail = windowsPath;
  out.clear();
  m.rootLength = 0;
  if (windowsPath.size() >= 2 && windowsPath[1] == ':' && IsAsciiLetter(windowsPath[0])) {
    AppendDriveRoot(out, windowsPath[0]);
    tail.remove_prefix(2);
    if (out == "/" && !tail.empty()) out.clear();  // a drive mapped to "/" itself
    m.rootLength = out.size();
    if (!tail.empty() && tail[0] != '\\' && tail[0] != '/') out += '/';
  }
  const std::size_t from = out.size();
  out += tail;
  for (std::size_t i = out.find('\\', from); i != std::string::npos; i = out.find('\\', i + 1))
    out[i] = '/';
  const std::size_t lastSlash = out.rfind('/');
  m.nameStart = lastSlash == std::string::npos ? 0 : lastSlash + 1;
}

std::string ResolveLetterCase(const MappedPath& mapped) {
  const std::string& asWritten = mapped.path;
  if (asWritten.empty()) return asWritten;
  if (!HasNameInFolder(mapped)) return ResolveWhole(mapped);
  const std::size_t slash = mapped.nameStart - 1;

  // The folder first (usually as written), then the name in it.
  const std::string_view name = std::string_view(asWritten).substr(slash + 1);
  std::string native;
  native.reserve(asWritten.size() + 8);
  native.assign(asWritten, 0, slash + 1);
  struct stat st;
  if (!ToNativeFolder(native, mapped.rootLength, st)) return ResolveWhole(mapped);
  const std::size_t folderLength = native.size();
  if (native.compare(0, std::string::npos, asWritten, 0, slash + 1) != 0) {
    native += name;  // the folder was found in other letters: the name may exist as written
    if (Exists(native)) return native;
    native.resize(folderLength);
  }
  const std::string match = internal::MatchMissingInFolder(native, st, name);
  native += match.empty() ? name : std::string_view(match);
  return native;
}

std::string CachedCaseMatch(const MappedPath& mapped) {
  if (!HasNameInFolder(mapped)) return {};
  const std::string_view asWritten = mapped.path;
  return internal::OtherCaseInListing(asWritten.substr(0, mapped.nameStart),
                                      asWritten.substr(mapped.nameStart), /*fresh=*/true);
}

std::string ListedCaseMatch(const MappedPath& mapped) {
  if (!HasNameInFolder(mapped)) return {};
  const std::string_view asWritten = mapped.path;
  return internal::OtherCaseInListing(asWritten.substr(0, mapped.nameStart),
                                      asWritten.substr(mapped.nameStart), /*fresh=*/false);
}

std::string NativePath(std::string_view windowsPath) {
  MappedPath mapped = MapAsWritten(windowsPath);
  if (mapped.path.empty() || Exists(mapped.path)) return std::move(mapped.path);
  return ResolveLetterCase(mapped);
}

void ForgetFolderCache() { internal::ClearFolderCache(); }

}  // namespace sorvane::platform
