/*
 * Builds the JournalFile lists that a run's journal writes for one job. Before a move, delete or
 * recycle touches the job, its planned files are listed; afterwards the lists come from the
 * queue's MoveResult, DeleteResult or RecycleResult, giving the files and where they went. Size
 * and last write are read through FileServices, or taken from KnownFacts a scan already read, and
 * stay -1 where nothing is known. For a recycle's result, the facts at the new path are read only
 * when a FileServices is passed.
 */
#include "actions/job_files.h"

#include <utility>

#include "platform/ascii.h"
#include "queue/messages_q.h"

namespace sorvane::actions {

using namespace queue;

namespace {


// Size and last write of what is at `path` now; -1 for what is unknown.
void ReadFacts(const std::string& path, platform::FileServices& fs, JournalFile& file) {
  platform::PathFacts facts;
  // A missing path, a failed stat or a folder leaves the file's facts as they were. lastWrite is
  // also left alone when the system reported none.
  if (path.empty() || !fs.StatPath(path, facts) || facts.folder) return;
  file.size = static_cast<std::int64_t>(facts.size);
  if (facts.lastWriteKnown) file.lastWrite = facts.lastWrite;
}

JournalFile FileAt(std::string role, std::string from, std::string to) {
  JournalFile file;
  file.role = std::move(role);
  file.from = std::move(from);
  file.to = std::move(to);
  return file;
}


}  // namespace

namespace {

// `fs` null: nothing read, size and last write left -1.
JournalFile FileOfStep(const char* role, const RecycleStep& step, platform::FileServices* fs) {
  // Only `from` is set at first, with size and last write -1. `to` stays empty unless the step
  // moved the file, so a failed or skipped step names no destination.
  JournalFile file{role, step.from, {}, -1, -1};
  if (step.outcome != RecycleOutcome::kMoved) return file;
  file.to = step.to;
  platform::PathFacts facts;
  // Facts are read at the step's `to`, where the file lives after the rename.
  if (fs == nullptr || !fs->StatPath(step.to, facts)) return file;
  file.size = static_cast<std::int64_t>(facts.size);
  if (facts.lastWriteKnown) file.lastWrite = facts.lastWrite;
  return file;
}

JournalFile PlannedFile(const char* role, const std::string& from, const std::string& runFolder,
                        platform::FileServices& fs) {
  // The destination is the run folder plus the name FileNameOf gives. Facts are read at the file's
  // current place, before anything is renamed.
  JournalFile file{role, from, InFolder(runFolder, FileNameOf(from)), -1, -1};
  platform::PathFacts facts;
  if (!fs.StatPath(from, facts) || facts.folder) return file;
  file.size = static_cast<std::int64_t>(facts.size);
  if (facts.lastWriteKnown) file.lastWrite = facts.lastWrite;
  return file;
}

}  // namespace

std::vector<JournalFile> PlannedMoveFiles(const JobFolders& folders, TargetQueue target,
                                          const std::string& dataName,
                                          platform::FileServices& fs) {
  // The planned target name is the data name in ASCII lower case. When the mover renames to
  // another path, ActionRun::AnnounceTarget rewrites this entry's from and to.
  JournalFile data = FileAt("data", InFolder(folders.QueueFolder, dataName),
                            InFolder(TargetFolderOf(folders, target), platform::AsciiLower(dataName)));
  ReadFacts(data.from, fs, data);
  return {std::move(data)};
}

std::vector<JournalFile> PlannedMoveFiles(const JobFolders& folders, TargetQueue target,
                                          const std::string& dataName, KnownFacts known,
                                          platform::FileServices& fs) {
  // With no known facts, this falls back to the overload that stats the source path.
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
  // A data name that is not a plain file name plans no files, so the list comes back empty.
  if (IsPlainFileName(dataName)) {
    const std::string dataPath = InFolder(queueFolder, dataName);
    // Its claim path: where a delete cut short after the claim left it.
    files.push_back(FileAt("data", dataPath, ClaimPathOf(dataPath)));
    // Only a ".qdf" data name, in any letter case, gets a control file entry.
    if (platform::EndsWithIgnoringCase(dataName, ".qdf"))
      files.push_back(FileAt("control", ControlPathOf(dataPath), ""));
    // The QIF entry needs a non-empty name for which QifNameRefusal returns "".
    if (!qifName.empty() && QifNameRefusal(qifName).empty())
      files.push_back(FileAt("qif", InFolder(queueFolder, qifName), ""));
  }
  return files;
}

std::vector<JournalFile> FilesOfMove(const MoveResult& result) {
  // An empty `from` records no file at all.
  if (result.from.empty()) return {};
  const bool moved = result.outcome == MoveOutcome::kMoved;
  return {FileAt("data", result.from, moved ? result.to : "")};
}

std::vector<JournalFile> FilesOfMove(const MoveResult& result, platform::FileServices& fs) {
  std::vector<JournalFile> files = FilesOfMove(result);
  // Facts are read only for a data file that reached a destination.
  if (!files.empty() && !files[0].to.empty()) ReadFacts(files[0].to, fs, files[0]);
  return files;
}

std::vector<JournalFile> FilesOfDelete(const DeleteResult& result) {
  std::vector<JournalFile> files;
  const std::pair<const char*, const FileStep*> steps[] = {
      {"data", &result.data}, {"control", &result.control}, {"qif", &result.qif}};
  for (const auto& [role, step] : steps) {
    // Steps that found no file, refused a file name or carry no path are left out of the record.
    if (step->outcome == FileOutcome::kNoFile || step->outcome == FileOutcome::kNotAFileName ||
        step->path.empty())
      continue;
    files.push_back(FileAt(role, step->path, ""));
  }
  // The data entry, listed first when present, takes dataLeftAt as its destination; other entries
  // keep an empty `to`.
  if (!files.empty() && files[0].role == "data") files[0].to = result.dataLeftAt;
  return files;
}

std::vector<JournalFile> PlannedRecycleFiles(const std::string& queueFolder,
                                             const std::string& dataName,
                                             const std::string& qifName,
                                             const std::string& runFolder,
                                             platform::FileServices& fs) {
  std::vector<JournalFile> files;
  // The order is QIF, then control, then data, all planned through PlannedFile.
  if (!qifName.empty() && QifNameRefusal(qifName).empty())
    files.push_back(PlannedFile("qif", InFolder(queueFolder, qifName), runFolder, fs));
  if (!IsPlainFileName(dataName)) return files;
  const std::string dataPath = InFolder(queueFolder, dataName);
  if (platform::EndsWithIgnoringCase(dataPath, ".qdf"))
    files.push_back(PlannedFile("control", ControlPathForRecycle(dataPath), runFolder, fs));
  files.push_back(PlannedFile("data", dataPath, runFolder, fs));
  return files;
}

std::vector<JournalFile> PlannedRecycleFiles(const std::string& queueFolder,
                                             const std::string& dataName,
                                             const std::string& qifName,
                                             const std::string& runFolder, KnownFacts known,
                                             platform::FileServices& fs) {
  if (!known.Known()) return PlannedRecycleFiles(queueFolder, dataName, qifName, runFolder, fs);
  // The QIF file alone: an empty data name plans no data or control file.
  std::vector<JournalFile> files = PlannedRecycleFiles(queueFolder, "", qifName, runFolder, fs);
  if (!IsPlainFileName(dataName)) return files;
  const std::string dataPath = InFolder(queueFolder, dataName);
  // The control file is still stat'd here; only the data entry takes the scan's facts.
  if (platform::EndsWithIgnoringCase(dataPath, ".qdf"))
    files.push_back(PlannedFile("control", ControlPathForRecycle(dataPath), runFolder, fs));
  // The scan's size and last write replace a stat of the data file.
  files.push_back({"data", dataPath, InFolder(runFolder, FileNameOf(dataPath)), known.size,
                   known.lastWrite});
  return files;
}

namespace {

std::vector<JournalFile> FilesOfSteps(const RecycleResult& result, platform::FileServices* fs) {
  std::vector<JournalFile> files;
  const std::pair<const char*, const RecycleStep*> steps[] = {
      {"data", &result.data}, {"control", &result.control}, {"qif", &result.qif}};
  // Steps with an empty `from` are skipped; the rest keep the order data, control, qif.
  for (const auto& [role, step] : steps)
    if (!step->from.empty()) files.push_back(FileOfStep(role, *step, fs));
  return files;
}

}  // namespace

std::vector<JournalFile> FilesOfRecycle(const RecycleResult& result, platform::FileServices& fs) {
  // Reads facts at each moved file's new path.
  return FilesOfSteps(result, &fs);
}

std::vector<JournalFile> FilesOfRecycle(const RecycleResult& result) {
  // Reads nothing, so every size and last write stays -1.
  return FilesOfSteps(result, nullptr);
}

}  // namespace sorvane::actions
