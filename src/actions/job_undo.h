// Undo: moving back the jobs that one run moved (hold, release, error) or
// recycled (a delete with a recycle folder), from the journal's lines of
// that run. Never replaces a file, and never moves a file that is not the
// one the run moved.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "journal/journal.h"
#include "queue/safe_rename.h"

namespace sorvane::actions {

using journal::JournalEntry;
using journal::JournalFile;
using queue::RunMode;

// True for a line an undo can act on: action hold, release, error or
// recycle, outcome "done", "started" (a run killed before the job's
// outcome line: its planned `to`) or "failed: …" (a recycle that moved
// some files of the job before a step failed), at least one file with a
// `to`. Also action "delete" with such an outcome and a file with a `to`:
// a delete claims a job by renaming its files first (to "<data>.deleting"
// beside it, or into the recycle run folder), so a delete stopped after
// the claim left them there, and they go back as a recycle's do.
bool IsUndoable(const JournalEntry& entry);

// The undoable lines of `run` in `journal`, last first (an undo runs the
// run backwards): for each job of the run only its last line counts
// ("done" after "started" replaces it; a "started" line alone stays).
std::vector<JournalEntry> UndoableEntries(const std::vector<JournalEntry>& journal,
                                          const std::string& run);

// The newest run (by its lines' time) in `journal` by `user` on `machine`
// that has an undoable line and that no undo line (undoes) names yet; ""
// when there is none.
std::string LastUndoableRun(const std::vector<JournalEntry>& journal, const std::string& user,
                            const std::string& machine);

// Where an undo of one run may act, since any line of a shared journal
// may be forged: the run's queue folders (its folder names the browsed
// one, ROOT\Queue, ROOT\Queue\Wait or ROOT\Queue\Errors; all three of
// that ROOT count) and the run's folder in the recycle folder.
struct UndoScope {
  std::vector<std::string> queueFolders;  // the three, as the run wrote ROOT
  std::string recycleRunFolder;           // "" without a recycle folder
};

// The scope of a run on `runFolder`; nullopt when `runFolder` is none of
// the three browsed folders. `recycleRoot` is the [Delete] RecycleFolder
// setting ("" none).
std::optional<UndoScope> UndoScopeOf(const std::string& runFolder, const std::string& recycleRoot,
                                     const std::string& run);

// The first path among the files of `entry` with a `to` that the undo may
// not touch; "" when every one is in scope. A file's `from` must lie
// directly in a queue folder; its `to` in a queue folder for a move, in
// the recycle run folder for a recycle, in either for a delete's claim;
// each with a plain file name (IsPlainFileName). Folders compare ignoring
// ASCII letter case, as the server's file system does.
std::string PathOutsideScope(const JournalEntry& entry, const UndoScope& scope);

enum class UndoStatus {
  kMovedBack,     // every file is back (a dry run: would be)
  kGone,          // the file (for a recycle: every file) is no longer
                  // where the run left it
  kChangedSince,  // a file there is not the one moved: its size or last
                  // write differ from the journal's; nothing moved
  kFailed,        // something stayed: a name taken where a recycled file
                  // goes back, a rename refused
  kRefused,       // a path of the line lies outside the run's folders
                  // (UndoScope): nothing touched
};

struct UndoOutcome {
  UndoStatus status = UndoStatus::kFailed;
  std::string text;  // "moved back to PATH", "gone", "changed since",
                     // "failed: REASON" (a dry run: "would move back to PATH")
  std::vector<JournalFile> files;  // what moved back: from = where it was,
                                   // to = where it is now
};

// Moves back the files of one undoable line.
//  - A move: its data file, from `to` back into the folder of `from`,
//    under the name of `from` when that is free in any letter case, else
//    under a collision name as every move (SafeRename): never replacing.
//  - A recycle: its QIF, control and data files back to their `from`
//    paths exactly, the data file last (the job is listed again only when
//    whole). Every file is checked first (there, unchanged, its `from`
//    free); a name taken or a file gone (while others are there) stops the
//    undo of that job before anything moves. A file no longer at its `to`
//    but at its `from`, unchanged, is back already (a recycle stopped
//    before moving it, an undo stopped half way) and needs nothing. A
//    rename refused half way puts the files already moved back where the
//    run left them (`files` names any that could not be).
// A file whose size or last write (where the journal knows them) differ is
// kChangedSince. kDryRun moves nothing; `files` then says what would move.
// A line that is not IsUndoable is kFailed.
// A move whose file is no longer at its `to` but at its `from`, unchanged
// (sizes and last write known), is back already (an undo killed after the
// rename, before its line): kMovedBack, "back at PATH".
UndoOutcome UndoEntry(const JournalEntry& entry, platform::FileServices& fs,
                      RunMode mode = RunMode::kChange);

// UndoEntry for a line of the run `scope` belongs to: a line with a path
// outside it (PathOutsideScope) is kRefused, "refused: PATH is outside the
// run's folders", and nothing is touched.
UndoOutcome UndoEntryWithin(const JournalEntry& entry, const UndoScope& scope,
                            platform::FileServices& fs, RunMode mode = RunMode::kChange);

// For the undo's own journal lines: the files an undo of `entry` means to
// move (each one the run moved, from where the run left it back to where
// it was), for RunJournal::Begin ...
std::vector<JournalFile> PlannedUndoFiles(const JournalEntry& entry);
// ... and its outcome: "moved back", "gone", "changed since",
// "refused: REASON" or "failed: REASON" (the status without the path).
std::string OutcomeOfUndo(const UndoOutcome& outcome);

}  // namespace sorvane::actions
