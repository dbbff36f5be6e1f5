// The window's size and place: WM_SIZE reaches the form, which places the
// grid and the panes; the place the form saved is put back, on the monitors
// the window tells it of. The form lays out in the pixels of a 96-DPI
// screen, as it sizes its columns (TwipsPerPixel); the window scales them
// to its monitor's DPI, as it does every twip of the design.
#include <algorithm>
#include <vector>

#include "win32/frm_sorvane.h"

namespace sorvane::win32 {

namespace {

constexpr int kFormDpi = 96;

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT r, LPARAM screens) {
  reinterpret_cast<std::vector<form::ScreenRect>*>(screens)->push_back(
      {r->left, r->top, r->right - r->left, r->bottom - r->top});
  return TRUE;
}

}  // namespace

bool frm_Sorvane::OnSize(UINT type, int, int) {
  if (type == SIZE_MINIMIZED) return true;  // nothing to lay out
  if (statusLine_ != nullptr) ::SendMessageW(statusLine_, WM_SIZE, 0, 0);  // to the foot
  form_.Form_Resize();
  return true;
}

void frm_Sorvane::PlacePane(form::Pane pane, int left, int top, int width, int height) {
  HWND hwnd = pane == form::Pane::kGrid ? (grid_ ? grid_->Handle() : nullptr) : Pane(pane);
  if (hwnd == nullptr) return;
  // Showing is the pane's own call; a closed pane gets no room and stays hidden.
  if (width <= 0 || height <= 0) {
    ::ShowWindow(hwnd, SW_HIDE);
    return;
  }
  auto scale = [this](int v) { return ::MulDiv(v, dpi_, kFormDpi); };
  ::MoveWindow(hwnd, scale(left), scale(top), scale(width), scale(height), TRUE);
}

void frm_Sorvane::GetClientSize(int& width, int& height) {
  RECT r{};
  ::GetClientRect(Handle(), &r);
  width = ::MulDiv(r.right - r.left, kFormDpi, dpi_);
  // The grid and the panes end above the status line.
  height = ::MulDiv(std::max(r.bottom - r.top - StatusLineHeight(), 0L), kFormDpi, dpi_);
}

// The restored place, in the coordinates SetWindowPlacement takes back.
form::WindowPlace frm_Sorvane::GetWindowPlace() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!::GetWindowPlacement(Handle(), &placement)) return {};
  const RECT& r = placement.rcNormalPosition;
  return {r.left, r.top, r.right - r.left, r.bottom - r.top, ::IsZoomed(Handle()) != FALSE};
}

void frm_Sorvane::SetWindowPlace(const form::WindowPlace& place) {
  const RECT r{place.left, place.top, place.left + place.width, place.top + place.height};
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!::GetWindowPlacement(Handle(), &placement)) return;
  placement.rcNormalPosition = r;
  // Still hidden: Show shows it maximised when asked.
  placement.showCmd = ::IsWindowVisible(Handle()) ? SW_SHOWNORMAL : SW_HIDE;
  ::SetWindowPlacement(Handle(), &placement);
  showMaximised_ = place.maximised;
}

// Each monitor's whole rectangle, in the virtual screen's pixels.
std::vector<form::ScreenRect> frm_Sorvane::Screens() {
  std::vector<form::ScreenRect> screens;
  ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&screens));
  return screens;
}

}  // namespace sorvane::win32
