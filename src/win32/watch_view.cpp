// The Win32 window's part of Watch: the checked menu items, the timer that
// ticks the form, and the grid's top row.
#include <windows.h>

#include "win32/flex_grid_widget.h"
#include "win32/frm_sorvane.h"

namespace sorvane::win32 {

void frm_Sorvane::SetMenuItemChecked(std::string_view name, bool checked) {
  // The popups are the menu bar's own submenus: one item shows in both.
  const UINT id = MenuItem(name);
  if (id == 0) return;
  ::CheckMenuItem(menuBar_, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void frm_Sorvane::SetWatchTimer(int ms) {
  if (Handle() == nullptr) return;
  if (ms <= 0) {
    ::KillTimer(Handle(), kWatchTimerId);
    return;
  }
  // No timer procedure: the tick comes as WM_TIMER to this window's OnTimer,
  // so it goes with the window.
  ::SetTimer(Handle(), kWatchTimerId, static_cast<UINT>(ms), nullptr);
}

bool frm_Sorvane::OnTimer(UINT_PTR id) {
  if (id != kWatchTimerId) return false;
  form_.tmr_Watch_Timer();
  return true;
}

int frm_Sorvane::TopRow() { return form_.MSFlexGrid1.FixedRows() + grid_->Scroll().row; }

void frm_Sorvane::SetTopRow(int row) {
  // Scrolled into view from below, the row comes to rest at the top.
  const grid::FlexGridModel& model = form_.MSFlexGrid1;
  const int col = model.FixedCols();
  if (model.Rows() > model.FixedRows()) grid_->EnsureVisible(model.Rows() - 1, col);
  grid_->EnsureVisible(row, col);
}

}  // namespace sorvane::win32
