#include "queue/safe_rename.h"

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
  MoveResult result;
  if (fileName.empty()) return result;
  if (!fs.PathExists(sourceFolder)) return {MoveOutcome::kNoSourceFolder, {}, {}, {}};
  if (!fs.PathExists(targetFolder)) return {MoveOutcome::kNoTargetFolder, {}, {}, {}};
  // Moving a file onto its own folder could only rename it away from the
  // other files of its job.
  if (fs.SameFolder(sourceFolder, targetFolder)) return {MoveOutcome::kSameFolder, {}, {}, {}};

  // The file the row names, as written; its lower-case name only when no
  // file is there as written. On a folder that tells letter case apart,
  // "J1.QDF" and "j1.qdf" are two jobs' files, and a move takes the one named.
  std::string base = BaseNameOf(fileName);
  const std::string extension = ExtensionOf(fileName);
  const std::string asWritten = sourceFolder + "\\" + fileName;
  result.from = fs.FileExists(asWritten) ? asWritten : sourceFolder + "\\" + base + extension;
  std::string targetPath;
  // A job already linked into the target folder is finished there: a second
  // name would send the message twice.
  if (!fs.OtherNameIn(result.from, targetFolder, targetPath)) {
    targetPath = targetFolder + "\\" + base + extension;
    for (long draws = 0; fs.FileExists(targetPath); ++draws) {
      if (draws == kMaxCollisionDraws) {
        result.outcome = MoveOutcome::kNoFreeName;
        return result;
      }
      base = AsciiLower(NewCollisionName());
      targetPath = targetFolder + "\\" + base + extension;
    }
  }
  result.to = targetPath;
  if (mode == RunMode::kDryRun) {
    // What the rename would meet; the existence test above sees no folder.
    if (!fs.PathExists(result.from)) {
      result.outcome = MoveOutcome::kGone;
    } else {
      result.outcome = fs.PathExists(targetPath) ? MoveOutcome::kFailed : MoveOutcome::kMoved;
    }
    return result;
  }
  int error = 0;
  if (fs.RenameNoReplace(result.from, targetPath, &error)) {
    result.outcome = MoveOutcome::kMoved;
    return result;
  }
  // Looked at only after the rename, which is the one step that counts.
  if (!fs.PathExists(result.from)) {
    result.outcome = MoveOutcome::kGone;
    return result;
  }
  result.outcome = MoveOutcome::kFailed;
  result.reason = platform::SystemErrorText(error);
  return result;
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
