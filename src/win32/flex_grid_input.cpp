// The grid window's input: mouse buttons and moves, navigation keys and the
// cell's tooltip, each turned into the grid layer's rules before the
// control's event is raised.
#include "win32/flex_grid_widget.h"

#include <commctrl.h>

#include "win32/win_text.h"

namespace sorvane::win32 {
namespace {

int ShiftState() {
  return grid::ShiftState(::GetKeyState(VK_SHIFT) < 0, ::GetKeyState(VK_CONTROL) < 0,
                          ::GetKeyState(VK_MENU) < 0);
}

int ButtonsHeld(WPARAM keys) {
  return grid::ButtonsHeld((keys & MK_LBUTTON) != 0, (keys & MK_RBUTTON) != 0,
                           (keys & MK_MBUTTON) != 0);
}

int ButtonCode(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft: return grid::kButtonLeft;
    case MouseButton::kRight: return grid::kButtonRight;
    case MouseButton::kMiddle: return grid::kButtonMiddle;
  }
  return 0;
}

grid::Point PointOf(POINT at) { return {at.x, at.y}; }

HCURSOR SizeCursor() { return ::LoadCursorW(nullptr, IDC_SIZEWE); }

}  // namespace

// A left press, move, release or double-click on a header's column edge
// sizes the column and raises none of the control's events: the form sorts
// on a header click and opens a job on a double-click.
bool FlexGridWidget::OnMouseDown(MouseButton button, POINT at, WPARAM, bool doubleClick) {
  ::SetFocus(Handle());
  if (button == MouseButton::kLeft) ::SetCapture(Handle());
  SyncLayout();
  const grid::Point p = PointOf(at);
  if (button == MouseButton::kLeft) {
    const auto measure = [this](const std::string& bytes) { return TextWidth(bytes); };
    const bool onEdge = doubleClick
                            ? sizer_.DoublePress(Geometry(), p, twipsPerPixel_, measure)
                            : sizer_.Press(Geometry(), p, twipsPerPixel_);
    if (onEdge) return true;
  }
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  const int code = ButtonCode(button);
  if (grid::EventOfPress(code, doubleClick) == grid::PressEvent::kDblClick) {
    Show(pointer_.DoublePress(Geometry(), p, shift));
    if (events_.DblClick) events_.DblClick();
    return true;
  }
  Show(pointer_.Press(Geometry(), p, code, shift));
  if (events_.MouseDown) events_.MouseDown(code, ShiftState(), p.x, p.y);
  return true;
}

bool FlexGridWidget::OnMouseUp(MouseButton button, POINT at, WPARAM) {
  if (button == MouseButton::kLeft && ::GetCapture() == Handle()) ::ReleaseCapture();
  if (button == MouseButton::kLeft && sizer_.Release()) return true;
  const grid::Point p = PointOf(at);
  pointer_.Release(Geometry(), p, ButtonCode(button));
  if (events_.MouseUp) events_.MouseUp(ButtonCode(button), ShiftState(), p.x, p.y);
  return true;
}

bool FlexGridWidget::OnMouseMove(POINT at, WPARAM keys) {
  SyncLayout();
  const grid::Point p = PointOf(at);
  if (sizer_.Move(p)) {
    ::SetCursor(SizeCursor());
    return true;
  }
  const bool noButton = (keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0;
  if (noButton && OverColumnEdge(at)) ::SetCursor(SizeCursor());
  Show(pointer_.Move(Geometry(), p, (keys & MK_LBUTTON) != 0));
  if (events_.MouseMove) events_.MouseMove(ButtonsHeld(keys), ShiftState(), p.x, p.y);
  UpdateToolTip();
  return true;
}

// The resize cursor over a column edge and while one is held; elsewhere
// the class's arrow.
bool FlexGridWidget::OnSetCursor() {
  POINT at{};
  if (!::GetCursorPos(&at) || !::ScreenToClient(Handle(), &at)) return false;
  if (!sizer_.Holding() && !OverColumnEdge(at)) return false;
  ::SetCursor(SizeCursor());
  return true;
}

bool FlexGridWidget::OverColumnEdge(POINT at) {
  return grid::ColumnEdgeAt(model_, Geometry(), PointOf(at)) >= 0;
}

// The width DrawTextW gives the cell's text in the grid's font.
int FlexGridWidget::TextWidth(const std::string& cellBytes) {
  ScopedGetDC dc(Handle());
  if (dc == nullptr) return 0;
  ScopedSelect font(dc, font_);
  const std::wstring text = CellText(cellBytes);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Every press is raised (the Menu key opens the popup); navigation keys
// also move the current cell, any other goes on to the default.
bool FlexGridWidget::OnKeyDown(int vk) {
  if (events_.KeyDown) events_.KeyDown(vk, ShiftState());
  if (!grid::IsNavigationKey(vk)) return false;
  SyncLayout();
  Show(grid::MoveByKey(model_, vk, ::GetKeyState(VK_SHIFT) < 0, ::GetKeyState(VK_CONTROL) < 0,
                       Geometry().PageRows()));
  return true;
}

// F10 comes as a system key. Shift+F10 is the grid's (the popup); F10
// alone and Alt's keys stay the menu bar's.
bool FlexGridWidget::OnSysKeyDown(int vk) {
  if (vk != VK_F10 || ::GetKeyState(VK_SHIFT) >= 0 || ::GetKeyState(VK_MENU) < 0) return false;
  if (events_.KeyDown) events_.KeyDown(vk, ShiftState());
  return true;
}

// Held keys repeat WM_KEYDOWN only: one KeyUp per real release.
bool FlexGridWidget::OnKeyUp(int vk) {
  if (events_.KeyUp) events_.KeyUp(vk, ShiftState());
  return true;
}

// The cell's full text under the pointer, asked for when the tip shows.
void FlexGridWidget::CreateToolTip(HINSTANCE instance) {
  toolTip_.Reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               instance, nullptr));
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

bool FlexGridWidget::OnNotify(NMHDR& header) {
  if (header.hwndFrom != toolTip_ || header.code != TTN_GETDISPINFOW) return false;
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(&header);
  toolTipText_ = CellText(model_.ToolTipText());
  info->lpszText = toolTipText_.data();
  return true;
}

}  // namespace sorvane::win32
