// Delete, Errore, Hold and Release of frm_Sorvane: one driver, four per-job
// procedures. The grid is edited in place; the folder is not rescanned.
#include "app/frm_sorvane.h"

namespace ops = sorvane::ops;

void frm_Sorvane::MnuPOPBDelete_Click() {
  ops::ForEachSelectedJobAndRemove(
      Grid(), [this](int row) { DeleteJobFiles(row); }, [this] { SetupGrid(); });
}

void frm_Sorvane::MnuPOPBErrore_Click() {
  ops::ForEachSelectedJobAndRemove(
      Grid(), [this](int row) { MoveJobToErrors(row); }, [this] { SetupGrid(); });
}

void frm_Sorvane::MnuPOPBHold_Click() {
  ops::ForEachSelectedJobAndRemove(
      Grid(), [this](int row) { MoveJobToWait(row); }, [this] { SetupGrid(); });
}

void frm_Sorvane::MnuPOPBRelease_Click() {
  ops::ForEachSelectedJobAndRemove(
      Grid(), [this](int row) { MoveJobToQueue(row); }, [this] { SetupGrid(); });
}

void frm_Sorvane::DeleteJobFiles(int row) {
  ops::DeleteJobFiles(Grid(), row, CurrentFolders(), Files());
}

void frm_Sorvane::MoveJobToErrors(int row) {
  ops::MoveJobToErrors(Grid(), row, CurrentFolders(), Files());
}

void frm_Sorvane::MoveJobToWait(int row) {
  ops::MoveJobToWait(Grid(), row, CurrentFolders(), Files());
}

void frm_Sorvane::MoveJobToQueue(int row) {
  ops::MoveJobToQueue(Grid(), row, CurrentFolders(), Files());
}
