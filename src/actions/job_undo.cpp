#include "actions/job_undo.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <utility>

#include "platform/ascii.h"
#include "platform/system_error.h"
#include "queue/job_ops.h"
#include "queue/job_recycle.h"

namespace sorvane::actions {

namespace {

bool IsUndoableAction(const std::string& action) {
  return action == "hold" || action == "release" || action == "error" || action == "recycle" ||
         action == "delete";
}

bool IsMoveAction(const std::string& action) {
  return action == "hold" || action == "release" || action == "error";
}

std::string WithoutTrailingSlash(std::string path) {
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// The folder part of `path` and its name, when the name is a plain one.
bool SplitPlain(const std::string& path, std::string& folder) {
  if (!queue::IsPlainFileName(queue::FileNameOf(path))) return false;
  folder = WithoutTrailingSlash(queue::FolderPartOf(path));
  return true;
}

bool InFolders(const std::string& path, const std::vector<std::string>& folders) {
  std::string folder;
  if (!SplitPlain(path, folder)) return false;
  for (const std::string& f : folders)
    if (platform::EqualsIgnoringCase(folder, f)) return true;
  return false;
}

// A job of a run: its folder and data file name.
using JobKey = std::pair<std::string, std::string>;

// The index of each job's last line among the lines of `run`, in journal
// order.
std::vector<std::size_t> LastLinesOf(const std::vector<JournalEntry>& journal,
                                     const std::string& run) {
  std::map<JobKey, std::size_t> last;
  for (std::size_t i = 0; i < journal.size(); ++i)
    if (journal[i].run == run) last[{journal[i].folder, journal[i].job}] = i;
  std::vector<std::size_t> indexes;
  indexes.reserve(last.size());
  for (const auto& [key, index] : last) indexes.push_back(index);
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}


// What is at a journal file's `to` (or `from`) now, against what the
// journal says was moved.
enum class Found { kNothing, kSame, kOther };

Found Look(const std::string& path, const JournalFile& file, platform::FileServices& fs) {
  platform::PathFacts facts;
  if (!fs.StatPath(path, facts)) return Found::kNothing;
  if (facts.folder) return Found::kOther;
  if (file.size >= 0 && static_cast<std::int64_t>(facts.size) != file.size) return Found::kOther;
  // A last write the journal knows and the file system no longer tells
  // cannot be shown to be the same.
  if (file.lastWrite >= 0 && (!facts.lastWriteKnown || facts.lastWrite != file.lastWrite))
    return Found::kOther;
  return Found::kSame;
}

UndoOutcome Outcome(UndoStatus status, std::string text) {
  UndoOutcome outcome;
  outcome.status = status;
  outcome.text = std::move(text);
  return outcome;
}

std::string MovedBackText(const std::string& path, RunMode mode) {
  return (mode == RunMode::kDryRun ? "would move back to " : "moved back to ") + path;
}

// The moved file of a move line: its data file, else its first file with a `to`.
const JournalFile* MovedFile(const JournalEntry& entry) {
  const JournalFile* first = nullptr;
  for (const JournalFile& f : entry.files) {
    if (f.to.empty()) continue;
    if (f.role == "data") return &f;
    if (first == nullptr) first = &f;
  }
  return first;
}

// A move: the data file back under its old name when free, else under a
// collision name.
UndoOutcome UndoMove(const JournalFile& file, platform::FileServices& fs, RunMode mode) {
  switch (Look(file.to, file, fs)) {
    case Found::kNothing:
      // Back already (an undo killed between its rename and its line):
      // only a file the journal knows the facts of is taken for it.
      if (file.size >= 0 && file.lastWrite >= 0 && Look(file.from, file, fs) == Found::kSame)
        return Outcome(UndoStatus::kMovedBack, "back at " + file.from);
      return Outcome(UndoStatus::kGone, "gone");
    case Found::kOther:
      return Outcome(UndoStatus::kChangedSince, "changed since");
    case Found::kSame:
      break;
  }
  JournalFile back = file;
  back.from = file.to;
  // Its old name in any letter case counts as taken: the server's folder
  // ignores case.
  if (!fs.PathExists(file.from)) {
    int error = 0;
    if (mode == RunMode::kDryRun || fs.RenameNoReplace(file.to, file.from, &error)) {
      back.to = file.from;
      UndoOutcome outcome = Outcome(UndoStatus::kMovedBack, MovedBackText(file.from, mode));
      outcome.files.push_back(back);
      return outcome;
    }
    if (!platform::IsNameTakenError(error)) {
      if (!fs.PathExists(file.to)) return Outcome(UndoStatus::kGone, "gone");
      return Outcome(UndoStatus::kFailed, "failed: " + platform::SystemErrorText(error));
    }
    // Taken meanwhile: a collision name, as any move.
  }
  const queue::MoveResult moved =
      SafeRename(queue::FolderPartOf(file.to), queue::FolderPartOf(file.from), queue::FileNameOf(file.to), fs, mode);
  switch (moved.outcome) {
    case queue::MoveOutcome::kMoved: {
      back.to = moved.to;
      UndoOutcome outcome = Outcome(UndoStatus::kMovedBack, MovedBackText(moved.to, mode));
      outcome.files.push_back(back);
      return outcome;
    }
    case queue::MoveOutcome::kGone:
      return Outcome(UndoStatus::kGone, "gone");
    case queue::MoveOutcome::kNoTargetFolder:
      return Outcome(UndoStatus::kFailed, "failed: " + queue::FolderPartOf(file.from) + " is missing");
    case queue::MoveOutcome::kNoFreeName:
      return Outcome(UndoStatus::kFailed, "failed: no free name");
    default:
      break;
  }
  return Outcome(UndoStatus::kFailed,
                 "failed: " + (moved.reason.empty() ? std::string("not moved") : moved.reason));
}

// The order a recycled job comes back in: the data file last, so that the
// job is listed only when whole.
int RestoreRank(const JournalFile& f) {
  if (f.role == "qif") return 0;
  if (f.role == "control") return 1;
  if (f.role == "data") return 3;
  return 2;
}

// Moves the files an undo brought back into the queue folder back to where
// the run left them, last first, so that a recycled job is not left half
// restored; what could not be moved back stays in `restored`.
void PutBack(std::vector<JournalFile>& restored, platform::FileServices& fs) {
  while (!restored.empty()) {
    const JournalFile& f = restored.back();
    if (!fs.RenameNoReplace(f.to, f.from)) return;
    restored.pop_back();
  }
}

// A recycle: every file checked before any moves; each back to its `from`
// exactly. A file already at its `from` unchanged (a recycle stopped before
// it moved, an undo stopped half way) needs nothing.
UndoOutcome UndoRecycle(const JournalEntry& entry, platform::FileServices& fs, RunMode mode) {
  std::vector<const JournalFile*> toMove;
  std::size_t moved = 0, missing = 0;
  std::string missingPath;
  const JournalFile* data = nullptr;
  for (const JournalFile& f : entry.files) {
    if (f.to.empty()) continue;
    ++moved;
    if (f.role == "data") data = &f;
    const Found atTo = Look(f.to, f, fs);
    if (atTo == Found::kOther) return Outcome(UndoStatus::kChangedSince, "changed since");
    const Found atFrom = Look(f.from, f, fs);
    if (atTo == Found::kSame) {
      if (atFrom != Found::kNothing)
        return Outcome(UndoStatus::kFailed, "failed: " + f.from + " is taken");
      toMove.push_back(&f);
    } else if (atFrom != Found::kSame || (f.size < 0 && f.lastWrite < 0)) {
      ++missing;
      missingPath = f.to;
    }
  }
  if (missing == moved) return Outcome(UndoStatus::kGone, "gone");
  if (missing > 0) return Outcome(UndoStatus::kFailed, "failed: " + missingPath + " is gone");
  std::stable_sort(toMove.begin(), toMove.end(), [](const JournalFile* a, const JournalFile* b) {
    return RestoreRank(*a) < RestoreRank(*b);
  });
  const std::string shown = data != nullptr ? data->from : entry.files.front().from;
  UndoOutcome outcome = Outcome(UndoStatus::kMovedBack, MovedBackText(shown, mode));
  for (const JournalFile* f : toMove) {
    int error = 0;
    if (mode == RunMode::kChange && !fs.RenameNoReplace(f->to, f->from, &error)) {
      outcome.status = UndoStatus::kFailed;
      outcome.text = "failed: " + f->to + ": " + platform::SystemErrorText(error);
      PutBack(outcome.files, fs);
      return outcome;
    }
    JournalFile file = *f;
    file.from = f->to;
    file.to = f->from;
    outcome.files.push_back(file);
  }
  return outcome;
}

}  // namespace

bool IsUndoable(const JournalEntry& entry) {
  if (!IsUndoableAction(entry.action)) return false;
  if (entry.outcome != "done" && entry.outcome != "started" &&
      entry.outcome.rfind("failed", 0) != 0)
    return false;
  for (const JournalFile& f : entry.files)
    if (!f.to.empty()) return true;
  return false;
}

std::vector<JournalEntry> UndoableEntries(const std::vector<JournalEntry>& journal,
                                          const std::string& run) {
  std::vector<JournalEntry> entries;
  const std::vector<std::size_t> last = LastLinesOf(journal, run);
  for (auto it = last.rbegin(); it != last.rend(); ++it)
    if (IsUndoable(journal[*it])) entries.push_back(journal[*it]);
  return entries;
}

std::string LastUndoableRun(const std::vector<JournalEntry>& journal, const std::string& user,
                            const std::string& machine) {
  std::set<std::string> undone;
  for (const JournalEntry& e : journal)
    if (!e.undoes.empty()) undone.insert(e.undoes);
  // Each run's newest time, and its jobs' last lines.
  std::map<std::string, std::pair<std::string, std::size_t>> newest;
  std::map<std::pair<std::string, JobKey>, std::size_t> last;
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const JournalEntry& e = journal[i];
    if (e.user != user || e.machine != machine || e.run.empty() || undone.count(e.run) != 0)
      continue;
    auto& [time, at] = newest[e.run];
    if (e.time >= time) {
      time = e.time;
      at = i;
    }
    last[{e.run, {e.folder, e.job}}] = i;
  }
  std::string best;
  std::pair<std::string, std::size_t> bestAt;
  for (const auto& [key, index] : last) {
    const std::string& run = key.first;
    if (!IsUndoable(journal[index])) continue;
    if (best.empty() || newest[run] > bestAt) {
      best = run;
      bestAt = newest[run];
    }
  }
  return best;
}

UndoOutcome UndoEntry(const JournalEntry& entry, platform::FileServices& fs, RunMode mode) {
  if (!IsUndoable(entry)) return Outcome(UndoStatus::kFailed, "failed: nothing to undo");
  if (!IsMoveAction(entry.action)) return UndoRecycle(entry, fs, mode);
  return UndoMove(*MovedFile(entry), fs, mode);
}

std::optional<UndoScope> UndoScopeOf(const std::string& runFolder, const std::string& recycleRoot,
                                     const std::string& run) {
  std::string queue = WithoutTrailingSlash(runFolder);
  const std::string last = queue::FileNameOf(queue);
  if (platform::EqualsIgnoringCase(last, "Wait") || platform::EqualsIgnoringCase(last, "Errors"))
    queue = WithoutTrailingSlash(queue::FolderPartOf(queue));
  if (!platform::EqualsIgnoringCase(queue::FileNameOf(queue), "Queue") || queue::FolderPartOf(queue).empty())
    return std::nullopt;
  UndoScope scope;
  scope.queueFolders = {queue, queue + "\\Wait", queue + "\\Errors"};
  if (!recycleRoot.empty())
    scope.recycleRunFolder = WithoutTrailingSlash(queue::RecycleRunFolder(recycleRoot, run));
  return scope;
}

std::string PathOutsideScope(const JournalEntry& entry, const UndoScope& scope) {
  std::vector<std::string> recycle;
  if (!scope.recycleRunFolder.empty()) recycle.push_back(scope.recycleRunFolder);
  std::vector<std::string> either = scope.queueFolders;
  either.insert(either.end(), recycle.begin(), recycle.end());
  const std::vector<std::string>& targets = IsMoveAction(entry.action) ? scope.queueFolders
                                            : entry.action == "delete"  ? either
                                                                        : recycle;
  for (const JournalFile& f : entry.files) {
    if (f.to.empty()) continue;
    if (!InFolders(f.from, scope.queueFolders)) return f.from;
    if (!InFolders(f.to, targets)) return f.to;
  }
  return "";
}

UndoOutcome UndoEntryWithin(const JournalEntry& entry, const UndoScope& scope,
                            platform::FileServices& fs, RunMode mode) {
  const std::string outside = PathOutsideScope(entry, scope);
  if (!outside.empty())
    return Outcome(UndoStatus::kRefused, "refused: " + outside + " is outside the run's folders");
  return UndoEntry(entry, fs, mode);
}

std::vector<JournalFile> PlannedUndoFiles(const JournalEntry& entry) {
  std::vector<JournalFile> planned;
  for (const JournalFile& f : entry.files) {
    if (f.to.empty()) continue;
    planned.push_back({f.role, f.to, f.from, f.size, f.lastWrite});
  }
  return planned;
}

std::string OutcomeOfUndo(const UndoOutcome& outcome) {
  switch (outcome.status) {
    case UndoStatus::kMovedBack: return "moved back";
    case UndoStatus::kGone: return "gone";
    case UndoStatus::kChangedSince: return "changed since";
    case UndoStatus::kRefused:
    case UndoStatus::kFailed: break;
  }
  return outcome.text;
}

}  // namespace sorvane::actions
