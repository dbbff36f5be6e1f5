// Magic1, Magic2 and Magic3 of frm_Sorvane: the selected jobs' files in the
// outside editor, one process per file; nothing waits for the editor.
#include "app/frm_sorvane.h"

namespace ops = sorvane::ops;

void frm_Sorvane::MnuPOPBMagic1_Click() {
  ops::ForEachSelectedRowRestoring(Grid(), [this](int row) { EditDataFile(row); });
}

void frm_Sorvane::MnuPOPBMagic2_Click() {
  ops::ForEachSelectedRowRestoring(Grid(), [this](int row) { EditDataAndControlFiles(row); });
}

void frm_Sorvane::MnuPOPBMagic3_Click() {
  ops::ForEachSelectedRowRestoring(Grid(), [this](int row) { EditQifFiles(row); });
}

void frm_Sorvane::EditDataFile(int row) {
  ops::EditDataFile(Grid(), row, CurrentFolders(), Launch());
}

void frm_Sorvane::EditDataAndControlFiles(int row) {
  ops::EditDataAndControlFiles(Grid(), row, CurrentFolders(), Launch());
}

void frm_Sorvane::EditQifFiles(int row) {
  ops::EditQifFiles(Grid(), row, CurrentFolders(), Files(), Launch());
}
