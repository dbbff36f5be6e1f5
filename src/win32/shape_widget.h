// The queue's shape drawn on Win32 (control "pic_Shape"): a child window
// that paints a form::QueueShape with GDI at the places form::ShapeLayout
// gives, scrolls when the shape is larger than the window, and turns a left
// click into the cell the layout's hit test names.
#pragma once

#include <windows.h>

#include <functional>

#include "form/queue_shape.h"
#include "win32/scoped_win.h"
#include "win32/wnd.h"

namespace sorvane::win32 {

class ShapeWidget : public Wnd {
 public:
  // A hidden child `id` of `parent`, drawing its text in `font` (which must
  // outlive it). `onClick` gets (row, bucket) of a left click on a cell the
  // hit test names; a click elsewhere calls nothing.
  ShapeWidget(HWND parent, int id, HFONT font, std::function<void(int row, int bucket)> onClick);

  // Draws `shape` from now on (a copy is kept) from its top left.
  void SetShape(const form::QueueShape& shape);
  const form::QueueShape& Shape() const { return shape_; }
  // The layout in content pixels (before scrolling), for tests that click.
  form::ShapeLayout Layout() const;
  // The content pixel shown at the window's top left (the scroll offsets).
  POINT Scroll() const { return scroll_; }

 protected:
  bool OnPaint() override;
  bool OnEraseBackground(HDC) override { return true; }  // OnPaint fills
  bool OnSize(UINT type, int width, int height) override;
  bool OnScroll(int bar, int request) override;
  bool OnMouseWheel(int delta, WPARAM keys) override;
  bool OnMouseDown(MouseButton button, POINT at, WPARAM keys, bool doubleClick) override;
  // A new font (the window's at a new DPI), which must outlive this.
  bool OnSetFont(HFONT font, bool redraw) override;
  HFONT OnGetFont() override { return font_; }

 private:
  void Measure();
  void UpdateScrollBars();
  void ScrollTo(int bar, int position);
  void PaintContent(HDC dc, const form::ShapeLayout& layout);

  HFONT font_;
  std::function<void(int, int)> onClick_;
  form::QueueShape shape_;
  int charWidth_ = 7;
  int rowHeight_ = 16;
  POINT scroll_{0, 0};
};

}  // namespace sorvane::win32
