// The story pane of the Win32 window: a read-only multi-line EDIT made
// hidden with the controls, in the preview's place, shown, hidden and given
// its text by the form. A STATIC "Story" of no size just before it in the
// z-order is its label: accessibility tools name an EDIT by the STATIC that
// precedes it, as a dialog's label names its field.
#include <string>

#include "win32/frm_sorvane.h"
#include "win32/pane_keys.h"
#include "win32/win_text.h"

namespace sorvane::win32 {

namespace {

// The pane's and its label's child ids: apart from the inventory's
// controls, the menus' commands and the other panes.
constexpr int kStoryPaneId = 1902;
constexpr int kStoryLabelId = 1903;
// Its share of the grid's height when nothing has placed it yet.
constexpr int kFallbackHeightPercent = 40;

}  // namespace

void frm_Sorvane::CreateStoryPane() {
  HWND label = ::CreateWindowExW(
      0, L"STATIC", L"Story", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, Handle(),
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStoryLabelId)), instance_, nullptr);
  story_ = ::CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"",
      WS_CHILD | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
          ES_AUTOVSCROLL | ES_AUTOHSCROLL,
      0, 0, 0, 0, Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStoryPaneId)),
      instance_, nullptr);
  if (story_ == nullptr) return;
  if (label != nullptr)
    ::SetWindowPos(story_, label, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // No limit but the system's: a story holds a message and many log lines.
  ::SendMessageW(story_, EM_SETLIMITTEXT, 0, 0);
  ::SendMessageW(story_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  ReadOnlyPaneKeys(story_);
  panes_[form::Pane::kStory] = story_;
}

void frm_Sorvane::ShowStory(bool shown) {
  if (story_ == nullptr) return;
  // The form places the pane (PlacePane) right after; a pane never placed
  // gets the lower part of the grid's place meanwhile.
  RECT now{};
  ::GetWindowRect(story_, &now);
  if (shown && now.bottom == now.top && grid_) {
    RECT grid{};
    ::GetWindowRect(grid_->Handle(), &grid);
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&grid), 2);
    const int height = (grid.bottom - grid.top) * kFallbackHeightPercent / 100;
    ::SetWindowPos(story_, nullptr, grid.left, grid.bottom - height, grid.right - grid.left,
                   height, SWP_NOACTIVATE | SWP_NOZORDER);
  }
  ::ShowWindow(story_, shown ? SW_SHOWNA : SW_HIDE);
  if (!shown) return;
  // Its z-order is its place in the tab order; its label goes just before
  // it, which names it.
  HWND label = ::GetDlgItem(Handle(), kStoryLabelId);
  HWND before = ::GetWindow(story_, GW_HWNDPREV);
  if (label == nullptr || before == label) return;
  ::SetWindowPos(label, before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void frm_Sorvane::SetStoryText(const std::string& text) {
  if (story_ == nullptr) return;
  ::SetWindowTextW(story_, EditText(text).c_str());
}

}  // namespace sorvane::win32
