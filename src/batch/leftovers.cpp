#include "batch/leftovers.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/ascii.h"
#include "platform/system_error.h"
#include "queue/messages_q.h"

namespace sorvane::batch {
namespace {

using platform::OpenedFile;
using platform::ReadCheck;
using queue::InFolder;
using queue::TargetQueue;

constexpr std::string_view kDataExtension = ".qdf";
constexpr std::string_view kControlExtension = ".qcf";
constexpr std::string_view kCollisionPrefix = "~col";
// One listing per folder gives both kinds; the extensions are checked after.
constexpr std::string_view kQueueFilePattern = "*.q?f";
constexpr TargetQueue kQueues[] = {TargetQueue::kQueue, TargetQueue::kWait, TargetQueue::kErrors};

bool IsHidden(std::string_view name) { return !name.empty() && name.front() == '.'; }

bool HasExtension(std::string_view name, std::string_view extension) {
  return name.size() > extension.size() && platform::EndsWithIgnoringCase(name, extension);
}

// The data file name of a control file: same base name, ".qdf".
std::string DataNameOf(std::string_view controlName) {
  std::string name(controlName.substr(0, controlName.size() - kControlExtension.size()));
  name += kDataExtension;
  return name;
}

// The name as Windows resolves it, letter case folded: trailing blanks and
// dots are dropped from a path's last component, so "A.QIF. " is "A.QIF".
std::string NameKey(std::string_view name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.remove_suffix(1);
  return platform::AsciiUpper(name);
}

// A QIF name from a control file (hostile text) that is safe to open and
// delete: a plain, visible name with no wildcard or device characters, that
// no data or control file can have.
bool IsQifFileName(const std::string& name) {
  if (!queue::IsPlainFileName(name) || IsHidden(name)) return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (std::string_view("<>\"|?*").find(c) != std::string_view::npos) return false;
  }
  const std::string key = NameKey(name);
  if (key.empty()) return false;
  return !platform::EndsWithIgnoringCase(key, kDataExtension) &&
         !platform::EndsWithIgnoringCase(key, kControlExtension);
}

// Answers whether to go on: asks the caller's callback through the listing
// pulse, and remembers a "stop" that the folder listings received.
class Stop {
 public:
  explicit Stop(const platform::KeepListing& keepGoing)
      : keepGoing_(keepGoing), forListing_([this] { return Ask(); }), pulse_(forListing_) {}
  Stop(const Stop&) = delete;
  Stop& operator=(const Stop&) = delete;

  const platform::KeepListing& ForListing() const { return forListing_; }
  bool Stopped() const { return stopped_; }
  // Asks the caller now, pulse or not: before each folder, so that a caller
  // that has stopped already is not kept waiting for a pulse.
  bool AskNow() { return Ask(); }
  // Cheap enough for every file.
  bool KeepGoing() {
    if (!stopped_ && !pulse_.KeepGoing()) stopped_ = true;
    return !stopped_;
  }

 private:
  bool Ask() {
    if (!stopped_ && keepGoing_ && !keepGoing_()) stopped_ = true;
    return !stopped_;
  }

  const platform::KeepListing& keepGoing_;
  const platform::KeepListing forListing_;
  platform::ListingPulse pulse_;
  bool stopped_ = false;
};

// The queue files of one folder, in listing order.
struct FolderFiles {
  std::string path;
  std::vector<std::string> data;
  std::vector<std::string> control;
};

enum class Listed { kOk, kMissing, kFailed, kStopped };

Listed ListQueueFiles(platform::FileServices& fs, FolderFiles& folder, Stop& stop) {
  if (!stop.AskNow()) return Listed::kStopped;
  std::vector<platform::DirEntry> entries;
  const bool listed = fs.List(folder.path, kQueueFilePattern, entries, stop.ForListing());
  if (stop.Stopped()) return Listed::kStopped;
  if (!listed) return fs.PathExists(folder.path) ? Listed::kFailed : Listed::kMissing;
  for (platform::DirEntry& e : entries) {
    if (e.kind == platform::EntryKind::kFolder) continue;
    if (HasExtension(e.name, kDataExtension)) {
      folder.data.push_back(std::move(e.name));
    } else if (HasExtension(e.name, kControlExtension)) {
      folder.control.push_back(std::move(e.name));
    }
  }
  return Listed::kOk;
}

// The QIF name the job's reader takes: the first "DI: " line from line 2 on.
std::optional<std::string> JobQifName(platform::LineReader& reader) {
  std::string line;
  if (reader.ReadLine(line) != platform::LineReader::Status::kLine) return std::nullopt;
  while (reader.ReadLine(line) == platform::LineReader::Status::kLine) {
    const std::optional<std::string_view> name = queue::QifNameOfLine(line);
    if (name) return std::string(*name);
  }
  return std::nullopt;
}

// Adds to `keys` the name of every "DI: " line of the control file at
// `path`, line 1 included: a live job keeps any file it may name. False
// when the file is there but could not be read to its end.
bool AddNamedQifs(platform::FileServices& fs, const std::string& path,
                  std::unordered_set<std::string>& keys) {
  OpenedFile f = fs.OpenForReading(path, ReadCheck::kLinesOnly);
  if (f.state == OpenedFile::State::kAbsent) return true;  // gone: names nothing now
  if (!f.reader) return false;
  std::string line;
  platform::LineReader::Status status;
  while ((status = f.reader->ReadLine(line)) == platform::LineReader::Status::kLine) {
    const std::optional<std::string_view> name = queue::QifNameOfLine(line);
    if (name) keys.insert(NameKey(*name));
  }
  return status == platform::LineReader::Status::kEnd;
}

Leftover MakeLeftover(LeftoverKind kind, const FolderFiles& folder, std::string name,
                      const OpenedFile& facts, const queue::JobFolders& root) {
  Leftover l;
  l.kind = kind;
  l.folder = folder.path;
  l.name = std::move(name);
  l.size = facts.size;
  l.lastWrite = facts.lastWrite;
  l.lastWriteKnown = facts.lastWriteKnown;
  l.queue = root;
  return l;
}

// The leftovers of one folder, given every data file name of the three
// folders (keys); unsorted.
class FolderJudge {
 public:
  FolderJudge(platform::FileServices& fs, const queue::JobFolders& root, const FolderFiles& folder,
              const std::unordered_set<std::string>& dataKeys, Stop& stop)
      : fs_(fs), root_(root), folder_(folder), dataKeys_(dataKeys), stop_(stop) {}

  // False when stopped.
  bool Judge(std::vector<Leftover>& found) {
    for (const std::string& name : folder_.control) {
      if (!stop_.KeepGoing()) return false;
      JudgeControlFile(name, found);
    }
    for (const std::string& name : folder_.data) {
      if (!stop_.KeepGoing()) return false;
      JudgeDataFile(name, found);
    }
    return JudgeQifFiles(found);
  }

 private:
  struct QifCandidate {
    std::string name;
    std::string controlName;
  };

  void JudgeControlFile(const std::string& name, std::vector<Leftover>& found) {
    if (IsHidden(name) || !queue::IsPlainFileName(name)) return;
    const std::string dataName = DataNameOf(name);
    // A job whose data file a delete claimed and did not finish is live
    // too: an undo of that delete gives it back whole only with these.
    if (dataKeys_.count(NameKey(dataName)) > 0 ||
        fs_.PathExists(queue::ClaimPathOf(InFolder(folder_.path, dataName)))) {
      liveControls_.push_back(&name);
      return;
    }
    OpenedFile f = fs_.OpenForReading(InFolder(folder_.path, name), ReadCheck::kSizeAndKind);
    if (f.state == OpenedFile::State::kAbsent) return;  // gone since the listing, or a folder
    found.push_back(MakeLeftover(LeftoverKind::kControlFile, folder_, name, f, root_));
    if (!f.reader) return;  // unreadable: the QIF file it names stays unknown
    std::optional<std::string> qif = JobQifName(*f.reader);
    f.reader.reset();
    if (!qif || !IsQifFileName(*qif)) return;
    // Two leftover control files naming one QIF file list it once.
    if (!qifKeys_.insert(NameKey(*qif)).second) return;
    qifs_.push_back({std::move(*qif), name});
  }

  void JudgeDataFile(const std::string& name, std::vector<Leftover>& found) {
    if (IsHidden(name) || !queue::IsPlainFileName(name)) return;
    const std::string path = InFolder(folder_.path, name);
    // A plain size look-up first: only the empty ones are opened for their time.
    platform::PathFacts facts;
    if (!fs_.StatPath(path, facts) || facts.folder || facts.size != 0) return;
    const OpenedFile f = fs_.OpenForReading(path, ReadCheck::kSizeAndKind);
    if (f.state == OpenedFile::State::kAbsent || f.size != 0) return;
    found.push_back(MakeLeftover(LeftoverKind::kEmptyDataFile, folder_, name, f, root_));
  }

  // False when stopped.
  bool JudgeQifFiles(std::vector<Leftover>& found) {
    if (qifs_.empty()) return true;
    std::unordered_set<std::string> named;
    for (const std::string* control : liveControls_) {
      if (!stop_.KeepGoing()) return false;
      // A live control file that cannot be read may name any of them.
      if (!AddNamedQifs(fs_, InFolder(folder_.path, *control), named)) return true;
    }
    for (QifCandidate& q : qifs_) {
      if (!stop_.KeepGoing()) return false;
      if (named.count(NameKey(q.name)) > 0) continue;
      OpenedFile f = fs_.OpenForReading(InFolder(folder_.path, q.name), ReadCheck::kSizeAndKind);
      if (f.state == OpenedFile::State::kAbsent) continue;
      f.reader.reset();
      found.push_back(MakeLeftover(LeftoverKind::kQifFile, folder_, std::move(q.name), f, root_));
      found.back().controlName = std::move(q.controlName);
    }
    return true;
  }

  platform::FileServices& fs_;
  const queue::JobFolders& root_;
  const FolderFiles& folder_;
  const std::unordered_set<std::string>& dataKeys_;
  Stop& stop_;
  std::vector<const std::string*> liveControls_;
  std::vector<QifCandidate> qifs_;
  std::unordered_set<std::string> qifKeys_;
};

void SortInListingOrder(std::vector<Leftover>& items) {
  std::sort(items.begin(), items.end(), [](const Leftover& a, const Leftover& b) {
    const int c = platform::CompareFolded(a.name, b.name);
    return c != 0 ? c < 0 : a.name < b.name;
  });
}

bool Failed(LeftoverList& out, std::string unlistedFolder = {}) {
  out = LeftoverList{};
  out.unlistedFolder = std::move(unlistedFolder);
  return false;
}

// ---- Delete ----------------------------------------------------------------------

LeftoverOutcome Kept(const std::string& why) { return {LeftoverStatus::kKept, "kept: " + why}; }
LeftoverOutcome Refused(const std::string& why) {
  return {LeftoverStatus::kRefused, "refused: " + why};
}
LeftoverOutcome Gone() { return {LeftoverStatus::kGone, "gone"}; }

// The folder of the three that holds `dataName` (any letter case), or "".
std::string FolderHolding(const queue::JobFolders& root, const std::string& dataName,
                          platform::FileServices& fs) {
  for (const TargetQueue q : kQueues) {
    const std::string folder = queue::TargetFolderOf(root, q);
    if (fs.PathExists(InFolder(folder, dataName))) return folder;
  }
  return {};
}

// Why the control file `controlName` of `l`'s folder is no leftover now;
// "" when it still is.
std::string WhyControlKept(const Leftover& l, const std::string& controlName,
                           platform::FileServices& fs) {
  const std::string dataName = DataNameOf(controlName);
  const std::string holder = FolderHolding(l.queue, dataName, fs);
  if (!holder.empty()) return "its data file is in " + holder;
  // A delete cut short after claiming the job: its journal names the
  // claim, and an undo gives the job back whole only with this file.
  const std::string claim = queue::ClaimPathOf(InFolder(l.folder, dataName));
  if (fs.PathExists(claim)) return "its data file is claimed by a delete: " + claim;
  return {};
}

std::string WhyQifKept(const Leftover& l, platform::FileServices& fs) {
  const std::string& control = l.controlName;
  if (!queue::IsPlainFileName(control) || !HasExtension(control, kControlExtension))
    return "no control file named it";
  if (!fs.PathExists(InFolder(l.folder, control))) return {};
  const std::string why = WhyControlKept(l, control, fs);
  return why.empty() ? std::string() : "its control file " + control + " is live: " + why;
}

std::string WhyEmptyDataKept(const Leftover& l, platform::FileServices& fs,
                             std::int64_t nowSeconds) {
  OpenedFile f = fs.OpenForReading(l.Path(), ReadCheck::kSizeAndKind);
  f.reader.reset();  // closed before any delete
  if (f.state != OpenedFile::State::kOpen) return "it cannot be read, so its age is unknown";
  if (f.size != 0) return "it is no longer empty";
  if (!f.lastWriteKnown) return "its last write is unknown";
  // Compared this way round so that no time stamp can overflow the sum.
  if (f.lastWrite > nowSeconds - kEmptyDataMinAgeSeconds)
    return "written less than 10 minutes ago";
  return {};
}

std::string WhyKept(const Leftover& l, platform::FileServices& fs, std::int64_t nowSeconds) {
  if (!l.judged && l.kind != LeftoverKind::kEmptyDataFile)
    return "a data file under a collision name may be its job's";
  switch (l.kind) {
    case LeftoverKind::kControlFile: return WhyControlKept(l, l.name, fs);
    case LeftoverKind::kQifFile: return WhyQifKept(l, fs);
    case LeftoverKind::kEmptyDataFile: return WhyEmptyDataKept(l, fs, nowSeconds);
  }
  return "unknown kind";
}

// The name's own kind, whatever the leftover says: a control file ends in
// ".qcf", an empty data file in ".qdf", a QIF file in neither.
bool NameFitsKind(const Leftover& l) {
  switch (l.kind) {
    case LeftoverKind::kControlFile: return HasExtension(l.name, kControlExtension);
    case LeftoverKind::kQifFile: return IsQifFileName(l.name);
    case LeftoverKind::kEmptyDataFile: return HasExtension(l.name, kDataExtension);
  }
  return false;
}

}  // namespace

std::string_view NameOf(LeftoverKind kind) {
  switch (kind) {
    case LeftoverKind::kControlFile: return "control file";
    case LeftoverKind::kQifFile: return "QIF file";
    case LeftoverKind::kEmptyDataFile: return "empty data file";
  }
  return "";
}

std::string Leftover::Path() const { return InFolder(folder, name); }

bool ListLeftovers(const queue::JobFolders& root, platform::FileServices& fs, LeftoverList& out,
                   const platform::KeepListing& keepGoing) {
  out = LeftoverList{};
  Stop stop(keepGoing);
  std::array<FolderFiles, std::size(kQueues)> folders;
  std::array<bool, std::size(kQueues)> present{};
  for (std::size_t i = 0; i < folders.size(); ++i) {
    folders[i].path = queue::TargetFolderOf(root, kQueues[i]);
    const Listed listed = ListQueueFiles(fs, folders[i], stop);
    if (listed == Listed::kStopped) return Failed(out);
    // The queue itself must be there; Wait and Errors may not be.
    if (listed == Listed::kFailed || (listed == Listed::kMissing && i == 0))
      return Failed(out, folders[i].path);
    present[i] = listed == Listed::kOk;
  }

  std::unordered_set<std::string> dataKeys;
  for (const FolderFiles& folder : folders) {
    for (const std::string& name : folder.data) {
      dataKeys.insert(NameKey(name));
      if (platform::StartsWithIgnoringCase(name, kCollisionPrefix))
        out.collisionDataFiles.push_back(InFolder(folder.path, name));
    }
  }

  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (!present[i]) continue;
    if (!stop.AskNow()) return Failed(out);
    std::vector<Leftover> found;
    if (!FolderJudge(fs, root, folders[i], dataKeys, stop).Judge(found)) return Failed(out);
    SortInListingOrder(found);
    std::move(found.begin(), found.end(), std::back_inserter(out.items));
  }
  if (!out.ControlFilesJudged()) {
    for (Leftover& l : out.items) l.judged = l.kind == LeftoverKind::kEmptyDataFile;
  }
  return true;
}

LeftoverOutcome DeleteLeftover(const Leftover& leftover, platform::FileServices& fs,
                               queue::RunMode mode, std::int64_t nowSeconds) {
  if (!queue::IsPlainFileName(leftover.name) || IsHidden(leftover.name))
    return Refused("a name that could reach outside its folder");
  if (!NameFitsKind(leftover))
    return Refused("no " + std::string(NameOf(leftover.kind)) + " name");
  const std::string path = leftover.Path();
  platform::PathFacts facts;
  if (!fs.StatPath(path, facts)) return Gone();
  if (facts.folder) return Kept("a folder");
  const std::string why = WhyKept(leftover, fs, nowSeconds);
  if (!why.empty()) return Kept(why);
  if (mode == queue::RunMode::kDryRun) return {LeftoverStatus::kDeleted, "would delete"};
  int error = 0;
  if (fs.DeleteOneFile(path, &error)) return {LeftoverStatus::kDeleted, "deleted"};
  if (!fs.PathExists(path)) return Gone();
  // The system's words when it gave a reason, so that the report says why.
  const std::string reason = platform::SystemErrorText(error);
  return {LeftoverStatus::kFailed,
          "failed: " + (reason.empty() ? std::string("still there after the delete") : reason)};
}

LeftoverOutcome DeleteLeftover(const Leftover& leftover, platform::FileServices& fs,
                               queue::RunMode mode) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return DeleteLeftover(leftover, fs, mode,
                        std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace sorvane::batch
