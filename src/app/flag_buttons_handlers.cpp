// Flag, UnFlag and the eight command buttons of frm_Sorvane.
#include "app/frm_sorvane.h"

namespace ops = sorvane::ops;

void frm_Sorvane::MnuPOPBFlag_Click() {
  ops::ForEachSelectedRowRestoring(Grid(), [this](int row) {
    ops::FlagRow(Grid(), row, kIconPicture);
  });
}

void frm_Sorvane::MnuPOPBUnFlag_Click() {
  ops::ForEachSelectedRowRestoring(Grid(), [this](int row) {
    ops::UnFlagRow(Grid(), row, kIconPicture);
  });
}

// Each button runs its menu command and nothing else.
void frm_Sorvane::cmd_MAGIC1_Click() { MnuPOPBMagic1_Click(); }
void frm_Sorvane::cmd_MAGIC2_Click() { MnuPOPBMagic2_Click(); }
void frm_Sorvane::cmd_DELETE_Click() { MnuPOPBDelete_Click(); }
void frm_Sorvane::cmd_FLAG_Click() { MnuPOPBFlag_Click(); }
void frm_Sorvane::cmd_UNFLAG_Click() { MnuPOPBUnFlag_Click(); }
void frm_Sorvane::cmd_ERRORE_Click() { MnuPOPBErrore_Click(); }
void frm_Sorvane::cmd_HOLD_Click() { MnuPOPBHold_Click(); }
void frm_Sorvane::cmd_RELEASE_Click() { MnuPOPBRelease_Click(); }
