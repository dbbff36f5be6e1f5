/*
 * Implements the shared parts of the file services: ForwardingFileServices passes each call
 * unchanged to the wrapped services, FileServices supplies the defaults of its optional calls, and
 * the internal helpers check a last-write time, test for a hidden name and try the letter cases of
 * a name in a fixed order. ForwardingFileServices does not override QuickRename, so it answers
 * false like the base and callers take the careful path through the inner services.
 */
#include "platform/file_services.h"

#include "platform/ascii.h"
#include "platform/paths.h"

namespace sorvane::platform {

ForwardingFileServices::ForwardingFileServices(FileServices& inner) : inner_(inner) {}

bool ForwardingFileServices::FileExists(const std::string& path) {
  return inner_.FileExists(path);
}

bool ForwardingFileServices::PathExists(const std::string& path) {
  return inner_.PathExists(path);
}

OpenedFile ForwardingFileServices::OpenForReading(const std::string& path, ReadCheck check,
                                                  ReadScratch* scratch) {
  return inner_.OpenForReading(path, check, scratch);
}

bool ForwardingFileServices::StatPath(const std::string& path, PathFacts& facts) {
  return inner_.StatPath(path, facts);
}

// Only `state` is set, so `size`, `error` and `reader` keep their defaults: 0, 0 and null.
OpenedBlockFile FileServices::OpenForBlockReading(const std::string&) {
  OpenedBlockFile f;
  f.state = OpenedFile::State::kUnreadable;
  return f;
}

OpenedBlockFile ForwardingFileServices::OpenForBlockReading(const std::string& path) {
  return inner_.OpenForBlockReading(path);
}

bool FileServices::OtherNameIn(const std::string&, const std::string&, std::string&) {
  return false;
}

bool FileServices::QuickRename(const std::string&, const std::string&) { return false; }

bool ForwardingFileServices::DeleteOneFile(const std::string& path, int* error) {
  return inner_.DeleteOneFile(path, error);
}

bool ForwardingFileServices::RenameNoReplace(const std::string& from, const std::string& to,
                                             int* error) {
  return inner_.RenameNoReplace(from, to, error);
}

bool ForwardingFileServices::OtherNameIn(const std::string& path, const std::string& folder,
                                         std::string& other) {
  return inner_.OtherNameIn(path, folder, other);
}

bool ForwardingFileServices::SameFolder(const std::string& a, const std::string& b) {
  return inner_.SameFolder(a, b);
}

bool ForwardingFileServices::MakeFolders(const std::string& path, int* error) {
  return inner_.MakeFolders(path, error);
}

bool ForwardingFileServices::RemoveEmptyFolder(const std::string& path, int* error) {
  return inner_.RemoveEmptyFolder(path, error);
}

bool ForwardingFileServices::List(const std::string& folder, std::string_view pattern,
                                  std::vector<DirEntry>& out, const KeepListing& keepGoing) {
  return inner_.List(folder, pattern, out, keepGoing);
}

bool ForwardingFileServices::ReadsOnSeveralThreads() { return inner_.ReadsOnSeveralThreads(); }

bool ForwardingFileServices::OnLocalFileSystem(const std::string& folder) {
  return inner_.OnLocalFileSystem(folder);
}

namespace internal {

// The upper bound is exclusive, so every second of 9999 passes and the first second of 10000
// fails.
bool LastWriteInRange(std::int64_t seconds) {
  constexpr std::int64_t kFirst = -11644473600;  // 1601-01-01T00:00:00Z
  constexpr std::int64_t kEnd = 253402300800;    // 10000-01-01T00:00:00Z
  return seconds >= kFirst && seconds < kEnd;
}

// An empty name counts as hidden, so OpenInLetterCase gives up on a path whose last part is empty
// instead of opening its folder.
bool IsHiddenName(std::string_view name) { return name.empty() || name[0] == '.'; }

bool OpenInLetterCase(const std::string& path,
                      const std::function<bool(const std::string& nativePath)>& settles,
                      ReadScratch* scratch) {
  if (path.empty()) return false;
  // A reader's scratch keeps their room from call to call.
  MappedPath ownMapped;
  std::string ownRenamed;
  // Without a scratch, the local buffers serve a single call; with one, their capacity carries
  // over between calls.
  MappedPath& mapped = scratch != nullptr ? scratch->mapped : ownMapped;
  std::string& renamed = scratch != nullptr ? scratch->renamed : ownRenamed;
  MapAsWritten(path, mapped);
  const std::string_view name = std::string_view(mapped.path).substr(mapped.nameStart);
  if (IsHiddenName(name)) return false;
  // Builds the folder part of the mapped path plus another name in `renamed`, reusing its memory
  // for every try.
  const auto settlesAs = [&](std::string_view otherName) {
    renamed.assign(mapped.path, 0, mapped.nameStart).append(otherName);
    return settles(renamed);
  };
  // A name with no ASCII lower case skips the fresh listing; the empty `fresh` then also never
  // matches `listed` below.
  const std::string fresh = HasAsciiLower(name) ? CachedCaseMatch(mapped) : std::string();
  if (!fresh.empty() && settlesAs(fresh)) return true;
  if (settles(mapped.path)) return true;
  const std::string listed = ListedCaseMatch(mapped);
  // A listed name equal to `fresh` has already failed, so it is not tried twice.
  if (!listed.empty() && listed != fresh && settlesAs(listed)) return true;
  const std::string resolved = ResolveLetterCase(mapped);
  // A resolved path equal to the mapped one was already tried as written above.
  return resolved != mapped.path && settles(resolved);
}

}  // namespace internal

}  // namespace sorvane::platform
