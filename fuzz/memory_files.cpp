/*
 * Serves folders held in memory as file services for the fuzz targets. folders_ maps upper-cased
 * folder paths to upper-cased names, and look-ups go through Split and AsciiUpper. Each opened
 * file gets a Source that views the stored bytes, counts itself in `open` while alive, and gives
 * at most `chunk` bytes a read. FileExists and OpenForReading skip dot names, while Find,
 * PathExists and StatPath still see them. Deleting, renaming, making or removing anything ends the
 * run through Fail.
 */
#include "memory_files.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "fuzz_check.h"
#include "platform/ascii.h"
#include "platform/line_reader.h"

namespace fuzz {
namespace {

using sorvane::platform::AsciiUpper;

// One file's bytes, at most `chunk` a read; counts itself in `open`.
class Source : public sorvane::platform::ByteSource {
 public:
  Source(std::string_view bytes, std::size_t chunk, int& open)
      : bytes_(bytes), chunk_(chunk), open_(open) {
    ++open_;
  }
  // The targets check that open is back to 0, which needs every reader destroyed.
  ~Source() override { --open_; }
  std::int64_t Read(char* into, std::size_t n) override {
    // Example: 10 bytes, chunk 7, asked for 100: reads give 7, then 3, then 0 once the view is
    // empty, which ends the file.
    std::size_t take = std::min(n, bytes_.size());
    if (chunk_ != 0) take = std::min(take, chunk_);
    bytes_.copy(into, take);
    bytes_.remove_prefix(take);
    return static_cast<std::int64_t>(take);
  }
  bool IsRegularFile() override { return true; }

 private:
  // Views File::bytes inside the map, so the MemoryFiles must outlive every reader it opened.
  std::string_view bytes_;
  std::size_t chunk_;
  int& open_;
};

// The folder part and the name of a Windows-form path.
std::pair<std::string, std::string> Split(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  // A path with no backslash has the folder "", found only if that folder was added.
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

bool Hidden(const std::string& name) { return name.empty() || name.front() == '.'; }

}  // namespace

void MemoryFiles::AddFolder(const std::string& folder) { folders_[AsciiUpper(folder)]; }

bool MemoryFiles::AddFile(const std::string& folder, File file) {
  // at throws std::out_of_range for a folder AddFolder never made.
  auto& files = folders_.at(AsciiUpper(folder));
  std::string key = AsciiUpper(file.name);
  // emplace keeps the first file under a key; a later name differing only in letter case is
  // refused.
  return files.emplace(std::move(key), std::move(file)).second;
}

const MemoryFiles::File* MemoryFiles::Find(const std::string& path) const {
  const auto [folder, name] = Split(path);
  const auto f = folders_.find(AsciiUpper(folder));
  if (f == folders_.end()) return nullptr;
  const auto file = f->second.find(AsciiUpper(name));
  return file == f->second.end() ? nullptr : &file->second;
}

bool MemoryFiles::FileExists(const std::string& path) {
  const File* file = Find(path);
  return file != nullptr && !Hidden(file->name);
}

bool MemoryFiles::PathExists(const std::string& path) {
  // Unlike FileExists, true for hidden files and for folder paths.
  return Find(path) != nullptr || folders_.count(AsciiUpper(path)) > 0;
}

sorvane::platform::OpenedFile MemoryFiles::OpenForReading(const std::string& path,
                                                          sorvane::platform::ReadCheck check,
                                                          sorvane::platform::ReadScratch* scratch) {
  sorvane::platform::OpenedFile opened;
  if (!FileExists(path)) return opened;
  const File& file = *Find(path);
  opened.state = sorvane::platform::OpenedFile::State::kOpen;
  const bool sized = check == sorvane::platform::ReadCheck::kSizeAndKind;
  if (sized) {
    opened.size = file.bytes.size();
    opened.lastWrite = file.lastWrite;
    opened.lastWriteKnown = true;
  }
  opened.reader = sorvane::platform::LineReaderOver(
      std::make_unique<Source>(file.bytes, chunk, open), sized, scratch);
  return opened;
}

bool MemoryFiles::StatPath(const std::string& path, sorvane::platform::PathFacts& facts) {
  facts = {};
  if (const File* file = Find(path)) {
    facts.size = file->bytes.size();
    facts.lastWrite = file->lastWrite;
    facts.lastWriteKnown = true;
    return true;
  }
  facts.folder = folders_.count(AsciiUpper(path)) > 0;
  return facts.folder;
}

bool MemoryFiles::DeleteOneFile(const std::string& path, int*) {
  Fail("a file was deleted", path);
}

bool MemoryFiles::RenameNoReplace(const std::string& from, const std::string&, int*) {
  Fail("a file was renamed", from);
}

bool MemoryFiles::SameFolder(const std::string& a, const std::string& b) {
  return folders_.count(AsciiUpper(a)) > 0 && AsciiUpper(a) == AsciiUpper(b);
}

bool MemoryFiles::MakeFolders(const std::string& path, int*) {
  Fail("a folder was made", path);
}

bool MemoryFiles::RemoveEmptyFolder(const std::string& path, int*) {
  Fail("a folder was removed", path);
}

bool MemoryFiles::List(const std::string& folder, std::string_view pattern,
                       std::vector<sorvane::platform::DirEntry>& out,
                       const sorvane::platform::KeepListing&) {
  // out is emptied even when the folder is unknown and false is returned.
  out.clear();
  const auto f = folders_.find(AsciiUpper(folder));
  if (f == folders_.end()) return false;
  for (const auto& [key, file] : f->second) {
    if (!sorvane::platform::IsListableName(file.name) ||
        !sorvane::platform::MatchesPattern(file.name, pattern))
      continue;
    out.push_back({file.name, sorvane::platform::EntryKind::kFile});
  }
  // The map iterates in upper-cased key order, so the entries are re-sorted into listing order.
  sorvane::platform::SortInListingOrder(out);
  return true;
}

}  // namespace fuzz
