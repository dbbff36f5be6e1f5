// What sorvane-queue does to one job: the window's Hold, Release, Errore
// and Delete commands on one row, through the same queue operations
// (queue/job_ops.h, queue/job_recycle.h), with the outcome put in words for
// its report and, in a run, its lines in the journal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/job_files.h"
#include "actions/job_journal.h"
#include "platform/file_services.h"
#include "queue/job_ops.h"

namespace sorvane::actions {

enum class JobAction { kHold, kRelease, kError, kDelete };

// The action named "hold", "release", "error" or "delete" (exactly);
// nullopt for others.
std::optional<JobAction> JobActionNamed(std::string_view name);
std::string_view NameOf(JobAction action);

// The folders of one of the three folders the window browses, given in
// Windows form: ROOT\Queue, ROOT\Queue\Wait or ROOT\Queue\Errors, ASCII
// letter case of those components ignored, one trailing "\" allowed, ROOT
// not empty. The components are kept as written. nullopt for any other
// folder.
std::optional<queue::JobFolders> BrowsedFolders(std::string_view queueFolder);

// True when `action` would move jobs into the folder they are read from:
// release on ROOT\Queue, hold on ROOT\Queue\Wait, error on
// ROOT\Queue\Errors (ASCII letter case ignored). Such a run can move
// nothing. Never for delete.
bool MovesIntoItsOwnFolder(JobAction action, const queue::JobFolders& folders);

// What became of one job.
enum class ActionStatus {
  kDone,    // moved or deleted; a dry run: would be
  kGone,    // the job had left the folder before it was reached
  kFailed,  // something stayed undone, or the job is already where the move
            // would take it
  kNotTouched,  // left alone: the journal's line before it could not be
                // written (a run only); the run must stop
};

struct ActionOutcome {
  ActionStatus status = ActionStatus::kFailed;
  std::string text;  // "moved to <path>", "would delete", "recycled to
                     // <path>", "gone", "failed: <reason>"; "" for kNotTouched
  std::string journalFault;  // a run's journal line for this job could not be
                             // written: why (see JobJournal)
};

// Acts on the job whose data file is folders.QueueFolder\dataName as the
// window's command of that name acts on a selected row: hold moves it into
// ROOT\Queue\Wait, error into ROOT\Queue\Errors, release into ROOT\Queue
// (queue::MoveJob), delete removes its data, control and QIF files
// (queue::DeleteJob; `qifName` is the one its control file names).
// kDryRun changes nothing and tells what would happen.
ActionOutcome ActOnJob(JobAction action, const queue::JobFolders& folders,
                       const std::string& dataName, const std::string& qifName,
                       platform::FileServices& fs, queue::RunMode mode);

// What a run keeps beside its jobs.
struct RunSetup {
  JobJournal* journal = nullptr;  // null: no journal is kept (a dry run)
  // Set: a delete recycles the job into this run folder
  // (queue::RecycleRunFolder) instead of deleting it; "recycled to PATH"
  // names the data file's new path ("would recycle to PATH" in a dry run).
  std::string recycleRunFolder;
};

// ActOnJob for every job of one run: the same action on jobs of one
// folder, with the folders checked once and, for a move, the target's
// names listed once (queue::JobMover). The window's commands and
// sorvane-queue both act through it: nothing else acts on jobs. Each Act answers as ActOnJob would,
// or recycles for a delete when the setup names a run folder. With a
// journal, each Act writes the job's planned files (outcome "started")
// before it is touched and its files and outcome after, before it
// returns; a required journal that cannot write the first line leaves the
// job alone (kNotTouched). `folders` and the journal must outlive it.
class ActionRun {
 public:
  ActionRun(JobAction action, const queue::JobFolders& folders, platform::FileServices& fs,
            queue::RunMode mode, RunSetup setup = {});
  // `known`: the data file's size and last write as a scan read them, for
  // the journal's plan (actions::KnownFacts); unknown ones are read.
  ActionOutcome Act(const std::string& dataName, const std::string& qifName,
                    actions::KnownFacts known = {});

  // Why no job of this run may be touched, "" when they may: a recycle
  // folder on another volume than the queue folder, where every rename
  // would fail. Checked once, when the run is made; a dry run says it too.
  // The caller asks before the first job and acts on none when it is set.
  const std::string& Refusal() const { return refusal_; }

 private:
  ActionOutcome Move(const std::string& dataName, actions::KnownFacts known);
  ActionOutcome Delete(const std::string& dataName, const std::string& qifName);
  ActionOutcome Recycle(const std::string& dataName, const std::string& qifName,
                        actions::KnownFacts known);
  bool Journalled() const { return setup_.journal != nullptr && setup_.journal->Kept(); }
  void CheckRecycleVolume();
  bool AnnounceTarget(const std::string& from, const std::string& to, std::string& why);

  const queue::JobFolders& folders_;
  platform::FileServices& fs_;
  queue::RunMode mode_;
  RunSetup setup_;
  std::optional<queue::JobMover> mover_;  // set for a move
  queue::TargetQueue targetQueue_ = queue::TargetQueue::kQueue;
  std::string target_;                    // a move's target folder, for its report
  std::string refusal_;
  // The job being moved and its planned files, as the journal last named
  // them, and a journal fault met while naming a changed target.
  std::string plannedJob_;
  std::vector<journal::JournalFile> planned_;
  std::string announceFault_;
};

// The journal's action of a run: the action's name, "recycle" for a
// delete that recycles.
std::string JournalActionOf(JobAction action, bool recycles);

// The outcomes of a run, for its summary line.
struct ActionTally {
  std::int64_t done = 0, gone = 0, failed = 0, refused = 0;
  // Set for jobs named by the caller: one that is not in the folder was a
  // wrong name, not a job the server took meanwhile.
  bool goneFails = false;

  // kNotTouched counts as nothing: the job was not reached.
  void Count(ActionStatus status);
  // Every job handled (or gone, unless goneFails), no name refused.
  bool AllWell() const { return failed == 0 && refused == 0 && (!goneFails || gone == 0); }
};

// "hold: 3 done, 1 gone, 0 failed" (", 2 refused" when any were), with
// " (dry run)" after the action for one.
std::string SummaryLine(JobAction action, const ActionTally& tally, queue::RunMode mode);

}  // namespace sorvane::actions
