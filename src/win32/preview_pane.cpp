// The preview pane of the Win32 window: a read-only multi-line EDIT made
// hidden with the controls, shown, hidden and given its text by the form.
#include <string>

#include "win32/frm_sorvane.h"
#include "win32/pane_keys.h"
#include "win32/win_text.h"

namespace sorvane::win32 {

namespace {

// The pane's child id: apart from the inventory's controls, the menus'
// commands and the other panes.
constexpr int kPreviewPaneId = 1901;
// Its share of the grid's height when nothing has placed it yet.
constexpr int kFallbackHeightPercent = 40;

}  // namespace

void frm_Sorvane::CreatePreviewPane() {
  preview_ = ::CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"",
      WS_CHILD | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0, 0,
      0, Handle(),
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviewPaneId)), instance_, nullptr);
  if (preview_ == nullptr) return;
  // No limit but the system's: a preview holds up to 64 KiB of a message.
  ::SendMessageW(preview_, EM_SETLIMITTEXT, 0, 0);
  ::SendMessageW(preview_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  ReadOnlyPaneKeys(preview_);
  panes_[form::Pane::kPreview] = preview_;
}

void frm_Sorvane::ShowPreview(bool shown) {
  if (preview_ == nullptr) return;
  // The form places the pane (PlacePane) right after; a pane never placed
  // gets the lower part of the grid's place meanwhile.
  RECT now{};
  ::GetWindowRect(preview_, &now);
  if (shown && now.bottom == now.top && grid_) {
    RECT grid{};
    ::GetWindowRect(grid_->Handle(), &grid);
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&grid), 2);
    const int height = (grid.bottom - grid.top) * kFallbackHeightPercent / 100;
    ::SetWindowPos(preview_, nullptr, grid.left, grid.bottom - height, grid.right - grid.left,
                   height, SWP_NOACTIVATE | SWP_NOZORDER);
  }
  // Its z-order stays: that is its place in the tab order.
  ::ShowWindow(preview_, shown ? SW_SHOWNA : SW_HIDE);
}

void frm_Sorvane::SetPreviewText(const std::string& text) {
  if (preview_ == nullptr) return;
  ::SetWindowTextW(preview_, EditText(text).c_str());
}

}  // namespace sorvane::win32
