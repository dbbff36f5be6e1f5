// The commands on the selection: Flag, UnFlag, Delete, Errore, Hold,
// Release, Magic1-3, and the eight command buttons that run them. The grid
// is edited in place; the folder is not rescanned.
#include "form/sorvane_form.h"

namespace sorvane::form {

ops::Folders SorvaneForm::CurrentFolders() const {
  return ops::Folders{RootFolder, QueueSubfolder, QueueFolder};
}

// ---- Flags ------------------------------------------------------------------------

void SorvaneForm::MnuPOPBFlag_Click() {
  ops::ForEachSelectedRowRestoring(
      MSFlexGrid1, [this](int row) { ops::FlagRow(MSFlexGrid1, row, kIconPicture); });
}

void SorvaneForm::MnuPOPBUnFlag_Click() {
  ops::ForEachSelectedRowRestoring(
      MSFlexGrid1, [this](int row) { ops::UnFlagRow(MSFlexGrid1, row, kIconPicture); });
}

// ---- Delete and the moves -------------------------------------------------------------

void SorvaneForm::MnuPOPBDelete_Click() {
  ops::ForEachSelectedJobAndRemove(
      MSFlexGrid1, [this](int row) { DeleteJobFiles(row); }, [this] { SetupGrid(); });
}

void SorvaneForm::MnuPOPBErrore_Click() {
  ops::ForEachSelectedJobAndRemove(
      MSFlexGrid1, [this](int row) { MoveJobToErrors(row); }, [this] { SetupGrid(); });
}

void SorvaneForm::MnuPOPBHold_Click() {
  ops::ForEachSelectedJobAndRemove(
      MSFlexGrid1, [this](int row) { MoveJobToWait(row); }, [this] { SetupGrid(); });
}

void SorvaneForm::MnuPOPBRelease_Click() {
  ops::ForEachSelectedJobAndRemove(
      MSFlexGrid1, [this](int row) { MoveJobToQueue(row); }, [this] { SetupGrid(); });
}

void SorvaneForm::DeleteJobFiles(int row) {
  ops::DeleteJobFiles(MSFlexGrid1, row, CurrentFolders(), files_);
}

void SorvaneForm::MoveJobToErrors(int row) {
  ops::MoveJobToErrors(MSFlexGrid1, row, CurrentFolders(), files_);
}

void SorvaneForm::MoveJobToWait(int row) {
  ops::MoveJobToWait(MSFlexGrid1, row, CurrentFolders(), files_);
}

void SorvaneForm::MoveJobToQueue(int row) {
  ops::MoveJobToQueue(MSFlexGrid1, row, CurrentFolders(), files_);
}

// ---- The outside editor -----------------------------------------------------------------

void SorvaneForm::MnuPOPBMagic1_Click() {
  ops::ForEachSelectedRowRestoring(MSFlexGrid1, [this](int row) { EditDataFile(row); });
}

void SorvaneForm::MnuPOPBMagic2_Click() {
  ops::ForEachSelectedRowRestoring(MSFlexGrid1,
                                   [this](int row) { EditDataAndControlFiles(row); });
}

void SorvaneForm::MnuPOPBMagic3_Click() {
  ops::ForEachSelectedRowRestoring(MSFlexGrid1, [this](int row) { EditQifFiles(row); });
}

void SorvaneForm::EditDataFile(int row) {
  ops::EditDataFile(MSFlexGrid1, row, CurrentFolders(), launcher_);
}

void SorvaneForm::EditDataAndControlFiles(int row) {
  ops::EditDataAndControlFiles(MSFlexGrid1, row, CurrentFolders(), launcher_);
}

void SorvaneForm::EditQifFiles(int row) {
  ops::EditQifFiles(MSFlexGrid1, row, CurrentFolders(), files_, launcher_);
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
