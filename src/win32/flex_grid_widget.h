// MSFlexGrid1 on Win32: a child window class painted with GDI over a
// FlexGridModel owned elsewhere. It paints only the visible cells, double-
// buffered, keeps the fixed row and column in place while scrolling, and
// turns mouse and keys into the grid layer's rules before it raises the
// control's events. It holds no rule of its own. One thread: the window's.
//   win32/flex_grid_widget.cpp   layout, scrolling, repaint pacing, messages
//   win32/flex_grid_paint.cpp    painting, after the grid layer's paint plan
//   win32/flex_grid_input.cpp    mouse, keys and the cell's tooltip
// Assistive technology reads it through FlexGridAccessible (WM_GETOBJECT)
// and hears of its changes through WinEvents: the current cell's focus,
// the selection, and a reorder after the content changed.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "grid/column_edge_cache.h"
#include "grid/column_sizing.h"
#include "grid/contrast.h"
#include "grid/flex_grid_model.h"
#include "grid/grid_geometry.h"
#include "grid/grid_input.h"
#include "grid/paint_plan.h"
#include "grid/repaint_pacer.h"
#include "grid/selection.h"
#include "win32/accessible_base.h"
#include "win32/icons.h"
#include "win32/scoped_win.h"
#include "win32/wnd.h"

namespace sorvane::win32 {

class FlexGridAccessible;

// The control's events. Button: 1 left, 2 right, 4 middle. Shift: 1 Shift,
// 2 Ctrl, 4 Alt. x, y in client pixels. Key codes are virtual-key codes.
struct GridEvents {
  std::function<void(int button, int shift, int x, int y)> MouseDown;
  std::function<void(int button, int shift, int x, int y)> MouseUp;
  std::function<void(int button, int shift, int x, int y)> MouseMove;
  std::function<void()> DblClick;
  std::function<void(int keyCode, int shift)> KeyUp;
  std::function<void(int keyCode, int shift)> KeyDown;  // F10 included
  std::function<void()> SelChange;
};

class FlexGridWidget : public Wnd {
 public:
  // Creates the child window `id` of `parent` at `place` (client pixels of
  // the parent) showing `model`, which must outlive this object.
  FlexGridWidget(grid::FlexGridModel& model, HWND parent, int id, const RECT& place,
                 int twipsPerPixel);
  ~FlexGridWidget() override;

  GridEvents& Events() { return events_; }

  // Maps a picture handle of the model to a picture.
  void RegisterPicture(grid::PictureHandle handle, Icon icon);

  // Paints in the system's high-contrast palette (grid/contrast.h) rather
  // than the design's.
  void SetHighContrast(bool on);

  // Twips per pixel of the screen the grid is shown on; setting it (the
  // window moved to a monitor of another DPI) scales the font, the rows
  // and the columns.
  int TwipsPerPixel() const { return twipsPerPixel_; }
  void SetTwipsPerPixel(int twipsPerPixel);

  // Repaints at most every `ms` milliseconds until set back to 0 (the scan
  // paces repaints so that painting does not dominate).
  void SetRepaintPace(int ms);

  // The geometry as shown now, a cell's rectangle in client pixels, and
  // scrolling a cell into view (tests click on cells through these).
  grid::GridGeometry Geometry() const;
  RECT CellRect(int row, int col) const;
  void EnsureVisible(int row, int col);
  grid::ScrollPos Scroll() const { return scroll_; }
  int RowHeight() const { return rowHeight_; }
  // The font the cells are drawn and measured in.
  HFONT Font() const { return font_; }
  // The width in pixels DrawTextW gives a cell's bytes in that font.
  int TextWidth(const std::string& cellBytes);
  // The model shown (its accessibility provider reads and selects in it).
  grid::FlexGridModel& Model() { return model_; }
  const grid::FlexGridModel& Model() const { return model_; }

 protected:
  bool OnPaint() override;
  bool OnEraseBackground(HDC) override { return true; }  // painted whole
  bool OnSize(UINT type, int width, int height) override;
  bool OnTimer(UINT_PTR id) override;
  bool OnScroll(int bar, int request) override;
  bool OnMouseWheel(int delta, WPARAM keys) override;
  std::optional<LRESULT> OnGetDlgCode() override;
  bool OnFocus(bool gained) override;
  bool OnMouseDown(MouseButton button, POINT at, WPARAM keys, bool doubleClick) override;
  bool OnMouseUp(MouseButton button, POINT at, WPARAM keys) override;
  bool OnMouseMove(POINT at, WPARAM keys) override;
  bool OnSetCursor() override;
  bool OnKeyDown(int vk) override;
  bool OnKeyUp(int vk) override;
  bool OnSysKeyDown(int vk) override;
  bool OnNotify(NMHDR& header) override;
  std::optional<LRESULT> OnGetObject(WPARAM flags, LONG objectId) override;
  bool OnDestroy() override;

 private:
  // Layout and scrolling.
  void MakeFont();
  const std::vector<int>& ColumnEdges() const;
  void ModelChanged();
  void Refresh();
  void SyncLayout();
  void UpdateScrollBars();
  void ScrollTo(grid::ScrollPos to);
  void Show(grid::Cell cell);

  // Assistive technology (flex_grid_widget.cpp).
  void ContentChanged();
  void SelectionMoved();
  void NotifyFocus();
  void DropAccessible();

  // flex_grid_paint.cpp
  void Paint(HDC dc, const RECT& client);
  void PaintArea(HDC dc, const grid::GridGeometry& g, const grid::PaintArea& area);
  void PaintCell(HDC dc, const grid::CellPlan& cell, int row, int col);

  // flex_grid_input.cpp
  void CreateToolTip(HINSTANCE instance);
  void UpdateToolTip();
  bool OverColumnEdge(POINT at);

  grid::FlexGridModel& model_;
  OwnedWindow toolTip_;
  OwnedFont font_;
  int twipsPerPixel_;
  int rowHeight_ = 16;
  GridEvents events_;
  ComApartment apartment_;  // joined before and left after the provider
  grid::GridPointer pointer_;
  grid::ColumnSizer sizer_;
  grid::ScrollPos scroll_;
  std::map<grid::PictureHandle, Icon> pictures_;
  bool highContrast_ = false;
  grid::GridPalette colours_{};  // taken at the start of each paint
  grid::ListenerConnection changed_;
  grid::ListenerConnection selChanged_;
  mutable grid::ColumnEdgeCache edges_;
  grid::RepaintPacer pacer_;
  std::wstring toolTipText_;
  FlexGridAccessible* accessible_ = nullptr;  // one reference; made when asked for
  LONG focusId_ = 0;                          // the current cell last reported
  grid::SelectionRect selection_{0, -1, 0, -1};  // the selection last reported
  std::string modelToolTip_;   // a change of it alone is no reorder
  bool reorderPending_ = false;  // its timer runs
};

}  // namespace sorvane::win32
