// The Win32 window's part of Watch: the checked menu items, the timer that
// ticks the form, and the grid's top row.
#include <windows.h>

#include <map>

#include "win32/flex_grid_widget.h"
#include "win32/frm_sorvane.h"

namespace sorvane::win32 {
namespace {

// The id of tmr_Watch among the window's timers.
constexpr UINT_PTR kWatchTimerId = 0x5741;

// The window each watch timer ticks. A timer bound to a window goes with
// it, so an entry left for a destroyed window is never looked up.
std::map<HWND, frm_Sorvane*>& TimerOwners() {
  static std::map<HWND, frm_Sorvane*> owners;
  return owners;
}

void CALLBACK WatchTick(HWND window, UINT, UINT_PTR, DWORD) {
  const auto it = TimerOwners().find(window);
  if (it != TimerOwners().end()) it->second->form().tmr_Watch_Timer();
}

}  // namespace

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
  TimerOwners()[Handle()] = this;
  ::SetTimer(Handle(), kWatchTimerId, static_cast<UINT>(ms), WatchTick);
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
