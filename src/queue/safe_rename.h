// Moving one file between queue folders without ever replacing a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
                    // folder of the target name, a file that appeared meanwhile
};

struct MoveResult {
  MoveOutcome outcome = MoveOutcome::kNotAFileName;
  std::string from;  // the path moved (or tried), once the folders checked out
  std::string to;    // the path it arrives at (or would), once a free name was found
  std::string reason;  // kFailed: why the rename was refused, in the system's
                       // words ("Permission denied"); "" when the system gave
                       // none (a dry run, a file system that tells no code)
};

// Moves sourceFolder\fileName into targetFolder under its lower-case name, or
// under "~col" + 4 characters + its lower-case extension when that name is
// taken there. A file that already has a name in targetFolder (a move by
// link that stopped before it removed the old name) is not moved a second
// time: the move is finished under that name, which becomes `to`. The file moved is sourceFolder\fileName as written when a
// file is there, else the one of its lower-case name. Does nothing when the
// name is empty, when either folder does not exist, or when both folders are
// the same folder. Never replaces a file: a rename that would fails and the
// file stays where it was; no other name is tried after a failed rename.
// Gives up, moving nothing, when 36^4 drawn collision names in a row are all
// taken. Runs on one thread at a time (the collision names come from one
// process-wide generator).
//
// kDryRun takes the same steps, drawing collision names as a move would (so
// a dry run in a fresh process names what a move in another fresh process
// would), but renames nothing: kGone when nothing is at the source path,
// kFailed when something (a folder) holds the target path, else kMoved.
MoveResult SafeRename(const std::string& sourceFolder, const std::string& targetFolder,
                      const std::string& fileName, platform::FileServices& fs,
                      RunMode mode = RunMode::kChange);

// SafeRename with the outcome dropped: the window reports nothing.
void MySafeRename(const std::string& sourceFolder, const std::string& targetFolder,
                  const std::string& fileName, platform::FileServices& fs);
void MySafeRename(const std::string& sourceFolder, const std::string& targetFolder,
                  const std::string& fileName);  // real file system

}  // namespace sorvane::queue
