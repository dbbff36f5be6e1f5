// The grid's pointer and key events: header clicks sort or open "Header",
// other right and middle clicks open "Body", a double-click on column 0 or 3
// opens the row's data file, the Delete key deletes the selection's jobs,
// the Menu key and Shift+F10 open the current cell's popup over that cell.
#include "form/sorvane_form.h"
#include "form/queue_grid.h"
#include "grid/grid_input.h"

namespace sorvane::form {

namespace {

using grid::kButtonLeft;
// Windows virtual-key codes.
constexpr int kDeleteKey = 46;
constexpr int kMenuKey = 93;  // VK_APPS
constexpr int kF10Key = 121;
constexpr int kShiftBit = 1;  // in the Shift state

}  // namespace

void SorvaneForm::MSFlexGrid1_MouseDown(int Button, int /*Shift*/, int /*x*/, int /*y*/) {
  auto& grid = MSFlexGrid1;
  // Off the header row (or outside every cell): the popup acts on the
  // selection as it stands, so it is not touched here.
  if (grid.MouseRow() != 0) {
    if (Button != kButtonLeft) view_.ShowPopup(Popup::MnuPOPB, PopupPlace::kPointer);
    return;
  }
  grid.SetRow(grid.MouseRow());
  grid.SetCol(grid.MouseCol());
  if (Button == kButtonLeft) {
    MnuPOPHSortX_Click();
    return;
  }
  view_.ShowPopup(Popup::MnuPOPH, PopupPlace::kPointer);
}

// Whatever the grid made of the click, a click on the header row leaves the
// header row current, and one on column 0 leaves column 0 current (the
// double-click on a row number relies on it).
void SorvaneForm::MSFlexGrid1_MouseUp(int /*Button*/, int /*Shift*/, int /*x*/, int /*y*/) {
  auto& grid = MSFlexGrid1;
  if (grid.MouseRow() == 0) grid.SetRow(0);
  if (grid.MouseCol() == form::QueueCol::kNumber) grid.SetCol(form::QueueCol::kNumber);
}

// The full text of the data cell under the pointer, also when its column is
// too narrow to show it; nothing over the header row, column 0 or outside.
void SorvaneForm::MSFlexGrid1_MouseMove(int /*Button*/, int /*Shift*/, int /*x*/, int /*y*/) {
  auto& grid = MSFlexGrid1;
  const int r = grid.MouseRow();
  const int c = grid.MouseCol();
  const bool dataCell = r > 0 && r < grid.Rows() && c > 0 && c < grid.Cols();
  grid.SetToolTipText(dataCell ? grid.TextMatrix(r, c) : std::string());
}

void SorvaneForm::MSFlexGrid1_DblClick() {
  auto& grid = MSFlexGrid1;
  if (grid.Row() < grid.FixedRows()) return;
  if (grid.Col() == form::QueueCol::kRe || grid.Col() == form::QueueCol::kNumber)
    EditDataFile(grid.Row());
}

// Delete, Shift+Delete and Ctrl+Delete alike; other keys keep the grid's
// own handling.
void SorvaneForm::MSFlexGrid1_KeyUp(int KeyCode, int /*Shift*/) {
  if (KeyCode == kDeleteKey) MnuPOPBDelete_Click();
}

// The keyboard's right click. It acts on the selection as it stands, as the
// right click does; a header cell made current by a click gets "Header".
// On key down, not up: by F10's release Shift may already be let go.
void SorvaneForm::MSFlexGrid1_KeyDown(int KeyCode, int Shift) {
  const bool menuKey = KeyCode == kMenuKey && (Shift & ~kShiftBit) == 0;
  const bool shiftF10 = KeyCode == kF10Key && Shift == kShiftBit;
  if (!menuKey && !shiftF10) return;
  const bool header = MSFlexGrid1.Row() < MSFlexGrid1.FixedRows();
  view_.ShowPopup(header ? Popup::MnuPOPH : Popup::MnuPOPB, PopupPlace::kCurrentCell);
}

}  // namespace sorvane::form
