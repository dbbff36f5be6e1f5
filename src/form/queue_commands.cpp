// The commands on the selection: Flag, UnFlag, Delete, Errore, Hold,
// Release, Magic1-3, and the eight command buttons that run them. The grid
// is edited in place; the folder is not rescanned. The jobs' files are the
// queue layer's: a row gives it the names in its cells, and what it reports
// is not shown.
#include "form/selection_walks.h"
#include "form/sorvane_form.h"
#include "form/queue_grid.h"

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
  ForEachSelectedJobAndRemove(
      MSFlexGrid1, [this](int row) { DeleteJobFiles(row); }, [this] { SetupGrid(); });
}

void SorvaneForm::MnuPOPBErrore_Click() {
  ForEachSelectedJobAndRemove(
      MSFlexGrid1, [this](int row) { MoveJobToErrors(row); }, [this] { SetupGrid(); });
}

void SorvaneForm::MnuPOPBHold_Click() {
  ForEachSelectedJobAndRemove(
      MSFlexGrid1, [this](int row) { MoveJobToWait(row); }, [this] { SetupGrid(); });
}

void SorvaneForm::MnuPOPBRelease_Click() {
  ForEachSelectedJobAndRemove(
      MSFlexGrid1, [this](int row) { MoveJobToQueue(row); }, [this] { SetupGrid(); });
}

void SorvaneForm::DeleteJobFiles(int row) {
  queue::DeleteJob(QueueFolder, MSFlexGrid1.TextMatrix(row, kFileNameCol),
                   MSFlexGrid1.TextMatrix(row, kQifNameCol), files_);
}

void SorvaneForm::MoveJobToErrors(int row) { MoveJobTo(row, queue::TargetQueue::kErrors); }
void SorvaneForm::MoveJobToWait(int row) { MoveJobTo(row, queue::TargetQueue::kWait); }
void SorvaneForm::MoveJobToQueue(int row) { MoveJobTo(row, queue::TargetQueue::kQueue); }

void SorvaneForm::MoveJobTo(int row, queue::TargetQueue target) {
  queue::MoveJob(CurrentFolders(), target, MSFlexGrid1.TextMatrix(row, kFileNameCol), files_);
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
