// The grid window's input: mouse buttons and moves, navigation keys and the
// cell's tooltip, each turned into the grid layer's rules before the
// control's event is raised.
#include "win32/flex_grid_widget.h"

#include <commctrl.h>
#include <windowsx.h>

#include "win32/win_text.h"

namespace sorvane::win32 {
namespace {

int ShiftState() {
  return (::GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (::GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
         (::GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

int ButtonsHeld(WPARAM wParam) {
  return ((wParam & MK_LBUTTON) ? 1 : 0) | ((wParam & MK_RBUTTON) ? 2 : 0) |
         ((wParam & MK_MBUTTON) ? 4 : 0);
}

grid::Point PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

bool FlexGridWidget::OnInput(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: OnButtonDown(grid::kButtonLeft, lParam, false); return true;
    case WM_RBUTTONDOWN: OnButtonDown(grid::kButtonRight, lParam, false); return true;
    case WM_MBUTTONDOWN: OnButtonDown(grid::kButtonMiddle, lParam, false); return true;
    case WM_LBUTTONDBLCLK: OnButtonDown(grid::kButtonLeft, lParam, true); return true;
    case WM_RBUTTONDBLCLK: OnButtonDown(grid::kButtonRight, lParam, true); return true;
    case WM_MBUTTONDBLCLK: OnButtonDown(grid::kButtonMiddle, lParam, true); return true;
    case WM_LBUTTONUP: OnButtonUp(grid::kButtonLeft, lParam); return true;
    case WM_RBUTTONUP: OnButtonUp(grid::kButtonRight, lParam); return true;
    case WM_MBUTTONUP: OnButtonUp(grid::kButtonMiddle, lParam); return true;
    case WM_MOUSEMOVE: OnMouseMove(wParam, lParam); return true;
    case WM_KEYDOWN:
      if (!grid::IsNavigationKey(static_cast<int>(wParam))) return false;
      OnKeyDown(static_cast<int>(wParam));
      return true;
    case WM_KEYUP:
      // Held keys repeat WM_KEYDOWN only: one KeyUp per real release.
      if (events_.KeyUp) events_.KeyUp(static_cast<int>(wParam), ShiftState());
      return true;
    case WM_NOTIFY:
      return OnToolTipText(lParam);
    default:
      return false;
  }
}

void FlexGridWidget::OnButtonDown(int button, LPARAM lParam, bool doubleClick) {
  ::SetFocus(Handle());
  if (button == grid::kButtonLeft) ::SetCapture(Handle());
  SyncLayout();
  const grid::Point p = PointOf(lParam);
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  // The second press of a left double-click raises DblClick instead of a
  // second MouseDown, so a double-click on the header sorts once.
  if (doubleClick && button == grid::kButtonLeft) {
    Show(pointer_.DoublePress(Geometry(), p, shift));
    if (events_.DblClick) events_.DblClick();
    return;
  }
  Show(pointer_.Press(Geometry(), p, button, shift));
  if (events_.MouseDown) events_.MouseDown(button, ShiftState(), p.x, p.y);
}

void FlexGridWidget::OnButtonUp(int button, LPARAM lParam) {
  if (button == grid::kButtonLeft && ::GetCapture() == Handle()) ::ReleaseCapture();
  const grid::Point p = PointOf(lParam);
  pointer_.Release(Geometry(), p, button);
  if (events_.MouseUp) events_.MouseUp(button, ShiftState(), p.x, p.y);
}

void FlexGridWidget::OnMouseMove(WPARAM wParam, LPARAM lParam) {
  SyncLayout();
  const grid::Point p = PointOf(lParam);
  Show(pointer_.Move(Geometry(), p, (wParam & MK_LBUTTON) != 0));
  if (events_.MouseMove) events_.MouseMove(ButtonsHeld(wParam), ShiftState(), p.x, p.y);
  UpdateToolTip();
}

void FlexGridWidget::OnKeyDown(int virtualKey) {
  SyncLayout();
  Show(grid::MoveByKey(model_, virtualKey, ::GetKeyState(VK_SHIFT) < 0,
                       ::GetKeyState(VK_CONTROL) < 0, Geometry().PageRows()));
}

// The cell's full text under the pointer, asked for when the tip shows.
void FlexGridWidget::CreateToolTip(HINSTANCE instance) {
  toolTip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               instance, nullptr);
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = Handle();
  ti.uId = reinterpret_cast<UINT_PTR>(Handle());
  ti.lpszText = LPSTR_TEXTCALLBACKW;
  ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  ::SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 600);
}

// The tip follows the text the MouseMove handler left; no text, no tip.
void FlexGridWidget::UpdateToolTip() {
  std::wstring text = CellText(model_.ToolTipText());
  if (text == toolTipText_) return;
  toolTipText_ = std::move(text);
  ::SendMessageW(toolTip_, toolTipText_.empty() ? TTM_POP : TTM_UPDATE, 0, 0);
}

bool FlexGridWidget::OnToolTipText(LPARAM lParam) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header->hwndFrom != toolTip_ || header->code != TTN_GETDISPINFOW) return false;
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
  toolTipText_ = CellText(model_.ToolTipText());
  info->lpszText = toolTipText_.data();
  return true;
}

}  // namespace sorvane::win32
