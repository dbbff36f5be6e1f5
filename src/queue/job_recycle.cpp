#include "queue/job_recycle.h"

#include <cstddef>
#include <string_view>

#include "platform/ascii.h"
#include "platform/system_error.h"
#include "queue/delete_settings.h"
#include "queue/messages_q.h"

namespace sorvane::queue {

namespace {


// ---- Moving a job's files ------------------------------------------------------

RecycleStep Refused(const std::string& name) {
  return {name.empty() ? RecycleOutcome::kNoFile : RecycleOutcome::kNotAFileName, {}, {}, {}};
}

RecycleStep Kept(const std::string& path, platform::FileServices& fs) {
  return {fs.PathExists(path) ? RecycleOutcome::kKept : RecycleOutcome::kGone, path, {}, {}};
}

bool Failed(const RecycleStep& step) { return step.outcome == RecycleOutcome::kFailed; }

// Moves the files of one job into one run folder, making the folder before
// the first file that is there.
class Recycler {
 public:
  Recycler(const std::string& runFolder, platform::FileServices& fs, RunMode mode)
      : runFolder_(runFolder), fs_(fs), mode_(mode) {}

  // The rename is tried first and the run folder made only when a rename
  // of a file that is there fails without it: a run recycles thousands of
  // jobs into one folder, and a look-up per job in a big queue folder is
  // what recycling costs most.
  RecycleStep Move(const std::string& path) {
    RecycleStep step{RecycleOutcome::kMoved, path, InFolder(runFolder_, FileNameOf(path)), {}};
    if (mode_ == RunMode::kDryRun) return WouldMove(step);
    int error = 0;
    if (fs_.RenameNoReplace(step.from, step.to, &error)) return step;
    // Looked into only after the rename, which is the step that counts.
    if (!fs_.PathExists(path)) return Gone(step);
    if (RunFolderThere()) return Fail(step, platform::SystemErrorText(error));
    if (!fs_.MakeFolders(runFolder_, &error))
      return Fail(step, "the recycle folder " + runFolder_ + " cannot be made: " +
                            platform::SystemErrorText(error));
    if (fs_.RenameNoReplace(step.from, step.to, &error)) return step;
    if (!fs_.PathExists(path)) return Gone(step);
    return Fail(step, platform::SystemErrorText(error));
  }

  RecycleStep MoveIn(const std::string& queueFolder, const std::string& name) {
    return IsPlainFileName(name) ? Move(InFolder(queueFolder, name)) : Refused(name);
  }

 private:
  RecycleStep WouldMove(RecycleStep& step) {
    if (!fs_.PathExists(step.from)) return Gone(step);
    platform::PathFacts facts;
    if (fs_.StatPath(step.from, facts) && facts.folder) return Fail(step, "it is a folder");
    if (fs_.PathExists(step.to)) return Fail(step, step.to + " is taken");
    return step;
  }
  static RecycleStep Gone(RecycleStep& step) {
    step.outcome = RecycleOutcome::kGone;
    step.to.clear();
    return step;
  }
  static RecycleStep Fail(RecycleStep& step, std::string reason) {
    step.outcome = RecycleOutcome::kFailed;
    step.to.clear();
    step.reason = std::move(reason);
    return step;
  }

  bool RunFolderThere() {
    platform::PathFacts facts;
    return fs_.StatPath(runFolder_, facts) && facts.folder;
  }

  const std::string& runFolder_;
  platform::FileServices& fs_;
  RunMode mode_;
};

}  // namespace

std::string ControlPathForRecycle(const std::string& dataPath) {
  if (dataPath.size() >= 4 && dataPath.compare(dataPath.size() - 4, 4, ".QDF") == 0)
    return dataPath.substr(0, dataPath.size() - 4) + ".QCF";
  return ControlPathOf(dataPath);
}


std::string RecycleFolderSetting() { return SiteDeleteSettings().recycleFolder; }


bool RecycleResult::JobWasThere() const {
  return data.outcome == RecycleOutcome::kMoved || data.outcome == RecycleOutcome::kFailed ||
         data.outcome == RecycleOutcome::kKept;
}

bool RecycleResult::Succeeded() const {
  for (const RecycleStep* step : {&data, &control, &qif}) {
    if (step->outcome == RecycleOutcome::kFailed || step->outcome == RecycleOutcome::kKept)
      return false;
  }
  // A refused QIF name leaves a file alone that was never the job's to lose.
  return data.outcome != RecycleOutcome::kNotAFileName;
}

namespace {

// Moves a file the recycle moved back where it was after a later step
// failed; false when it could not be (it stays in the run folder).
bool MoveBack(RecycleStep& step, platform::FileServices& fs, RunMode mode) {
  if (step.outcome != RecycleOutcome::kMoved) return true;
  if (mode == RunMode::kChange) {
    int error = 0;
    if (!fs.RenameNoReplace(step.to, step.from, &error)) {
      step.outcome = RecycleOutcome::kFailed;
      step.reason = "left at " + step.to + ": " + platform::SystemErrorText(error);
      return false;
    }
  }
  step.outcome = RecycleOutcome::kKept;
  step.to.clear();
  return true;
}

// A step after the claim failed: the files moved so far go back, the data
// file last, so that the job is listed again only when whole.
RecycleResult& Undone(RecycleResult& result, platform::FileServices& fs, RunMode mode) {
  MoveBack(result.qif, fs, mode);
  MoveBack(result.control, fs, mode);
  MoveBack(result.data, fs, mode);
  return result;
}

}  // namespace

RecycleResult RecycleJob(const std::string& queueFolder, const std::string& dataName,
                         const std::string& qifName, const std::string& runFolder,
                         platform::FileServices& fs, RunMode mode) {
  RecycleResult result;
  Recycler recycler(runFolder, fs, mode);
  if (!IsPlainFileName(dataName)) {
    result.data = Refused(dataName);
    return result;
  }
  const std::string dataPath = InFolder(queueFolder, dataName);
  std::string qif = qifName;
  std::string controlPath;
  if (platform::EndsWithIgnoringCase(dataPath, ".qdf")) {
    controlPath = ControlPathForRecycle(dataPath);
    // The name is read before the file holding it moves.
    const QifLookup lookup = LookUpQifName(controlPath, qifName, fs);
    if (!lookup.known) {
      result.qif.outcome = RecycleOutcome::kKept;
      result.control = {RecycleOutcome::kFailed, controlPath, {}, lookup.why};
      result.data = Kept(dataPath, fs);
      return result;
    }
    qif = lookup.name;
  }
  result.qifRefused = QifRefusalNote(qif);
  if (!result.qifRefused.empty()) result.qif = Refused(qif);
  // The data file first: its rename claims the job, and fails when a hold,
  // a release or the server took it meanwhile; nothing else is touched then.
  result.data = recycler.Move(dataPath);
  if (result.data.outcome != RecycleOutcome::kMoved) return result;
  if (!qif.empty() && result.qifRefused.empty()) {
    result.qif = recycler.Move(InFolder(queueFolder, qif));
    if (Failed(result.qif)) {
      if (!controlPath.empty()) result.control = Kept(controlPath, fs);
      return Undone(result, fs, mode);
    }
  }
  if (!controlPath.empty()) {
    result.control = recycler.Move(controlPath);
    if (Failed(result.control)) return Undone(result, fs, mode);
  }
  return result;
}

std::string OutcomeOfRecycle(const RecycleResult& result) {
  // A failure first: a job whose data file was gone may still have had a
  // QIF file that stayed.
  for (const RecycleStep* step : {&result.qif, &result.control, &result.data}) {
    if (step->outcome != RecycleOutcome::kFailed) continue;
    std::string text = "failed: could not move " + step->from;
    if (!step->reason.empty()) text += ": " + step->reason;
    return text;
  }
  if (result.data.outcome == RecycleOutcome::kNotAFileName)
    return "failed: a file name that leaves the queue folder";
  if (!result.JobWasThere()) return "gone";
  return "done";
}

}  // namespace sorvane::queue
