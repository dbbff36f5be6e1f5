/*
 * FrameBox paints itself on each paint: it fills the client area with the brush given at
 * construction (the button face when null), draws an etched border and then writes the window text
 * as the caption, opaque, 8 pixels in from the left. Colours set by SetCaptionColours take
 * precedence over the spec's fore and back colours, and OnSetFont only swaps the font that the
 * next paint selects.
 */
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
  RelayChildNotifications();  // the buttons it holds belong to the window
  RegisterClass(instance, kClassName);
  Create(WS_EX_CONTROLPARENT, kClassName, Utf8ToWide(spec.caption).c_str(),
         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, place, parent,
         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance);
}

void FrameBox::SetCaptionColours(COLORREF text, COLORREF back) {
  captionText_ = text;
  captionBack_ = back;
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

// The window's font at a new DPI.
bool FrameBox::OnSetFont(HFONT font, bool redraw) {
  font_ = font;
  if (redraw) ::InvalidateRect(Handle(), nullptr, TRUE);
  return true;
}

bool FrameBox::OnPaint() {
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
  // The buffer of 256 holds at most 255 characters, so a longer caption is cut.
  const int n = ::GetWindowTextW(Handle(), caption, 256);
  // With no caption only the fill and the border are drawn.
  if (n <= 0) return true;
  if (captionBack_) ::SetBkColor(dc, *captionBack_);
  else if (spec_.back) ::SetBkColor(dc, Colour(*spec_.back));
  if (captionText_) ::SetTextColor(dc, *captionText_);
  else ::SetTextColor(dc, spec_.fore ? Colour(*spec_.fore) : RGB(0, 0, 0));
  ::SetBkMode(dc, OPAQUE);
  ::TextOutW(dc, r.left + 8, r.top, caption, n);
  return true;
}

}  // namespace sorvane::win32
