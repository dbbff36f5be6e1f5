// What sorvane-queue does to one job: the window's Hold, Release, Errore
// and Delete commands on one row, through the same queue operations
// (queue/job_ops.h), with the outcome put in words for its report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "queue/job_ops.h"

namespace sorvane::batch {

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
};

struct ActionOutcome {
  ActionStatus status = ActionStatus::kFailed;
  std::string text;  // "moved to <path>", "would delete", "gone", "failed: <reason>"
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

// ActOnJob for every job of one run: the same action on jobs of one
// folder, with the folders checked once and, for a move, the target's
// names listed once (queue::JobMover). Each Act answers as ActOnJob would.
// `folders` must outlive it.
class ActionRun {
 public:
  ActionRun(JobAction action, const queue::JobFolders& folders, platform::FileServices& fs,
            queue::RunMode mode);
  ActionOutcome Act(const std::string& dataName, const std::string& qifName);

 private:
  JobAction action_;
  const queue::JobFolders& folders_;
  platform::FileServices& fs_;
  queue::RunMode mode_;
  std::optional<queue::JobMover> mover_;  // set for a move
  std::string target_;                    // a move's target folder, for its report
};

// The outcomes of a run, for its summary line.
struct ActionTally {
  std::int64_t done = 0, gone = 0, failed = 0, refused = 0;
  // Set for jobs named by the caller: one that is not in the folder was a
  // wrong name, not a job the server took meanwhile.
  bool goneFails = false;

  void Count(ActionStatus status);
  // Every job handled (or gone, unless goneFails), no name refused.
  bool AllWell() const { return failed == 0 && refused == 0 && (!goneFails || gone == 0); }
};

// "hold: 3 done, 1 gone, 0 failed" (", 2 refused" when any were), with
// " (dry run)" after the action for one.
std::string SummaryLine(JobAction action, const ActionTally& tally, queue::RunMode mode);

}  // namespace sorvane::batch
