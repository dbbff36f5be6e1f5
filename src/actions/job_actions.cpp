#include "actions/job_actions.h"

#include <utility>

#include "platform/ascii.h"
#include "platform/folders.h"
#include "queue/job_recycle.h"

namespace sorvane::actions {
namespace {

struct ActionName {
  std::string_view name;
  JobAction action;
};
constexpr ActionName kActionNames[] = {{"hold", JobAction::kHold},
                                       {"release", JobAction::kRelease},
                                       {"error", JobAction::kError},
                                       {"delete", JobAction::kDelete}};

// `path` without its last "\" component, which goes into `last`; false
// when there is no "\".
bool CutLast(std::string_view& path, std::string_view& last) {
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos) return false;
  last = path.substr(slash + 1);
  path = path.substr(0, slash);
  return true;
}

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

ActionOutcome Told(ActionStatus status, std::string text) {
  ActionOutcome outcome;
  outcome.status = status;
  outcome.text = std::move(text);
  return outcome;
}

ActionOutcome Failed(std::string reason) {
  return Told(ActionStatus::kFailed, "failed: " + reason);
}

ActionOutcome MoveOutcomeOf(const queue::MoveResult& r, const std::string& target, bool dry) {
  using queue::MoveOutcome;
  switch (r.outcome) {
    case MoveOutcome::kMoved:
      return Told(ActionStatus::kDone, (dry ? "would move to " : "moved to ") + r.to);
    case MoveOutcome::kSameFolder: return Failed("already in " + target);
    case MoveOutcome::kGone: return Told(ActionStatus::kGone, "gone");
    case MoveOutcome::kNotAFileName: return Failed("not a plain data file name");
    case MoveOutcome::kNoSourceFolder: return Failed("no queue folder");
    case MoveOutcome::kNoTargetFolder: return Failed("no folder " + target);
    case MoveOutcome::kNoFreeName: return Failed("no free name in " + target);
    case MoveOutcome::kFailed: return Failed(WithReason("could not be moved to " + r.to, r.reason));
  }
  return Failed("unknown outcome");
}

// "; QIF name "NAME" refused: WHY" after a job handled without the file its
// control file named.
std::string QifNote(const std::string& refusal) { return refusal.empty() ? "" : "; " + refusal; }

ActionOutcome DeleteOutcomeOf(const queue::DeleteResult& r, bool dry) {
  if (!r.JobWasThere()) return Told(ActionStatus::kGone, "gone");
  if (r.Succeeded())
    return Told(ActionStatus::kDone,
                (dry ? "would delete" : "deleted") + QifNote(r.qifRefused));
  for (const queue::FileStep* step : {&r.data, &r.control, &r.qif}) {
    if (step->outcome == queue::FileOutcome::kFailed)
      return Failed(WithReason("could not delete " + step->path, step->reason));
  }
  if (r.data.outcome == queue::FileOutcome::kNotAFileName)
    return Failed("a file name that leaves the queue folder");
  return Failed("not deleted");
}

ActionOutcome RecycleOutcomeOf(const queue::RecycleResult& r, bool dry) {
  using queue::RecycleOutcome;
  if (!r.JobWasThere()) return Told(ActionStatus::kGone, "gone");
  if (r.Succeeded())
    return Told(ActionStatus::kDone, (dry ? "would recycle to " : "recycled to ") + r.data.to +
                                         QifNote(r.qifRefused));
  for (const queue::RecycleStep* step : {&r.data, &r.control, &r.qif}) {
    if (step->outcome == RecycleOutcome::kFailed)
      return Failed(WithReason("could not recycle " + step->from, step->reason));
  }
  if (r.data.outcome == RecycleOutcome::kNotAFileName)
    return Failed("a file name that leaves the queue folder");
  return Failed("not recycled");
}

// The outcome of a job whose journal line could not be written before it.
ActionOutcome NotTouched(std::string why) {
  ActionOutcome outcome = Told(ActionStatus::kNotTouched, "");
  outcome.journalFault = std::move(why);
  return outcome;
}

// The job's outcome with what its journal lines came to; `earlier`: a
// fault met while the job was under way, kept when its lines were written.
ActionOutcome Finished(const JournalledJob& job, ActionOutcome outcome,
                       const std::string& earlier = "") {
  if (!job.touched) return NotTouched(job.fault);
  outcome.journalFault = job.fault.empty() ? earlier : job.fault;
  return outcome;
}

// The QIF name a recycle of the job will go by, as RecycleJob learns it;
// "" when its control file cannot be read (the recycle then fails and
// moves nothing).
std::string PlannedRecycleQif(const std::string& queueFolder, const std::string& dataName,
                              platform::FileServices& fs) {
  if (!queue::IsPlainFileName(dataName) || !platform::EndsWithIgnoringCase(dataName, ".qdf"))
    return "";
  const queue::QifLookup lookup = queue::LookUpQifName(
      queue::ControlPathForRecycle(queue::InFolder(queueFolder, dataName)), "", fs);
  return lookup.known ? lookup.name : "";
}

}  // namespace

std::optional<JobAction> JobActionNamed(std::string_view name) {
  for (const ActionName& a : kActionNames)
    if (a.name == name) return a.action;
  return std::nullopt;
}

std::string_view NameOf(JobAction action) {
  for (const ActionName& a : kActionNames)
    if (a.action == action) return a.name;
  return "";
}

std::optional<queue::JobFolders> BrowsedFolders(std::string_view queueFolder) {
  std::string_view path = queueFolder;
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  const std::string_view whole = path;
  std::string_view last;
  if (!CutLast(path, last)) return std::nullopt;
  if (platform::EqualsIgnoringCase(last, "Wait") || platform::EqualsIgnoringCase(last, "Errors")) {
    if (!CutLast(path, last)) return std::nullopt;
  }
  if (!platform::EqualsIgnoringCase(last, "Queue") || path.empty()) return std::nullopt;
  queue::JobFolders folders;
  folders.RootFolder = std::string(path);
  folders.QueueSubfolder = "\\" + std::string(last);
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
  const bool dry = mode == queue::RunMode::kDryRun;
  if (action == JobAction::kDelete)
    return DeleteOutcomeOf(queue::DeleteJob(folders.QueueFolder, dataName, qifName, fs, mode),
                           dry);
  const queue::TargetQueue target = TargetOf(action);
  const queue::MoveResult r = queue::MoveJob(folders, target, dataName, fs, mode);
  return MoveOutcomeOf(r, queue::TargetFolderOf(folders, target), dry);
}

ActionRun::ActionRun(JobAction action, const queue::JobFolders& folders,
                     platform::FileServices& fs, queue::RunMode mode, RunSetup setup)
    : folders_(folders), fs_(fs), mode_(mode), setup_(std::move(setup)) {
  if (action == JobAction::kDelete) {
    if (!setup_.recycleRunFolder.empty()) CheckRecycleVolume();
    return;
  }
  targetQueue_ = TargetOf(action);
  mover_.emplace(folders, targetQueue_, fs, mode);
  target_ = queue::TargetFolderOf(folders, targetQueue_);
  mover_->SetBeforeRename([this](const std::string& from, const std::string& to,
                                 std::string& why) { return AnnounceTarget(from, to, why); });
}

// A recycle only renames: a recycle folder on another volume than the queue
// would fail every job after its files were looked at, and a dry run would
// promise what the run cannot do.
void ActionRun::CheckRecycleVolume() {
  if (platform::OnSameVolume(folders_.QueueFolder, setup_.recycleRunFolder) !=
      platform::VolumeMatch::kDifferent)
    return;
  refusal_ = "the recycle folder " + queue::FolderPartOf(queue::FolderPartOf(
                                          setup_.recycleRunFolder)) +
             " is on another volume than the queue folder " + folders_.QueueFolder +
             ": a recycle moves files by renaming them and never copies";
}

// The journal's line before a move names where the file is meant to go;
// when the move takes another path (a collision name, another letter case)
// a second "started" line names it before the rename, so that an undo after
// a kill looks exactly where the file went.
bool ActionRun::AnnounceTarget(const std::string& from, const std::string& to,
                               std::string& why) {
  if (!Journalled() || planned_.empty()) return true;
  journal::JournalFile& data = planned_.front();
  if (data.from == from && data.to == to) return true;
  data.from = from;
  data.to = to;
  JournalStep step = setup_.journal->Begin(plannedJob_, planned_);
  if (step.mayTouch) {
    announceFault_ = std::move(step.fault);
    return true;
  }
  why = "the journal cannot be written: " + step.fault;
  announceFault_ = std::move(step.fault);
  return false;
}

ActionOutcome ActionRun::Act(const std::string& dataName, const std::string& qifName,
                             actions::KnownFacts known) {
  if (mover_) return Move(dataName, known);
  if (!setup_.recycleRunFolder.empty()) return Recycle(dataName, qifName, known);
  return Delete(dataName, qifName);
}

// Each of the three goes through RunJournalled: the planned files are read
// only for a journal kept, and the outcome line is written before the
// report sees the job. The files moved are not read again: the journal
// takes their facts from the plan (a rename keeps them), which spares a
// look-up in the target folder.
ActionOutcome ActionRun::Move(const std::string& dataName, actions::KnownFacts known) {
  plannedJob_ = dataName;
  planned_.clear();
  announceFault_.clear();
  ActionOutcome outcome;
  const JournalledJob job = RunJournalled(
      setup_.journal, dataName,
      [&] {
        planned_ = actions::PlannedMoveFiles(folders_, targetQueue_, dataName, known, fs_);
        return planned_;
      },
      [&] {
        const queue::MoveResult r = mover_->Move(dataName);
        outcome = MoveOutcomeOf(r, target_, mode_ == queue::RunMode::kDryRun);
        return JournalRecord{actions::FilesOfMove(r), queue::OutcomeOfMove(r), {}};
      });
  return Finished(job, std::move(outcome), announceFault_);
}

// The QIF name is learned once, just before the job's journal line: the
// line names the QIF file the delete goes by, and the delete takes the
// same reading instead of opening the control file again. `qifName` (the
// caller's reading, "" when it read none) stands in where the control
// file is missing or names none, and in the plan where it cannot be read.
ActionOutcome ActionRun::Delete(const std::string& dataName, const std::string& qifName) {
  const queue::QifLookup learned =
      queue::LearnQifName(folders_.QueueFolder, dataName, qifName, fs_);
  const std::string& plannedQif = learned.known ? learned.name : qifName;
  ActionOutcome outcome;
  const JournalledJob job = RunJournalled(
      setup_.journal, dataName,
      [&] { return actions::PlannedDeleteFiles(folders_.QueueFolder, dataName, plannedQif); },
      [&] {
        const queue::DeleteResult r =
            queue::DeleteJob(folders_.QueueFolder, dataName, learned, fs_, mode_);
        outcome = DeleteOutcomeOf(r, mode_ == queue::RunMode::kDryRun);
        return JournalRecord{actions::FilesOfDelete(r), queue::OutcomeOfDelete(r), {}};
      });
  return Finished(job, std::move(outcome));
}

ActionOutcome ActionRun::Recycle(const std::string& dataName, const std::string& qifName,
                                 actions::KnownFacts known) {
  const std::string& runFolder = setup_.recycleRunFolder;
  ActionOutcome outcome;
  const JournalledJob job = RunJournalled(
      setup_.journal, dataName,
      [&] {
        // A caller that read no QIF name (a run over names alone) has the
        // plan learn it, so that the journal names the file as after a scan.
        const std::string plannedQif =
            qifName.empty() ? PlannedRecycleQif(folders_.QueueFolder, dataName, fs_) : qifName;
        return actions::PlannedRecycleFiles(folders_.QueueFolder, dataName, plannedQif,
                                            runFolder, known, fs_);
      },
      [&] {
        const queue::RecycleResult r =
            queue::RecycleJob(folders_.QueueFolder, dataName, qifName, runFolder, fs_, mode_);
        outcome = RecycleOutcomeOf(r, mode_ == queue::RunMode::kDryRun);
        return JournalRecord{actions::FilesOfRecycle(r), queue::OutcomeOfRecycle(r), {}};
      });
  return Finished(job, std::move(outcome));
}

std::string JournalActionOf(JobAction action, bool recycles) {
  if (action == JobAction::kDelete && recycles) return "recycle";
  return std::string(NameOf(action));
}

void ActionTally::Count(ActionStatus status) {
  switch (status) {
    case ActionStatus::kDone: ++done; break;
    case ActionStatus::kGone: ++gone; break;
    case ActionStatus::kFailed: ++failed; break;
    case ActionStatus::kNotTouched: break;
  }
}

std::string SummaryLine(JobAction action, const ActionTally& tally, queue::RunMode mode) {
  std::string line(NameOf(action));
  if (mode == queue::RunMode::kDryRun) line += " (dry run)";
  line += ": " + std::to_string(tally.done) + " done, " + std::to_string(tally.gone) +
          " gone, " + std::to_string(tally.failed) + " failed";
  if (tally.refused > 0) line += ", " + std::to_string(tally.refused) + " refused";
  return line;
}

}  // namespace sorvane::actions
