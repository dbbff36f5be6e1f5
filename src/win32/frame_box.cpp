#include "win32/frame_box.h"

#include "win32/scoped_win.h"
#include "win32/win_text.h"

namespace sorvane::win32 {
namespace {

constexpr wchar_t kClassName[] = L"SorvaneFrame";

COLORREF Colour(const form::Rgb& c) { return RGB(c.r, c.g, c.b); }

}  // namespace

FrameBox::FrameBox(const form::ControlSpec& spec, HWND parent, int id, const RECT& place,
                   HINSTANCE instance, HFONT font, HBRUSH back)
    : spec_(spec), font_(font), back_(back) {
  RegisterClass(instance, kClassName);
  Create(WS_EX_CONTROLPARENT, kClassName, Utf8ToWide(spec.caption).c_str(),
         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, place, parent,
         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance);
}

LRESULT FrameBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      return ::SendMessageW(::GetParent(Handle()), message, wParam, lParam);
    case WM_SETFONT:  // the window's font at a new DPI
      font_ = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam) != 0) ::InvalidateRect(Handle(), nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      OnPaint();
      return 0;
    default:
      return Wnd::OnMessage(message, wParam, lParam);
  }
}

void FrameBox::OnPaint() {
  ScopedPaint dc(Handle());
  RECT r;
  ::GetClientRect(Handle(), &r);
  ::FillRect(dc, &r, back_ != nullptr ? back_ : ::GetSysColorBrush(COLOR_BTNFACE));
  ScopedSelect font(dc, font_);
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc, &tm);
  RECT border{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
  ::DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
  wchar_t caption[256];
  const int n = ::GetWindowTextW(Handle(), caption, 256);
  if (n <= 0) return;
  if (spec_.back) ::SetBkColor(dc, Colour(*spec_.back));
  ::SetTextColor(dc, spec_.fore ? Colour(*spec_.fore) : RGB(0, 0, 0));
  ::SetBkMode(dc, OPAQUE);
  ::TextOutW(dc, r.left + 8, r.top, caption, n);
}

}  // namespace sorvane::win32
