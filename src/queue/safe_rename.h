// Moving one file between queue folders without ever replacing a file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/file_services.h"

namespace sorvane::queue {

// Part before the first ".", lower case; the whole name lower case without ".".
std::string BaseNameOf(std::string_view fileName);
// Part from the first "." to the end, "." included, lower case; "" without ".".
std::string ExtensionOf(std::string_view fileName);

// The process-wide collision-name generator. Fixed seed: the same sequence on
// every run and every platform. NextUniform is in [0, 1).
class CollisionRandom {
 public:
  static CollisionRandom& Instance();
  double NextUniform();
  void ResetForTests();  // back to the fixed start state
 private:
  std::uint64_t state_ = kSeed;
  static constexpr std::uint64_t kSeed = 0x536f7276616e6531ULL;
};

// "~COL" followed by four characters of "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890",
// each at position floor(r * 36) of the next r from CollisionRandom.
std::string NewCollisionName();

// Whether an operation on a job changes files or only works out what it
// would do (a dry run).
enum class RunMode { kChange, kDryRun };

// What one move of a job's data file came to.
enum class MoveOutcome {
  kMoved,           // the file is at `to` now (a dry run: would be)
  kNotAFileName,    // empty, or a name that could reach outside its folder
  kNoSourceFolder,  // the folder the file is in does not exist
  kNoTargetFolder,  // the folder it goes to does not exist
  kSameFolder,      // it is in the target folder already and stays, unrenamed
  kNoFreeName,      // every collision name is taken in the target folder
  kGone,            // no file of that name in the source folder
  kFailed,          // the rename was refused and the file stayed: in use, a
                    // folder of the target name, every name tried taken meanwhile
};

struct MoveResult {
  MoveOutcome outcome = MoveOutcome::kNotAFileName;
  std::string from;  // the path moved (or tried), once the folders checked out
  std::string to;    // the path it arrives at (or would), once a free name was found
  std::string reason;  // kFailed: why the rename was refused, in the system's
                       // words ("Permission denied"); "" when the system gave
                       // none (a dry run, a file system that tells no code)
};

// Renames of one file refused as "name taken" before a move gives up: a
// folder that refuses every name would otherwise keep it renaming.
inline constexpr int kMaxRefusedRenames = 100;

// Moves sourceFolder\fileName into targetFolder under its lower-case name, or
// under "~col" + 4 characters + its lower-case extension when that name is
// taken there in any letter case. A file that already has a name in
// targetFolder (a move by link that stopped before it removed the old
// name) is not moved a second time: the move is finished under that name,
// which becomes `to`. The file moved is sourceFolder\fileName as written
// when a file is there, else the one of its lower-case name. Does nothing
// when the name is empty, when either folder does not exist, or when both
// folders are the same folder. Never replaces a file: a rename refused
// because a file took the name meanwhile (the server writes at any time)
// draws a fresh collision name and tries again, kMaxRefusedRenames times at
// most (then kFailed); a rename refused for any other reason, a folder of
// the target name among them, fails and the file stays where it was. Gives up, moving nothing, when 36^4 drawn
// collision names in a row are all taken. Runs on
// one thread at a time (the collision names come from one process-wide
// generator).
//
// kDryRun takes the same steps, drawing collision names as a move would (so
// a dry run in a fresh process names what a move in another fresh process
// would), but renames nothing: kGone when nothing is at the source path,
// kFailed when something (a folder) holds the target path, else kMoved.
MoveResult SafeRename(const std::string& sourceFolder, const std::string& targetFolder,
                      const std::string& fileName, platform::FileServices& fs,
                      RunMode mode = RunMode::kChange);

// SafeRename for many files of one source folder into one target folder:
// the folders are checked once, when it is made, and the names taken in
// the target folder are listed once, at the first move, then kept up to
// date by its own moves. A name that others create in the target folder
// later is still never replaced (the rename refuses it and a fresh name is
// drawn); in other letters it is seen by the rename on a file system that
// ignores letter case, and in capitals (the server's) on any. Each Move
// answers as SafeRename would; the usual one, of a file there as written
// with a single name, costs one look at it and the rename
// (FileServices::QuickRename). A dry run adds nothing to the names taken:
// each file is judged against the folder as listed. Same thread rule as
// SafeRename.
class SafeRenamer {
 public:
  SafeRenamer(std::string sourceFolder, std::string targetFolder, platform::FileServices& fs,
              RunMode mode = RunMode::kChange);

  MoveResult Move(const std::string& fileName);

  // Called in a change run just before each rename with the two paths it
  // is about to use; false stops the move there, the file unmoved
  // (kFailed, `why` as the reason). A journal uses it to record the path a
  // file really goes to (a collision name) before the file can be there.
  using BeforeRename =
      std::function<bool(const std::string& from, const std::string& to, std::string& why)>;
  void SetBeforeRename(BeforeRename hook) { beforeRename_ = std::move(hook); }

 private:
  enum class Names { kAskEachTime, kListOnce };
  SafeRenamer(std::string sourceFolder, std::string targetFolder, platform::FileServices& fs,
              RunMode mode, Names names);
  friend MoveResult SafeRename(const std::string&, const std::string&, const std::string&,
                               platform::FileServices&, RunMode);

  bool Taken(const std::string& lowerName);
  void ListTargetOnce();
  bool QuickMove(const std::string& fileName, MoveResult& result);

  std::string source_, target_;
  platform::FileServices& fs_;
  RunMode mode_;
  Names names_;
  MoveOutcome folders_ = MoveOutcome::kMoved;  // kMoved: both folders check out
  bool listed_ = false;
  std::unordered_set<std::string> taken_;  // lower-case names in the target folder
  BeforeRename beforeRename_;
};

// SafeRename with the outcome dropped: the window reports nothing.
void MySafeRename(const std::string& sourceFolder, const std::string& targetFolder,
                  const std::string& fileName, platform::FileServices& fs);
void MySafeRename(const std::string& sourceFolder, const std::string& targetFolder,
                  const std::string& fileName);  // real file system

}  // namespace sorvane::queue
