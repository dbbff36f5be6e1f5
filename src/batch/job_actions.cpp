/*
 * Turns a named action into a queue operation on one job, and the operation's result into a status
 * and a line of report text. JobActionNamed and NameOf map between names and actions through one
 * table. BrowsedFolders splits a browsed folder path into the queue::JobFolders that ActOnJob,
 * ActionRun and MovesIntoItsOwnFolder read. Hold, error and release become moves to a target
 * queue, and delete becomes queue::DeleteJob. MoveOutcomeOf and DeleteOutcomeOf put each result in
 * words, which ActionTally counts and SummaryLine reports.
 */
#include "batch/job_actions.h"

#include "platform/ascii.h"

namespace sorvane::batch {
namespace {

struct ActionName {
  std::string_view name;
  JobAction action;
};
// Both lookups scan this table from the start, so a name or an action listed twice would resolve
// to its first entry.
constexpr ActionName kActionNames[] = {{"hold", JobAction::kHold},
                                       {"release", JobAction::kRelease},
                                       {"error", JobAction::kError},
                                       {"delete", JobAction::kDelete}};

// `path` without its last "\" component, which goes into `last`; false
// when there is no "\".
bool CutLast(std::string_view& path, std::string_view& last) {
  // rfind takes the last backslash: "A\B\C" leaves path "A\B" and last "C", while a path ending in
  // "\" gives an empty last.
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos) return false;
  last = path.substr(slash + 1);
  path = path.substr(0, slash);
  return true;
}

// Anything other than hold or error maps to the main queue. ActOnJob, ActionRun and
// MovesIntoItsOwnFolder each deal with delete before calling this.
queue::TargetQueue TargetOf(JobAction action) {
  if (action == JobAction::kHold) return queue::TargetQueue::kWait;
  if (action == JobAction::kError) return queue::TargetQueue::kErrors;
  return queue::TargetQueue::kQueue;
}

// "what: the system's reason", or `what` alone when the system gave none.
std::string WithReason(std::string what, const std::string& reason) {
  if (!reason.empty()) what += ": " + reason;
  return what;
}

// Every failure's text starts with "failed: ", so counting goes by the status, not the text.
ActionOutcome Failed(std::string reason) { return {ActionStatus::kFailed, "failed: " + reason}; }

// `target` names the folder in failures that happen before a move. A completed or failed move
// reports r.to, the path the job went or would have gone to.
ActionOutcome MoveOutcomeOf(const queue::MoveResult& r, const std::string& target, bool dry) {
  using queue::MoveOutcome;
  switch (r.outcome) {
    case MoveOutcome::kMoved:
      return {ActionStatus::kDone, (dry ? "would move to " : "moved to ") + r.to};
    // A job already in the target folder counts as failed, not done, so a run into its own folder
    // reports every job as a failure.
    case MoveOutcome::kSameFolder: return Failed("already in " + target);
    case MoveOutcome::kGone: return {ActionStatus::kGone, "gone"};
    case MoveOutcome::kNotAFileName: return Failed("not a plain data file name");
    case MoveOutcome::kNoSourceFolder: return Failed("no queue folder");
    case MoveOutcome::kNoTargetFolder: return Failed("no folder " + target);
    case MoveOutcome::kNoFreeName: return Failed("no free name in " + target);
    case MoveOutcome::kFailed: return Failed(WithReason("could not be moved to " + r.to, r.reason));
  }
  // Reached only for a value outside the enumerators, since every case returns.
  return Failed("unknown outcome");
}

ActionOutcome DeleteOutcomeOf(const queue::DeleteResult& r, bool dry) {
  // Checked before success, so a job that had already left counts as gone rather than done.
  if (!r.JobWasThere()) return {ActionStatus::kGone, "gone"};
  if (r.Succeeded()) return {ActionStatus::kDone, dry ? "would delete" : "deleted"};
  // The data, control and QIF steps are checked in that order, and only the first failing step is
  // reported; a kFailed step names its path and the system's reason.
  for (const queue::FileStep* step : {&r.data, &r.control, &r.qif}) {
    if (step->outcome == queue::FileOutcome::kFailed)
      return Failed(WithReason("could not delete " + step->path, step->reason));
    if (step->outcome == queue::FileOutcome::kNotAFileName)
      return Failed("a file name that leaves the queue folder");
  }
  return Failed("not deleted");
}

}  // namespace

// Exact, case-sensitive comparison: "Hold" gives nullopt.
std::optional<JobAction> JobActionNamed(std::string_view name) {
  for (const ActionName& a : kActionNames)
    if (a.name == name) return a.action;
  return std::nullopt;
}

std::string_view NameOf(JobAction action) {
  for (const ActionName& a : kActionNames)
    if (a.action == action) return a.name;
  // Empty for a value that is not in the table.
  return "";
}

std::optional<queue::JobFolders> BrowsedFolders(std::string_view queueFolder) {
  std::string_view path = queueFolder;
  // Only one trailing backslash is dropped. With two, the last component comes out empty, and the
  // result is nullopt.
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  const std::string_view whole = path;
  std::string_view last;
  // Example: "C:\Mail\Queue\Wait\" becomes whole "C:\Mail\Queue\Wait"; the first cut takes "Wait",
  // the second takes "Queue", and the root left is "C:\Mail".
  if (!CutLast(path, last)) return std::nullopt;
  if (platform::EqualsIgnoringCase(last, "Wait") || platform::EqualsIgnoringCase(last, "Errors")) {
    if (!CutLast(path, last)) return std::nullopt;
  }
  // path.empty() refuses "\Queue", whose root would be empty.
  if (!platform::EqualsIgnoringCase(last, "Queue") || path.empty()) return std::nullopt;
  queue::JobFolders folders;
  folders.RootFolder = std::string(path);
  folders.QueueSubfolder = "\\" + std::string(last);
  // QueueFolder is the path as given, less one trailing backslash, so it may be the Wait or Errors
  // folder rather than ROOT\Queue.
  folders.QueueFolder = std::string(whole);
  return folders;
}

bool MovesIntoItsOwnFolder(JobAction action, const queue::JobFolders& folders) {
  if (action == JobAction::kDelete) return false;
  std::string_view source = folders.QueueFolder;
  if (!source.empty() && source.back() == '\\') source.remove_suffix(1);
  return platform::EqualsIgnoringCase(queue::TargetFolderOf(folders, TargetOf(action)), source);
}

ActionOutcome ActOnJob(JobAction action, const queue::JobFolders& folders,
                       const std::string& dataName, const std::string& qifName,
                       platform::FileServices& fs, queue::RunMode mode) {
  // `dry` only chooses the wording; whether files change is left to the queue operations, which
  // receive `mode`.
  const bool dry = mode == queue::RunMode::kDryRun;
  if (action == JobAction::kDelete)
    return DeleteOutcomeOf(queue::DeleteJob(folders.QueueFolder, dataName, qifName, fs, mode), dry);
  const queue::TargetQueue target = TargetOf(action);
  const queue::MoveResult r = queue::MoveJob(folders, target, dataName, fs, mode);
  return MoveOutcomeOf(r, queue::TargetFolderOf(folders, target), dry);
}

ActionRun::ActionRun(JobAction action, const queue::JobFolders& folders,
                     platform::FileServices& fs, queue::RunMode mode)
    : action_(action), folders_(folders), fs_(fs), mode_(mode) {
  // For delete no mover is built, and Act takes an empty mover_ to mean delete.
  if (action == JobAction::kDelete) return;
  // One mover serves the whole run, so each Act reuses it instead of calling MoveJob per job.
  mover_.emplace(folders, TargetOf(action), fs, mode);
  target_ = queue::TargetFolderOf(folders, TargetOf(action));
}

ActionOutcome ActionRun::Act(const std::string& dataName, const std::string& qifName) {
  const bool dry = mode_ == queue::RunMode::kDryRun;
  if (!mover_)
    return DeleteOutcomeOf(queue::DeleteJob(folders_.QueueFolder, dataName, qifName, fs_, mode_),
                           dry);
  return MoveOutcomeOf(mover_->Move(dataName), target_, dry);
}

// Only the three statuses are counted here; refused is left to the caller.
void ActionTally::Count(ActionStatus status) {
  switch (status) {
    case ActionStatus::kDone: ++done; break;
    case ActionStatus::kGone: ++gone; break;
    case ActionStatus::kFailed: ++failed; break;
  }
}

// Example: a dry-run release with 2 done, 0 gone and 1 failed reads "release (dry run): 2 done, 0
// gone, 1 failed".
std::string SummaryLine(JobAction action, const ActionTally& tally, queue::RunMode mode) {
  std::string line(NameOf(action));
  if (mode == queue::RunMode::kDryRun) line += " (dry run)";
  line += ": " + std::to_string(tally.done) + " done, " + std::to_string(tally.gone) +
          " gone, " + std::to_string(tally.failed) + " failed";
  if (tally.refused > 0) line += ", " + std::to_string(tally.refused) + " refused";
  return line;
}

}  // namespace sorvane::batch
