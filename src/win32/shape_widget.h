// The queue's shape drawn on Win32 (control "pic_Shape"): a pane that holds
// the switch of what the rows are grouped by (radio buttons opt_ShapeBy
// 0..2) in a band at its top and, under it, a canvas that paints a
// form::QueueShape with GDI at the places form::ShapeLayout gives, scrolls
// when the shape is larger than its room, and turns a left click into the
// cell the layout's hit test names. The buttons and the canvas are tab
// stops (the pane is a control parent); on the focused canvas the arrows,
// Home and End walk the cells (form::MoveShapeCell), a frame shows the
// current one, Enter names it and Esc goes back to the grid.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>

#include "form/queue_shape.h"
#include "win32/scoped_win.h"
#include "win32/wnd.h"

namespace sorvane::win32 {

class ShapeCanvas : public Wnd {
 public:
  ShapeCanvas(HWND parent, HFONT font, std::function<void(int row, int bucket)> onClick);

  void SetShape(const form::QueueShape& shape);
  const form::QueueShape& Shape() const { return shape_; }
  form::ShapeLayout Layout() const;
  POINT Scroll() const { return scroll_; }
  int CurrentRow() const { return cell_.row; }
  form::ShapeHit CurrentCell() const { return cell_; }
  int RowHeight() const { return rowHeight_; }
  void SetFont(HFONT font);

 protected:
  bool OnPaint() override;
  bool OnEraseBackground(HDC) override { return true; }  // OnPaint fills
  bool OnSize(UINT type, int width, int height) override;
  bool OnScroll(int bar, int request) override;
  bool OnMouseWheel(int delta, WPARAM keys) override;
  bool OnMouseDown(MouseButton button, POINT at, WPARAM keys, bool doubleClick) override;
  bool OnKeyDown(int vk) override;
  std::optional<LRESULT> OnGetDlgCode() override;
  bool OnFocus(bool gained) override;
  HFONT OnGetFont() override { return font_; }

 private:
  void Measure();
  void UpdateScrollBars();
  void ScrollTo(int bar, int position);
  void SetCurrent(form::ShapeHit at);
  void PaintContent(HDC dc, const form::ShapeLayout& layout);

  HFONT font_;
  std::function<void(int, int)> onClick_;
  form::QueueShape shape_;
  int charWidth_ = 7;
  int rowHeight_ = 16;
  form::ShapeHit cell_;  // the cell Enter names; row -1 when there is none
  POINT scroll_{0, 0};
};

class ShapeWidget : public Wnd {
 public:
  // A hidden child `id` of `parent`, drawing its text in `font` (which must
  // outlive it). `onClick` gets (row, bucket) of a left click on a cell the
  // hit test names, and (row, -1) of Enter on the current row; a click
  // elsewhere calls nothing; Enter names the current cell likewise.
  // `onSwitch` gets the index of the switch's
  // button the user chose.
  ShapeWidget(HWND parent, int id, HFONT font, std::function<void(int row, int bucket)> onClick,
              std::function<void(int index)> onSwitch);

  // Draws `shape` from now on (a copy is kept); the switch shows what it is
  // grouped by.
  void SetShape(const form::QueueShape& shape);
  const form::QueueShape& Shape() const { return canvas_->Shape(); }
  // The layout in content pixels (before scrolling), for tests that click.
  form::ShapeLayout Layout() const { return canvas_->Layout(); }
  // The content pixel shown at the canvas's top left (the scroll offsets).
  POINT Scroll() const { return canvas_->Scroll(); }
  // The window painted on, under the switch.
  HWND Canvas() const { return canvas_->Handle(); }
  // The switch's button of `index` 0..2.
  HWND SwitchButton(int index) const { return switch_[static_cast<std::size_t>(index)]; }
  // The row of the cell Enter names: -1 when the shape has none.
  int CurrentRow() const { return canvas_->CurrentRow(); }
  // The cell Enter names (bucket -1: the row as a whole).
  form::ShapeHit CurrentCell() const { return canvas_->CurrentCell(); }

 protected:
  bool OnSize(UINT type, int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  // A new font (the window's at a new DPI), which must outlive this.
  bool OnSetFont(HFONT font, bool redraw) override;
  HFONT OnGetFont() override { return font_; }

 private:
  void Place();

  HFONT font_;
  std::function<void(int)> onSwitch_;
  std::unique_ptr<ShapeCanvas> canvas_;
  std::array<HWND, 3> switch_{};
};

}  // namespace sorvane::win32
