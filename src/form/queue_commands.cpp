// The commands on the selection: Flag, UnFlag, Delete, Errore, Hold,
// Release, Magic1-3, and the eight command buttons that run them. The grid
// is edited in place; the folder is not rescanned. The jobs' files are the
// queue layer's: a row gives it the names in its cells, and what it reports
// goes to the journal (command_journal.cpp), not to the window.
#include "form/command_run.h"
#include "form/queue_grid.h"
#include "form/selection_walks.h"
#include "form/sorvane_form.h"
#include "queue/job_recycle.h"
#include "queue/run_journal.h"

namespace sorvane::form {

namespace {

constexpr int kFileNameCol = form::QueueCol::kFileName;
constexpr int kQifNameCol = form::QueueCol::kQif;

}  // namespace

queue::JobFolders SorvaneForm::CurrentFolders() const {
  return queue::JobFolders{RootFolder, QueueSubfolder, QueueFolder};
}

// ---- Flags ------------------------------------------------------------------------

void SorvaneForm::MnuPOPBFlag_Click() {
  ForEachSelectedRowRestoring(MSFlexGrid1,
                              [this](int row) { FlagRow(MSFlexGrid1, row, kIconPicture); });
}

void SorvaneForm::MnuPOPBUnFlag_Click() {
  ForEachSelectedRowRestoring(MSFlexGrid1,
                              [this](int row) { UnFlagRow(MSFlexGrid1, row, kIconPicture); });
}

// ---- Delete and the moves -------------------------------------------------------------

void SorvaneForm::MnuPOPBDelete_Click() {
  // Read once: every job of one Delete goes the same way.
  const std::string recycleRoot = queue::RecycleFolderSetting();
  if (recycleRoot.empty()) {
    RunRemovingCommand("Delete", "delete",
                       [this](CommandRun& run, int row) { return DeleteJobFiles(run, row); });
    return;
  }
  RunRemovingCommand("Delete", "recycle", [this, &recycleRoot](CommandRun& run, int row) {
    return RecycleJobFiles(run, row, recycleRoot);
  });
}

void SorvaneForm::MnuPOPBErrore_Click() {
  RunRemovingCommand("Errore", "error",
                     [this](CommandRun& run, int row) { return MoveJobToErrors(run, row); });
}

void SorvaneForm::MnuPOPBHold_Click() {
  RunRemovingCommand("Hold", "hold",
                     [this](CommandRun& run, int row) { return MoveJobToWait(run, row); });
}

void SorvaneForm::MnuPOPBRelease_Click() {
  RunRemovingCommand("Release", "release",
                     [this](CommandRun& run, int row) { return MoveJobToQueue(run, row); });
}

JobStep SorvaneForm::DeleteJobFiles(CommandRun& run, int row) {
  const std::string name = MSFlexGrid1.TextMatrix(row, kFileNameCol);
  const std::string qif = MSFlexGrid1.TextMatrix(row, kQifNameCol);
  if (!BeginJob(run, name, queue::PlannedDeleteFiles(QueueFolder, name, qif)))
    return JobStep::kStopBefore;
  const queue::DeleteResult result = queue::DeleteJob(QueueFolder, name, qif, files_);
  return RecordJob(run, name, queue::FilesOfDelete(result), queue::OutcomeOfDelete(result));
}

JobStep SorvaneForm::RecycleJobFiles(CommandRun& run, int row, const std::string& recycleRoot) {
  const std::string name = MSFlexGrid1.TextMatrix(row, kFileNameCol);
  const std::string qif = MSFlexGrid1.TextMatrix(row, kQifNameCol);
  const std::string runFolder = queue::RecycleRunFolder(recycleRoot, run.RunId());
  if (!BeginJob(run, name,
                queue::PlannedRecycleFiles(QueueFolder, name, qif, runFolder, files_)))
    return JobStep::kStopBefore;
  const queue::RecycleResult result = queue::RecycleJob(QueueFolder, name, qif, runFolder, files_);
  return RecordJob(run, name, queue::FilesOfRecycle(result, files_),
                   queue::OutcomeOfRecycle(result));
}

JobStep SorvaneForm::MoveJobToErrors(CommandRun& run, int row) {
  return MoveJobTo(run, row, queue::TargetQueue::kErrors);
}
JobStep SorvaneForm::MoveJobToWait(CommandRun& run, int row) {
  return MoveJobTo(run, row, queue::TargetQueue::kWait);
}
JobStep SorvaneForm::MoveJobToQueue(CommandRun& run, int row) {
  return MoveJobTo(run, row, queue::TargetQueue::kQueue);
}

JobStep SorvaneForm::MoveJobTo(CommandRun& run, int row, queue::TargetQueue target) {
  const std::string name = MSFlexGrid1.TextMatrix(row, kFileNameCol);
  const queue::JobFolders folders = CurrentFolders();
  if (!BeginJob(run, name, queue::PlannedMoveFiles(folders, target, name, files_)))
    return JobStep::kStopBefore;
  const queue::MoveResult result = queue::MoveJob(folders, target, name, files_);
  return RecordJob(run, name, queue::FilesOfMove(result, files_), queue::OutcomeOfMove(result));
}

// ---- The outside editor -----------------------------------------------------------------

void SorvaneForm::MnuPOPBMagic1_Click() {
  ForEachSelectedRowRestoring(MSFlexGrid1, [this](int row) { EditDataFile(row); });
}

void SorvaneForm::MnuPOPBMagic2_Click() {
  ForEachSelectedRowRestoring(MSFlexGrid1, [this](int row) { EditDataAndControlFiles(row); });
}

void SorvaneForm::MnuPOPBMagic3_Click() {
  ForEachSelectedRowRestoring(MSFlexGrid1, [this](int row) { EditQifFiles(row); });
}

void SorvaneForm::EditDataFile(int row) {
  StartEditors(queue::EditDataFileLines(QueueFolder, MSFlexGrid1.TextMatrix(row, kFileNameCol)));
}

void SorvaneForm::EditDataAndControlFiles(int row) {
  StartEditors(queue::EditDataAndControlFileLines(QueueFolder,
                                                  MSFlexGrid1.TextMatrix(row, kFileNameCol)));
}

void SorvaneForm::EditQifFiles(int row) {
  StartEditors(
      queue::EditQifFileLines(QueueFolder, MSFlexGrid1.TextMatrix(row, kFileNameCol), files_));
}

// One process per file; one that cannot start keeps none of the others from it.
void SorvaneForm::StartEditors(const std::vector<std::string>& commandLines) {
  for (const std::string& line : commandLines) launcher_.Start(line);
}

// ---- The command buttons: each runs its menu command and nothing else ------------------

void SorvaneForm::cmd_MAGIC1_Click() { MnuPOPBMagic1_Click(); }
void SorvaneForm::cmd_MAGIC2_Click() { MnuPOPBMagic2_Click(); }
void SorvaneForm::cmd_DELETE_Click() { MnuPOPBDelete_Click(); }
void SorvaneForm::cmd_FLAG_Click() { MnuPOPBFlag_Click(); }
void SorvaneForm::cmd_UNFLAG_Click() { MnuPOPBUnFlag_Click(); }
void SorvaneForm::cmd_ERRORE_Click() { MnuPOPBErrore_Click(); }
void SorvaneForm::cmd_HOLD_Click() { MnuPOPBHold_Click(); }
void SorvaneForm::cmd_RELEASE_Click() { MnuPOPBRelease_Click(); }

}  // namespace sorvane::form
