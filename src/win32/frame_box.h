// A frame of the inventory on Win32: a child window that fills its colour
// (a group box does not), draws an etched border and its caption, holds its
// controls as real children and passes what they send on to its parent.
#pragma once

#include <windows.h>

#include <optional>

#include "form/control_inventory.h"
#include "win32/wnd.h"

namespace sorvane::win32 {

class FrameBox : public Wnd {
 public:
  // The frame `spec` as child `id` of `parent` at `place`; `font` and `back`
  // (null: the button face) must outlive it. WM_SETFONT gives it another
  // font, which must outlive it in turn.
  FrameBox(const form::ControlSpec& spec, HWND parent, int id, const RECT& place,
           HINSTANCE instance, HFONT font, HBRUSH back);

  // The caption in `text` on `back` (high contrast), not the design's
  // colours; the frame's fill is `back`'s brush given at construction.
  void SetCaptionColours(COLORREF text, COLORREF back);

 protected:
  bool OnPaint() override;
  bool OnEraseBackground(HDC) override { return true; }  // OnPaint fills
  bool OnSetFont(HFONT font, bool redraw) override;
  HFONT OnGetFont() override { return font_; }

 private:

  const form::ControlSpec& spec_;
  HFONT font_;
  HBRUSH back_;
  std::optional<COLORREF> captionText_, captionBack_;  // set: not the design's
};

}  // namespace sorvane::win32
