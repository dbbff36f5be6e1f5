// MSFlexGrid1 on Win32: a child window class painted with GDI over a
// FlexGridModel owned elsewhere. It paints only the visible cells, double-
// buffered, keeps the fixed row and column in place while scrolling, and
// turns mouse and keys into the grid layer's rules before it raises the
// control's events. It holds no rule of its own. One thread: the window's.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "grid/flex_grid_model.h"
#include "grid/grid_geometry.h"
#include "grid/grid_input.h"
#include "win32/icons.h"

namespace sorvane::win32 {

// The control's events. Button: 1 left, 2 right, 4 middle. Shift: 1 Shift,
// 2 Ctrl, 4 Alt. x, y in client pixels. Key codes are virtual-key codes.
struct GridEvents {
  std::function<void(int button, int shift, int x, int y)> MouseDown;
  std::function<void(int button, int shift, int x, int y)> MouseUp;
  std::function<void(int button, int shift, int x, int y)> MouseMove;
  std::function<void()> DblClick;
  std::function<void(int keyCode, int shift)> KeyUp;
  std::function<void()> SelChange;
};

class FlexGridWindow {
 public:
  // Registers the window class once per process; false on failure.
  static bool Register(HINSTANCE instance);

  // Creates the child window `id` of `parent` at `place` (client pixels of
  // the parent) showing `model`, which must outlive this object.
  FlexGridWindow(grid::FlexGridModel& model, HWND parent, int id, const RECT& place,
                 int twipsPerPixel);
  ~FlexGridWindow();
  FlexGridWindow(const FlexGridWindow&) = delete;
  FlexGridWindow& operator=(const FlexGridWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  GridEvents& Events() { return events_; }

  // The picture drawn for a model's picture handle.
  void SetPicture(grid::PictureHandle handle, Icon icon);

  // Repaints at most every `ms` milliseconds until set back to 0.
  void SetRepaintPace(int ms);

  // The geometry as shown now, a cell's rectangle in client pixels, and
  // scrolling a cell into view (tests click on cells through these).
  grid::GridGeometry Geometry() const;
  RECT CellRect(int row, int col) const;
  void EnsureVisible(int row, int col);
  grid::ScrollPos Scroll() const { return scroll_; }
  int RowHeight() const { return rowHeight_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  // Layout and scrolling.
  const std::vector<int>& Edges() const;
  void ModelChanged();
  void Refresh();
  void SyncLayout();
  void UpdateScrollBars();
  void ScrollTo(grid::ScrollPos to);
  void Show(grid::Cell cell);
  void OnScroll(int bar, int request);

  // Painting.
  void Paint(HDC dc, const RECT& client);
  void PaintArea(HDC dc, const grid::GridGeometry& g, grid::Span rows, grid::Span cols,
                 const RECT& area, bool fixed);
  void PaintCell(HDC dc, const RECT& rect, int row, int col);

  // Input.
  void OnButtonDown(int button, LPARAM lParam, bool doubleClick);
  void OnButtonUp(int button, LPARAM lParam);
  void OnMouseMove(WPARAM wParam, LPARAM lParam);
  void UpdateToolTip();

  grid::FlexGridModel& model_;
  HWND hwnd_ = nullptr;
  HWND toolTip_ = nullptr;
  HFONT font_ = nullptr;
  int twipsPerPixel_;
  int rowHeight_ = 16;
  GridEvents events_;
  grid::GridPointer pointer_;
  grid::ScrollPos scroll_;
  std::map<grid::PictureHandle, Icon> pictures_;
  grid::ListenerConnection changed_;
  grid::ListenerConnection selChanged_;
  mutable std::vector<int> edges_;
  mutable bool edgesDirty_ = true;
  bool layoutDirty_ = true;
  int paceMs_ = 0;
  bool refreshPending_ = false;
  DWORD lastRefresh_ = 0;
  std::wstring toolTipText_;
};

}  // namespace sorvane::win32
