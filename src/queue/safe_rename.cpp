#include "queue/safe_rename.h"

#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/system_error.h"
#include "queue/split_mix.h"

namespace sorvane::queue {
namespace {

using platform::AsciiLower;

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

// As many draws as there are collision names: a folder that answers "taken"
// to all of them will not free one, so the file stays where it is rather
// than the window hanging.
constexpr long kMaxCollisionDraws = 36L * 36 * 36 * 36;

}  // namespace

std::string BaseNameOf(std::string_view fileName) {
  return AsciiLower(fileName.substr(0, fileName.find('.')));
}

std::string ExtensionOf(std::string_view fileName) {
  const std::size_t dot = fileName.find('.');
  if (dot == std::string_view::npos) return {};
  return AsciiLower(fileName.substr(dot));
}

CollisionRandom& CollisionRandom::Instance() {
  static CollisionRandom instance;
  return instance;
}

// splitmix64, then the top 53 bits as a fraction: exact in a double, so the
// sequence is the same with every compiler and library.
double CollisionRandom::NextUniform() {
  return static_cast<double>(SplitMix64(state_) >> 11) * 0x1.0p-53;
}

void CollisionRandom::ResetForTests() { state_ = kSeed; }

std::string NewCollisionName() {
  std::string name = "~COL";
  CollisionRandom& random = CollisionRandom::Instance();
  for (int i = 0; i < 4; ++i) {
    std::size_t index = static_cast<std::size_t>(random.NextUniform() * 36.0);
    if (index >= kAlphabet.size()) index = kAlphabet.size() - 1;
    name += kAlphabet[index];
  }
  return name;
}

MoveResult SafeRename(const std::string& sourceFolder, const std::string& targetFolder,
                      const std::string& fileName, platform::FileServices& fs, RunMode mode) {
  if (fileName.empty()) return {};
  return SafeRenamer(sourceFolder, targetFolder, fs, mode, SafeRenamer::Names::kAskEachTime)
      .Move(fileName);
}

SafeRenamer::SafeRenamer(std::string sourceFolder, std::string targetFolder,
                         platform::FileServices& fs, RunMode mode)
    : SafeRenamer(std::move(sourceFolder), std::move(targetFolder), fs, mode, Names::kListOnce) {}

SafeRenamer::SafeRenamer(std::string sourceFolder, std::string targetFolder,
                         platform::FileServices& fs, RunMode mode, Names names)
    : source_(std::move(sourceFolder)),
      target_(std::move(targetFolder)),
      fs_(fs),
      mode_(mode),
      names_(names) {
  if (!fs_.PathExists(source_)) {
    folders_ = MoveOutcome::kNoSourceFolder;
  } else if (!fs_.PathExists(target_)) {
    folders_ = MoveOutcome::kNoTargetFolder;
  } else if (fs_.SameFolder(source_, target_)) {
    // Moving a file onto its own folder could only rename it away from the
    // other files of its job.
    folders_ = MoveOutcome::kSameFolder;
  }
}

void SafeRenamer::ListTargetOnce() {
  if (listed_) return;
  listed_ = true;
  std::vector<platform::DirEntry> entries;
  fs_.List(target_, "*", entries);
  taken_.reserve(entries.size() * 2 + 16);
  // A folder is left out: its name blocks the move rather than giving it
  // another name, as for a single move.
  for (const platform::DirEntry& e : entries)
    if (e.kind != platform::EntryKind::kFolder) taken_.insert(AsciiLower(e.name));
}

// `lowerName` is in lower case, as every name a move gives is.
bool SafeRenamer::Taken(const std::string& lowerName) {
  if (taken_.count(lowerName) != 0) return true;
  if (names_ == Names::kListOnce) return false;
  // One file: its name is looked up in every letter case.
  return fs_.FileExists(target_ + "\\" + lowerName);
}

// The usual move of a run, of a file there as written with no other name,
// under its lower-case name when the run's names have it free: one look at
// the file, then the rename (FileServices::QuickRename). True when the move is over (moved,
// or stopped before the rename); false when nothing was done and the
// careful way below must find out what to do.
bool SafeRenamer::QuickMove(const std::string& fileName, MoveResult& result) {
  const std::string name = BaseNameOf(fileName) + ExtensionOf(fileName);
  if (Taken(name)) return false;
  result.from = source_ + "\\" + fileName;
  result.to = target_ + "\\" + name;
  if (beforeRename_ && !beforeRename_(result.from, result.to, result.reason)) {
    result.outcome = MoveOutcome::kFailed;
    return true;
  }
  if (!fs_.QuickRename(result.from, result.to)) {
    result = {};
    return false;
  }
  taken_.insert(name);
  result.outcome = MoveOutcome::kMoved;
  return true;
}

MoveResult SafeRenamer::Move(const std::string& fileName) {
  MoveResult result;
  if (fileName.empty()) return result;
  if (folders_ != MoveOutcome::kMoved) {
    result.outcome = folders_;
    return result;
  }
  if (names_ == Names::kListOnce) ListTargetOnce();
  if (mode_ == RunMode::kChange && names_ == Names::kListOnce && QuickMove(fileName, result))
    return result;

  // The file the row names, as written; its lower-case name only when no
  // file is there as written. On a folder that tells letter case apart,
  // "J1.QDF" and "j1.qdf" are two jobs' files, and a move takes the one named.
  std::string base = BaseNameOf(fileName);
  const std::string extension = ExtensionOf(fileName);
  const std::string asWritten = source_ + "\\" + fileName;
  result.from = fs_.FileExists(asWritten) ? asWritten : source_ + "\\" + base + extension;
  // A job already linked into the target folder is finished there: a second
  // name would send the message twice.
  std::string linked;
  const bool finishing = fs_.OtherNameIn(result.from, target_, linked);
  std::string name = base + extension;
  for (int refused = 0;; ++refused) {
    if (!finishing) {
      for (long draws = 0; Taken(name); ++draws) {
        if (draws == kMaxCollisionDraws) {
          result.outcome = MoveOutcome::kNoFreeName;
          return result;
        }
        name = AsciiLower(NewCollisionName()) + extension;
      }
    }
    result.to = finishing ? linked : target_ + "\\" + name;
    if (mode_ == RunMode::kDryRun) {
      // What the rename would meet; the existence test above sees no folder.
      if (!fs_.PathExists(result.from)) {
        result.outcome = MoveOutcome::kGone;
      } else {
        result.outcome = fs_.PathExists(result.to) ? MoveOutcome::kFailed : MoveOutcome::kMoved;
      }
      return result;
    }
    if (beforeRename_ && !beforeRename_(result.from, result.to, result.reason)) {
      result.outcome = MoveOutcome::kFailed;
      return result;
    }
    int error = 0;
    if (fs_.RenameNoReplace(result.from, result.to, &error)) {
      if (!finishing) taken_.insert(name);
      result.outcome = MoveOutcome::kMoved;
      return result;
    }
    // Looked at only after the rename, which is the one step that counts.
    if (!fs_.PathExists(result.from)) {
      result.outcome = MoveOutcome::kGone;
      return result;
    }
    // A file took the name since it was looked up: another name, never the
    // file there. A folder of that name blocks the move, as it does when
    // there from the start.
    if (!platform::IsNameTakenError(error) || finishing || refused + 1 >= kMaxRefusedRenames ||
        !fs_.FileExists(result.to)) {
      result.outcome = MoveOutcome::kFailed;
      result.reason = platform::SystemErrorText(error);
      return result;
    }
    taken_.insert(name);
  }
}

void MySafeRename(const std::string& sourceFolder, const std::string& targetFolder,
                  const std::string& fileName, platform::FileServices& fs) {
  SafeRename(sourceFolder, targetFolder, fileName, fs);
}

void MySafeRename(const std::string& sourceFolder, const std::string& targetFolder,
                  const std::string& fileName) {
  MySafeRename(sourceFolder, targetFolder, fileName, platform::RealFileServices());
}

}  // namespace sorvane::queue
