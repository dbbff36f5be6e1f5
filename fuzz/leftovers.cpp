// The leftovers' name rules (batch/leftovers.h) over folders of any names.
//
// Input: lines cut at LF, one file each: a knob byte, the file's name, then
// after the first tab its bytes (a control file's lines end at CR).
//   knob bits 0-1  its folder: Queue, Wait, Errors (3: Queue)
//   knob bit 2     written a minute ago, not a day ago
// A name no folder can hold ("", ".", "..", one with "\") or a second one in
// other letters is left out.
// Checked: no listed leftover is a live job's data file, a live control
// file, or a QIF file a live control file's "DI: " lines name in its
// folder (live: a data file of the same base name, not empty nor hidden,
// in any of the three folders; names compared as Windows does, letter case
// and trailing dots and blanks aside); an empty data file listed is empty;
// and judged again at once by a dry-run delete, each is deleted, or kept
// when unjudged or too young.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/leftovers.h"
#include "fuzz_check.h"
#include "memory_files.h"
#include "platform/ascii.h"

namespace {

namespace batch = sorvane::batch;
namespace queue = sorvane::queue;

constexpr std::int64_t kNow = 1700000000;
const queue::JobFolders kRoot{"P:\\Mercury", "\\Queue", "P:\\Mercury\\Queue"};
const std::string kFolders[] = {"P:\\Mercury\\Queue", "P:\\Mercury\\Queue\\Wait",
                                "P:\\Mercury\\Queue\\Errors"};

std::string Key(std::string_view name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.remove_suffix(1);
  return sorvane::platform::AsciiUpper(name);
}

bool Ends(std::string_view name, std::string_view ext) {
  return name.size() > ext.size() && sorvane::platform::EndsWithIgnoringCase(name, ext);
}

// What the folders hold that no leftover may be, by folder and Key.
struct Live {
  std::set<std::string> data;                // any folder: Key of each live data file
  std::set<std::pair<int, std::string>> kept;  // folder, Key: live data, control, named
};

// A data file a listing of jobs shows: not empty, not hidden.
bool IsJob(const fuzz::MemoryFiles::File& f) {
  return Ends(f.name, ".qdf") && !f.bytes.empty() && f.name.front() != '.';
}

Live LiveFiles(const std::vector<std::pair<int, fuzz::MemoryFiles::File>>& files) {
  Live live;
  for (const auto& [folder, f] : files)
    if (IsJob(f)) live.data.insert(Key(f.name));
  for (const auto& [folder, f] : files) {
    if (IsJob(f)) live.kept.insert({folder, Key(f.name)});
    if (!Ends(f.name, ".qcf")) continue;
    const std::string base = f.name.substr(0, f.name.size() - 4);
    if (live.data.count(Key(base + ".qdf")) == 0) continue;
    live.kept.insert({folder, Key(f.name)});
    std::string_view text = f.bytes;
    while (!text.empty()) {
      const std::size_t cr = text.find('\r');
      const std::string_view line = text.substr(0, cr);
      // A data or control file's name is no QIF name: such a file is judged
      // by its own job, whatever a "DI: " line says.
      const std::string named = line.starts_with("DI: ") ? Key(line.substr(4, 12)) : "";
      if (!named.empty() && !Ends(named, ".QDF") && !Ends(named, ".QCF"))
        live.kept.insert({folder, named});
      text.remove_prefix(cr == std::string_view::npos ? text.size() : cr + 1);
      if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    }
  }
  return live;
}

int FolderIndex(const std::string& folder) {
  for (int i = 0; i < 3; ++i)
    if (folder == kFolders[i]) return i;
  fuzz::Fail("a leftover in a folder that is none of the three", folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  fuzz::MemoryFiles fs;
  for (const std::string& folder : kFolders) fs.AddFolder(folder);
  std::vector<std::pair<int, fuzz::MemoryFiles::File>> files;
  while (!input.empty()) {
    const std::size_t lf = input.find('\n');
    const std::string_view line = input.substr(0, lf);
    input.remove_prefix(lf == std::string_view::npos ? input.size() : lf + 1);
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    const std::string_view name = line.substr(1, tab == std::string_view::npos ? tab : tab - 1);
    if (!sorvane::platform::IsListableName(name) || name.empty()) continue;
    const int folder = (line[0] & 3) % 3;
    const std::int64_t written = kNow - ((line[0] & 4) ? 60 : 86400);
    const std::string_view content = tab == std::string_view::npos ? "" : line.substr(tab + 1);
    fuzz::MemoryFiles::File f{std::string(name), std::string(content), written};
    if (fs.AddFile(kFolders[folder], f)) files.emplace_back(folder, std::move(f));
  }

  batch::LeftoverList list;
  fuzz::Check(batch::ListLeftovers(kRoot, fs, list), "the folders could not be judged");
  fuzz::Check(fs.open == 0, "a file was left open");
  const Live live = LiveFiles(files);
  for (const batch::Leftover& l : list.items) {
    const int folder = FolderIndex(l.folder);
    fuzz::Check(live.kept.count({folder, Key(l.name)}) == 0,
                "a live job's file, or one its control file names, listed as a leftover",
                l.Path());
    const fuzz::MemoryFiles::File* file = fs.Find(l.Path());
    fuzz::Check(file != nullptr, "a leftover that is not there", l.Path());
    if (l.kind == batch::LeftoverKind::kEmptyDataFile)
      fuzz::Check(file->bytes.empty(), "a data file with bytes listed as empty", l.Path());
    const bool young = file->lastWrite > kNow - batch::kEmptyDataMinAgeSeconds;
    const bool keep = !l.judged || (l.kind == batch::LeftoverKind::kEmptyDataFile && young);
    const batch::LeftoverOutcome outcome =
        batch::DeleteLeftover(l, fs, queue::RunMode::kDryRun, kNow);
    fuzz::Check(outcome.status == (keep ? batch::LeftoverStatus::kKept
                                        : batch::LeftoverStatus::kDeleted),
                "a leftover judged otherwise at once: " + outcome.text, l.Path());
  }
  return 0;
}
