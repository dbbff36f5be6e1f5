/*
 * Builds the journal lines of one run and the file lists and outcome texts that go into them. The
 * constructor fixes the run id, user, machine, program, action and folder in base_, and every
 * Record copies them onto its line. Begin keeps the job and its planned files, then writes a
 * "started" line. A later Record for that same job fills any file's unknown size and last write
 * from those planned files. The free functions turn a planned move or delete, or a MoveResult or
 * DeleteResult, into JournalFile lists and outcome strings for Begin and Record.
 */
#include "queue/run_journal.h"

#include <utility>

#include "platform/ascii.h"
#include "platform/user_state.h"
#include "queue/messages_q.h"

namespace sorvane::queue {
namespace {


// Size and last write of what is at `path` now; -1 for what is unknown.
void ReadFacts(const std::string& path, platform::FileServices& fs, JournalFile& file) {
  platform::PathFacts facts;
  // An empty path, a failed look-up or a folder at the path leaves `file` as it came, so its size
  // and last write stay unknown.
  if (path.empty() || !fs.StatPath(path, facts) || facts.folder) return;
  file.size = static_cast<std::int64_t>(facts.size);
  // The size can be set while the last write stays unknown, when the look-up could not tell it.
  if (facts.lastWriteKnown) file.lastWrite = facts.lastWrite;
}

JournalFile FileAt(std::string role, std::string from, std::string to) {
  JournalFile file;
  file.role = std::move(role);
  file.from = std::move(from);
  file.to = std::move(to);
  return file;
}

// The words of the tools' report (batch's job actions) after "failed: ".
std::string WithReason(std::string what, const std::string& reason) {
  // With an empty reason the text ends without a colon, e.g. "could not be moved to X" rather than
  // "could not be moved to X: ".
  if (!reason.empty()) what += ": " + reason;
  return what;
}

}  // namespace

RunJournal::RunJournal(JournalWriter* writer, std::string program, std::string action,
                       std::string folder)
    : writer_(writer) {
  base_.run = NewRunId();
  base_.user = platform::UserName();
  base_.machine = platform::MachineName();
  base_.program = std::move(program);
  base_.action = std::move(action);
  base_.folder = std::move(folder);
}

bool RunJournal::Begin(const std::string& job, std::vector<JournalFile> planned,
                       std::string& why) {
  // With no journal nothing is kept either, which does no harm because Record then returns before
  // it would use the planned files.
  if (writer_ == nullptr) return true;
  plannedJob_ = job;
  // A copy is kept because the vector itself is handed on to Record; the copy is what the job's
  // final Record takes its facts from.
  planned_ = planned;
  return Record(job, std::move(planned), "started", why);
}

void RunJournal::TakePlannedFacts(const std::string& job, std::vector<JournalFile>& files) const {
  // Only the job of the latest Begin matches: after Begin("a") then Begin("b"), a Record for "a"
  // fills nothing.
  if (job != plannedJob_) return;
  for (JournalFile& f : files) {
    // Files that already have a size, and files with no `to` (a delete, or a move that did not
    // happen), are left alone; the first planned file with the same `from` supplies the facts.
    if (f.size >= 0 || f.to.empty()) continue;
    for (const JournalFile& p : planned_) {
      if (p.from != f.from) continue;
      f.size = p.size;
      f.lastWrite = p.lastWrite;
      break;
    }
  }
}

bool RunJournal::Record(const std::string& job, std::vector<JournalFile> files,
                        const std::string& outcome, std::string& why, const std::string& undoes) {
  if (writer_ == nullptr) return true;
  TakePlannedFacts(job, files);
  // Starting from base_ puts the run's fields on every line; only the time, job, files, outcome
  // and undoes differ.
  JournalEntry entry = base_;
  entry.time = JournalTimeNow();
  entry.job = job;
  entry.files = std::move(files);
  entry.outcome = outcome;
  entry.undoes = undoes;
  return writer_->Write(entry, why);
}

std::vector<JournalFile> PlannedMoveFiles(const JobFolders& folders, TargetQueue target,
                                          const std::string& dataName,
                                          platform::FileServices& fs) {
  JournalFile data = FileAt("data", InFolder(folders.QueueFolder, dataName),
                            InFolder(TargetFolderOf(folders, target), platform::AsciiLower(dataName)));
  // Facts are read at `from` because, before the move, the file is still there.
  ReadFacts(data.from, fs, data);
  return {std::move(data)};
}

std::vector<JournalFile> PlannedMoveFiles(const JobFolders& folders, TargetQueue target,
                                          const std::string& dataName, KnownFacts known,
                                          platform::FileServices& fs) {
  // Without a known size, `fs` is asked as in the other overload; a known size with lastWrite -1
  // still skips the look-up.
  if (!known.Known()) return PlannedMoveFiles(folders, target, dataName, fs);
  JournalFile data = FileAt("data", InFolder(folders.QueueFolder, dataName),
                            InFolder(TargetFolderOf(folders, target), platform::AsciiLower(dataName)));
  data.size = known.size;
  data.lastWrite = known.lastWrite;
  return {std::move(data)};
}

std::vector<JournalFile> PlannedDeleteFiles(const std::string& queueFolder,
                                            const std::string& dataName,
                                            const std::string& qifName) {
  std::vector<JournalFile> files;
  // A refused data name plans no files at all, so not even the control or QIF file is listed.
  if (IsPlainFileName(dataName)) {
    const std::string dataPath = InFolder(queueFolder, dataName);
    // Its claim path: where a delete cut short after the claim left it.
    files.push_back(FileAt("data", dataPath, ClaimPathOf(dataPath)));
    if (platform::EndsWithIgnoringCase(dataName, ".qdf"))
      files.push_back(FileAt("control", ControlPathOf(dataPath), ""));
    if (!qifName.empty() && QifNameRefusal(qifName).empty())
      files.push_back(FileAt("qif", InFolder(queueFolder, qifName), ""));
  }
  return files;
}

std::vector<JournalFile> FilesOfMove(const MoveResult& result) {
  // An empty `from` means the folders did not check out, so the line lists no files.
  if (result.from.empty()) return {};
  const bool moved = result.outcome == MoveOutcome::kMoved;
  return {FileAt("data", result.from, moved ? result.to : "")};
}

std::vector<JournalFile> FilesOfMove(const MoveResult& result, platform::FileServices& fs) {
  std::vector<JournalFile> files = FilesOfMove(result);
  // Facts are read only where the file arrived; a file that did not move keeps size -1 for Record
  // to fill.
  if (!files.empty() && !files[0].to.empty()) ReadFacts(files[0].to, fs, files[0]);
  return files;
}

std::vector<JournalFile> FilesOfDelete(const DeleteResult& result) {
  std::vector<JournalFile> files;
  const std::pair<const char*, const FileStep*> steps[] = {
      {"data", &result.data}, {"control", &result.control}, {"qif", &result.qif}};
  for (const auto& [role, step] : steps) {
    if (step->outcome == FileOutcome::kNoFile || step->outcome == FileOutcome::kNotAFileName ||
        step->path.empty())
      continue;
    files.push_back(FileAt(role, step->path, ""));
  }
  // Only a kept data step sits first, so a delete whose data step was skipped leaves the control
  // file's `to` empty.
  if (!files.empty() && files[0].role == "data") files[0].to = result.dataLeftAt;
  return files;
}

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
      return "failed: " + WithReason("could not be moved to " + result.to, result.reason);
  }
  return "failed: unknown outcome";
}

std::string OutcomeOfDelete(const DeleteResult& result) {
  // The checks run in order: a job that was not there is "gone" even if nothing succeeded, and the
  // first failed step in data, control, QIF order names the path.
  if (!result.JobWasThere()) return "gone";
  if (result.Succeeded()) return "done";
  for (const FileStep* step : {&result.data, &result.control, &result.qif}) {
    if (step->outcome == FileOutcome::kFailed)
      return "failed: " + WithReason("could not delete " + step->path, step->reason);
  }
  if (result.data.outcome == FileOutcome::kNotAFileName)
    return "failed: a file name that leaves the queue folder";
  return "failed: not deleted";
}

}  // namespace sorvane::queue
