/*
 * Carries out the file work of one queue job: the delete in claim-then-remove order, moves through
 * SafeRename, and the editor command lines. A delete first learns the QIF name from the control
 * file (LookUpQifName, or a QifLookup the caller got from LearnQifName). It then renames the data
 * file to its claim path, deletes the QIF and control files, and last removes the claimed data
 * file; a failed middle step renames the data file back. Each step fills one FileStep of a
 * DeleteResult, which OutcomeOfDelete turns into the tools' words. In a dry run the same checks
 * run, with existence and folder queries in place of the deletes and renames.
 */
#include "queue/job_ops.h"

#include <memory>
#include <optional>
#include <string_view>

#include "platform/ascii.h"
#include "platform/system_error.h"
#include "queue/messages_q.h"

namespace sorvane::queue {

namespace {

// The trailing blank separates the program from the path EditorCommandLine appends.
constexpr char kEditor[] = "EditPad.exe ";

// True when the last four characters of `path` are ".qdf", letter case ignored.
bool EndsInQdf(const std::string& path) { return platform::EndsWithIgnoringCase(path, ".qdf"); }

// Deletes the one file at `path`, or in a dry run tells what deleting it
// would meet. A failure is looked into only after the delete.
FileStep DeleteStep(const std::string& path, platform::FileServices& fs, RunMode mode) {
  // Starts as kDeleted, so a dry run that meets an existing file that is no folder reports the
  // delete it would make.
  FileStep step{FileOutcome::kDeleted, path, {}};
  int error = 0;
  // In a dry run the delete is never called, so the checks below stand in for it.
  if (mode == RunMode::kChange && fs.DeleteOneFile(path, &error)) return step;
  // A file absent now is kGone in either mode: in a change run the delete met nothing, and in a
  // dry run there is nothing to delete.
  if (!fs.PathExists(path)) {
    step.outcome = FileOutcome::kGone;
  } else if (mode == RunMode::kChange) {
    // Still there after the delete.
    step.outcome = FileOutcome::kFailed;
    // The reason is the system's text for the error the delete reported.
    step.reason = platform::SystemErrorText(error);
  } else if (fs.SameFolder(path, path)) {
    // A folder, which no delete removes.
    step.outcome = FileOutcome::kFailed;
  }
  return step;
}

// The step for a name that IsPlainFileName refuses.
FileStep Refused(const std::string& name) {
  // An empty name is kNoFile and any other refused name is kNotAFileName; the path stays empty
  // because nothing was built from the name.
  return {name.empty() ? FileOutcome::kNoFile : FileOutcome::kNotAFileName, {}, {}};
}

// The step of a file left in place because a step before it failed.
FileStep Kept(const std::string& path, platform::FileServices& fs) {
  // kKept only while the file is there; one already gone reads kGone.
  return {fs.PathExists(path) ? FileOutcome::kKept : FileOutcome::kGone, path, {}};
}

// Error 0 means there is no system error to add, so the reason is the bare sentence; otherwise the
// system's text follows after a colon.
QifLookup Unknown(int error) {
  std::string why = "cannot be read for the name of its QIF file";
  const std::string system = error != 0 ? platform::SystemErrorText(error) : std::string();
  if (!system.empty()) why += ": " + system;
  return {false, {}, why};
}

// Claims the job by renaming its data file to `claimPath`; the data step
// says what came of it (kDeleted: claimed, or in a dry run claimable).
FileStep Claim(const std::string& dataPath, const std::string& claimPath,
               platform::FileServices& fs, RunMode mode) {
  // kDeleted here means claimed (or claimable in a dry run), as DeleteJob reads it.
  FileStep step{FileOutcome::kDeleted, dataPath, {}};
  int error = 0;
  // RenameNoReplace does not overwrite, so a file already at the claim path makes the claim fail
  // rather than be replaced.
  if (mode == RunMode::kChange && fs.RenameNoReplace(dataPath, claimPath, &error)) return step;
  // The data file gone after a failed rename (or before a dry run) is kGone, and DeleteJob then
  // touches nothing else.
  if (!fs.PathExists(dataPath)) {
    step.outcome = FileOutcome::kGone;
  } else if (mode == RunMode::kChange) {
    step.outcome = FileOutcome::kFailed;
    step.reason = "cannot be claimed for the delete";
    const std::string system = platform::SystemErrorText(error);
    if (!system.empty()) step.reason += ": " + system;
  } else if (fs.SameFolder(dataPath, dataPath)) {
    step.outcome = FileOutcome::kFailed;  // a folder
  } else if (fs.PathExists(claimPath)) {
    step.outcome = FileOutcome::kFailed;
    step.reason = claimPath + " is taken";
  }
  return step;
}

// The data file stayed under its claim name: the result names it.
void LeftAtClaim(const std::string& dataPath, const std::string& claimPath, int error,
                 DeleteResult& result) {
  // Data becomes kFailed with the claim path in its reason, and dataLeftAt is set so the caller
  // can find the file.
  result.data = {FileOutcome::kFailed, dataPath,
                 "left at " + claimPath + ": " + platform::SystemErrorText(error)};
  result.dataLeftAt = claimPath;
}

// Gives a claimed data file its name back after a later step failed.
void GiveBack(const std::string& dataPath, const std::string& claimPath,
              platform::FileServices& fs, RunMode mode, DeleteResult& result) {
  // Set first: in a dry run, or when the rename back works, the data file is reported kept under
  // its own name.
  result.data = {FileOutcome::kKept, dataPath, {}};
  if (mode == RunMode::kDryRun) return;
  int error = 0;
  if (!fs.RenameNoReplace(claimPath, dataPath, &error))
    LeftAtClaim(dataPath, claimPath, error, result);
}

}  // namespace

// IsPlainFileName refuses the empty name first, so name.front() below always has a character to
// read.
std::string QifNameRefusal(const std::string& name) {
  if (!IsPlainFileName(name)) return "it leaves the queue folder";
  if (name.front() == '.') return "it names a hidden file";
  // The suffix tests ignore letter case, so "JOB.QDF" is refused like "job.qdf".
  if (platform::EndsWithIgnoringCase(name, ".qdf") || platform::EndsWithIgnoringCase(name, ".qcf"))
    return "it names a data or control file";
  return "";
}

// An empty name gives no note, and DeleteJob then has no QIF file to delete.
std::string QifRefusalNote(const std::string& qifName) {
  if (qifName.empty()) return "";
  const std::string why = QifNameRefusal(qifName);
  return why.empty() ? "" : "QIF name \"" + qifName + "\" refused: " + why;
}

// Example: "Q\a.qdf" is claimed as "Q\a.qdf.deleting".
std::string ClaimPathOf(const std::string& dataPath) { return dataPath + ".deleting"; }

QifLookup LookUpQifName(const std::string& controlPath, const std::string& listed,
                        platform::FileServices& fs) {
  platform::OpenedFile f = fs.OpenForReading(controlPath, platform::ReadCheck::kSizeAndKind);
  if (f.state == platform::OpenedFile::State::kAbsent) return {true, listed, {}};
  // The file is there but has no reader: the name is not known, and the reason carries the
  // system's error.
  if (!f.reader) return Unknown(f.error);
  using Status = platform::LineReader::Status;
  std::string line;
  // The first line is read only to be skipped; a file that ends or fails here never enters the
  // loop.
  Status status = f.reader->ReadLine(line);  // line 1 names no QIF file
  if (status == Status::kLine) {
    while ((status = f.reader->ReadLine(line)) == Status::kLine) {
      const std::optional<std::string_view> name = QifNameOfLine(line);
      // The first line QifNameOfLine accepts decides, even when it gives an empty name, which then
      // means `listed`.
      if (name) return {true, name->empty() ? listed : std::string(*name), {}};
    }
  }
  // A read error before any name counts as unreadable; a clean end without a name falls back to
  // `listed`.
  if (status == Status::kError) return Unknown(f.reader->Error());
  return {true, listed, {}};
}

// Example: root "D:\Mail" and subfolder "\Queue" give "D:\Mail\Queue\Wait" for kWait and
// "D:\Mail\Queue" for kQueue.
std::string TargetFolderOf(const JobFolders& folders, TargetQueue queue) {
  const std::string normal = folders.RootFolder + folders.QueueSubfolder;
  switch (queue) {
    case TargetQueue::kWait:
      return normal + "\\Wait";
    case TargetQueue::kErrors:
      return normal + "\\Errors";
    case TargetQueue::kQueue:
      break;
  }
  return normal;
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}

// Example: "D:\Q\a.qdf" gives "a.qdf", and FolderPartOf gives "D:\Q"; only a backslash counts as a
// separator.
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPartOf(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsPlainFileName(const std::string& name) {
  // "." and ".." hold no separator but would name the folder itself or its parent, so they are
  // refused by value.
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string::npos;
}

// kGone, kNoFile and kNotAFileName all mean no data file was reached.
bool DeleteResult::JobWasThere() const {
  return data.outcome == FileOutcome::kDeleted || data.outcome == FileOutcome::kFailed ||
         data.outcome == FileOutcome::kKept;
}

// The data, control and QIF steps are judged alike: one kFailed or kKept anywhere is no success,
// so a given-back job (data kKept) never counts as done.
bool DeleteResult::Succeeded() const {
  for (const FileStep* step : {&data, &control, &qif}) {
    if (step->outcome == FileOutcome::kFailed || step->outcome == FileOutcome::kKept)
      return false;
  }
  // A refused QIF name leaves a file alone that was never the job's to lose.
  return data.outcome != FileOutcome::kNotAFileName;
}

QifLookup LearnQifName(const std::string& queueFolder, const std::string& dataName,
                       const std::string& listed, platform::FileServices& fs) {
  // A data name without the ".qdf" ending has no control file to read, so `listed` is taken
  // unread.
  if (!IsPlainFileName(dataName) || !EndsInQdf(dataName)) return {true, listed, {}};
  return LookUpQifName(ControlPathOf(InFolder(queueFolder, dataName)), listed, fs);
}

DeleteResult DeleteJob(const std::string& queueFolder, const std::string& dataName,
                       const std::string& qifName, platform::FileServices& fs, RunMode mode) {
  // The name is read before the file holding it goes.
  return DeleteJob(queueFolder, dataName, LearnQifName(queueFolder, dataName, qifName, fs), fs,
                   mode);
}

DeleteResult DeleteJob(const std::string& queueFolder, const std::string& dataName,
                       const QifLookup& learned, platform::FileServices& fs, RunMode mode) {
  DeleteResult result;
  // A refused data name returns at once: no path is built and nothing is read.
  if (!IsPlainFileName(dataName)) {
    result.data = Refused(dataName);
    return result;
  }
  const std::string dataPath = InFolder(queueFolder, dataName);
  // A data name without ".qdf" gets no control path, so the control step stays kNoFile and is
  // skipped below.
  const std::string controlPath = EndsInQdf(dataPath) ? ControlPathOf(dataPath) : "";
  // An unreadable control file stops the delete before the claim, so no file is touched; the QIF
  // step is kKept with an empty path because its name is unknown.
  if (!learned.known) {
    result.qif.outcome = FileOutcome::kKept;
    result.control = {FileOutcome::kFailed, controlPath, learned.why};
    result.data = Kept(dataPath, fs);
    return result;
  }
  const std::string& qif = learned.name;
  // The refusal is recorded before the claim, so the note appears even when the job turns out to
  // be gone.
  result.qifRefused = QifRefusalNote(qif);
  if (!result.qifRefused.empty()) result.qif = Refused(qif);
  const std::string claimPath = ClaimPathOf(dataPath);
  result.data = Claim(dataPath, claimPath, fs, mode);
  // Anything but a claim (kGone or kFailed) ends the delete, with the other steps untouched.
  if (result.data.outcome != FileOutcome::kDeleted) return result;
  // An empty or refused QIF name skips this step; the QIF outcome then stays kNoFile or the
  // refusal set above.
  if (!qif.empty() && result.qifRefused.empty()) {
    // The QIF file goes before the control file, so a failure here leaves the control file that
    // names it.
    result.qif = DeleteStep(InFolder(queueFolder, qif), fs, mode);
    // Only kFailed stops the delete; a QIF file already gone (kGone) lets it go on.
    if (result.qif.outcome == FileOutcome::kFailed) {
      if (!controlPath.empty()) result.control = Kept(controlPath, fs);
      GiveBack(dataPath, claimPath, fs, mode, result);
      return result;
    }
  }
  if (!controlPath.empty()) {
    result.control = DeleteStep(controlPath, fs, mode);
    if (result.control.outcome == FileOutcome::kFailed) {
      GiveBack(dataPath, claimPath, fs, mode, result);
      return result;
    }
  }
  // A dry run never renamed the data file, so there is no claim file to remove.
  if (mode == RunMode::kDryRun) return result;
  int error = 0;
  // A failure here leaves the file under its claim name, reported through LeftAtClaim.
  if (!fs.DeleteOneFile(claimPath, &error)) LeftAtClaim(dataPath, claimPath, error, result);
  return result;
}

MoveResult MoveJob(const JobFolders& folders, TargetQueue target, const std::string& dataName,
                   platform::FileServices& fs, RunMode mode) {
  // A refused name returns a default MoveResult, with nothing tried.
  if (!IsPlainFileName(dataName)) return {};
  return SafeRename(folders.QueueFolder, TargetFolderOf(folders, target), dataName, fs, mode);
}

// The renamer is built once per mover, from the queue folder to the target folder that
// TargetFolderOf gives.
JobMover::JobMover(const JobFolders& folders, TargetQueue target, platform::FileServices& fs,
                   RunMode mode)
    : renamer_(folders.QueueFolder, TargetFolderOf(folders, target), fs, mode) {}

MoveResult JobMover::Move(const std::string& dataName) {
  if (!IsPlainFileName(dataName)) return {};
  return renamer_.Move(dataName);
}

std::string EditorCommandLine(const std::string& path) { return kEditor + path; }

std::vector<std::string> EditDataFileLines(const std::string& queueFolder,
                                           const std::string& dataName) {
  return {EditorCommandLine(InFolder(queueFolder, dataName))};
}

std::vector<std::string> EditDataAndControlFileLines(const std::string& queueFolder,
                                                     const std::string& dataName) {
  const std::string path = InFolder(queueFolder, dataName);
  std::vector<std::string> lines{EditorCommandLine(path)};
  // The control line is added only when the suffix test passes, since the control path is made
  // from the data path's last four characters.
  if (EndsInQdf(path)) lines.push_back(EditorCommandLine(ControlPathOf(path)));
  return lines;
}

std::vector<std::string> EditQifFileLines(const std::string& queueFolder,
                                          const std::string& dataName,
                                          platform::FileServices& fs) {
  std::vector<std::string> lines;
  // An empty row names no job: cutting four characters off "folder\" would
  // name a file outside the queue folder.
  if (!IsPlainFileName(dataName)) return lines;
  const std::string controlPath = ControlPathOf(InFolder(queueFolder, dataName));
  // Missing, hidden or not openable: nothing to open.
  const std::unique_ptr<platform::LineReader> reader =
      fs.OpenForReading(controlPath, platform::ReadCheck::kLinesOnly).reader;
  if (!reader) return lines;
  std::string line;
  while (reader->ReadLine(line) == platform::LineReader::Status::kLine) {
    const std::optional<std::string_view> qif = QifNameOfLine(line);
    if (!qif) continue;
    const std::string name(*qif);
    // Only IsPlainFileName filters here, not QifNameRefusal, so a "DI: " name ending in ".qcf"
    // still gets an editor line.
    if (IsPlainFileName(name)) lines.push_back(EditorCommandLine(InFolder(queueFolder, name)));
  }
  return lines;
}

namespace {

// The words of the tools' report after "failed: ".
std::string WithReason(std::string what, const std::string& reason) {
  // An empty reason leaves the words as they are, with no trailing colon.
  if (!reason.empty()) what += ": " + reason;
  return what;
}

}  // namespace

std::string OutcomeOfMove(const MoveResult& result) {
  switch (result.outcome) {
    case MoveOutcome::kMoved: return "done";
    case MoveOutcome::kGone: return "gone";
    // The result names no target folder when the folders did not check out.
    case MoveOutcome::kSameFolder: return "failed: already in the target folder";
    case MoveOutcome::kNotAFileName: return "failed: not a plain data file name";
    case MoveOutcome::kNoSourceFolder: return "failed: no queue folder";
    case MoveOutcome::kNoTargetFolder: return "failed: no target folder";
    case MoveOutcome::kNoFreeName: return "failed: no free name in the target folder";
    case MoveOutcome::kFailed:
      // Example: `to` "D:\Q\Wait\a.qdf" with reason "Access is denied" gives "failed: could not be
      // moved to D:\Q\Wait\a.qdf: Access is denied".
      return "failed: " + WithReason("could not be moved to " + result.to, result.reason);
  }
  // Reached only for a value outside the enumerators.
  return "failed: unknown outcome";
}

std::string OutcomeOfDelete(const DeleteResult& result) {
  // A job not reached is "gone" whatever the other steps say, and success is judged before any
  // failure is named.
  if (!result.JobWasThere()) return "gone";
  if (result.Succeeded()) return "done";
  // The first kFailed step, in data, control, QIF order, is the one reported, with its own path
  // and reason.
  for (const FileStep* step : {&result.data, &result.control, &result.qif}) {
    if (step->outcome == FileOutcome::kFailed)
      return "failed: " + WithReason("could not delete " + step->path, step->reason);
  }
  if (result.data.outcome == FileOutcome::kNotAFileName)
    return "failed: a file name that leaves the queue folder";
  // Reached when a step is kKept and none is kFailed.
  return "failed: not deleted";
}

}  // namespace sorvane::queue
