/*
 * Shows a grid model in a Win32 child window with GDI. The constructor registers the class,
 * creates the window with itself as the creation parameter, builds the font and a tooltip that
 * asks for its text, and listens to the model. Proc routes messages to Handle, which paints off
 * screen through Paint, PaintArea and PaintCell, scrolls, and passes mouse and keys to the grid
 * layer's pointer and key rules before raising GridEvents. Model changes set layoutDirty_ and
 * edgesDirty_ and are repainted at most once every paceMs_ milliseconds. Painting, scrolling and
 * most input call SyncLayout before using Geometry, so the scroll ranges match the model.
 */
#include "win32/flex_grid_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "grid/cell_paint.h"
#include "grid/cell_text.h"
#include "grid/twips.h"
#include "win32/win_text.h"

namespace sorvane::win32 {
namespace {

// Register looks this name up first, so every grid in the process shares one registration.
constexpr wchar_t kClassName[] = L"SorvaneFlexGrid";
// Added to the font's tmHeight to give each row's height.
constexpr int kRowPadding = 4;  // pixels above and below the text
constexpr int kTextMargin = 2;  // pixels between text and cell edge
constexpr UINT_PTR kRefreshTimer = 1;
// Lines between body cells; fixed cells use the system button shadow instead.
constexpr COLORREF kGridLine = RGB(192, 192, 192);
// Passed to grid::PictureTarget as the picture's size, which places it inside the cell by the
// cell's picture alignment.
constexpr int kIconPixels = 32;  // the flag's picture, shrunk to fit a cell

// Bits as GridEvents expects them; GetKeyState is negative while a key is down, so holding Ctrl
// and Alt gives 2 | 4 = 6.
int ShiftState() {
  return (::GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (::GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
         (::GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

// Same bit order as GridEvents: left 1, right 2, middle 4; left and middle held gives 5.
int ButtonsHeld(WPARAM wParam) {
  return ((wParam & MK_LBUTTON) ? 1 : 0) | ((wParam & MK_RBUTTON) ? 2 : 0) |
         ((wParam & MK_MBUTTON) ? 4 : 0);
}

// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so points left of or above the client area, which
// arrive while the mouse is captured, stay negative.
grid::Point PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

RECT ToRect(const grid::Rect& r) { return RECT{r.left, r.top, r.Right(), r.Bottom()}; }

// ExtTextOutW with ETO_OPAQUE and no text fills the rectangle with the background colour and needs
// no brush; dc keeps that colour afterwards.
void FillColour(HDC dc, const RECT& r, COLORREF colour) {
  ::SetBkColor(dc, colour);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

}  // namespace

// Returns true without registering when the class exists; CS_DBLCLKS is required for the
// WM_xBUTTONDBLCLK messages that Handle turns into double presses.
bool FlexGridWindow::Register(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (::GetClassInfoExW(instance, kClassName, &wc)) return true;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &FlexGridWindow::Proc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  return ::RegisterClassExW(&wc) != 0;
}

FlexGridWindow::FlexGridWindow(grid::FlexGridModel& model, HWND parent, int id,
                               const RECT& place, int twipsPerPixel)
    : model_(model), twipsPerPixel_(twipsPerPixel), pointer_(model) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  Register(instance);
  // this travels as lpCreateParams; Proc stores it at WM_NCCREATE, so messages sent during
  // CreateWindowExW already reach Handle.
  hwnd_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL |
                                WS_CLIPSIBLINGS,
                            place.left, place.top, place.right - place.left,
                            place.bottom - place.top, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);

  // Courier New 8.25 points at the screen's resolution.
  const int dpi = 1440 / std::max(1, twipsPerPixel_);
  // A negative height asks for the character height. Example: at 96 dpi, (825 * 96 + 3600) / 7200
  // = 82800 / 7200, which is 11 pixels after integer division; the added 3600 rounds to the
  // nearest pixel.
  font_ = ::CreateFontW(-((825 * dpi + 3600) / 7200), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
  // Without a DC, rowHeight_ keeps its default.
  if (HDC dc = ::GetDC(hwnd_)) {
    // The font is measured selected into the window's DC, and the old object is restored before
    // the DC is released.
    HGDIOBJ old = ::SelectObject(dc, font_);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    rowHeight_ = std::max(1, static_cast<int>(tm.tmHeight) + kRowPadding);
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd_, dc);
  }

  // The cell's full text under the pointer, asked for when the tip shows.
  toolTip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               instance, nullptr);
  // The tooltip window is owned by the grid; TTM_SETMAXTIPWIDTH 600 makes long texts wrap at 600
  // pixels.
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  // TTF_IDISHWND with uId set to the window makes the whole client area one tool; TTF_SUBCLASS
  // lets the tooltip watch the grid's mouse messages itself.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = hwnd_;
  ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  // The text is asked for through TTN_GETDISPINFOW, which Handle answers from the model.
  ti.lpszText = LPSTR_TEXTCALLBACKW;
  ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  ::SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 600);

  // A content change only schedules a repaint; a selection change also raises SelChange after
  // scheduling it.
  changed_ = model_.AddChangeListener([this] { ModelChanged(); });
  selChanged_ = model_.AddSelChangeListener([this] {
    ModelChanged();
    if (events_.SelChange) events_.SelChange();
  });
  UpdateScrollBars();
}

FlexGridWindow::~FlexGridWindow() {
  // Listeners go first so no model change calls into a half-destroyed object.
  changed_.Disconnect();
  selChanged_.Disconnect();
  // Clearing the user data before DestroyWindow makes Proc send the messages of the destruction to
  // DefWindowProcW.
  if (hwnd_ != nullptr) {
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    ::DestroyWindow(hwnd_);
  }
  // The font is deleted only after the window is gone.
  if (font_ != nullptr) ::DeleteObject(font_);
}

void FlexGridWindow::SetPicture(grid::PictureHandle handle, Icon icon) {
  pictures_[handle] = icon;
  ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void FlexGridWindow::SetRepaintPace(int ms) {
  // Negative paces count as 0, which means no pacing.
  paceMs_ = std::max(0, ms);
  // A repaint waiting for the old period comes now instead.
  if (paceMs_ == 0 && refreshPending_) Refresh();
}

// ---- Geometry and scrolling -------------------------------------------------

const std::vector<int>& FlexGridWindow::Edges() const {
  // Edges are rebuilt only after ModelChanged marked them stale; otherwise the cached vector is
  // returned.
  if (edgesDirty_) {
    edges_ = grid::ColumnEdges(model_, twipsPerPixel_);
    edgesDirty_ = false;
  }
  return edges_;
}

grid::GridGeometry FlexGridWindow::Geometry() const {
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  return grid::GridGeometry(model_, Edges(), rowHeight_,
                            {client.right - client.left, client.bottom - client.top}, scroll_);
}

RECT FlexGridWindow::CellRect(int row, int col) const {
  return ToRect(Geometry().CellRect(row, col));
}

void FlexGridWindow::EnsureVisible(int row, int col) {
  SyncLayout();
  ScrollTo(Geometry().ScrollToShow(row, col));
}

void FlexGridWindow::Show(grid::Cell cell) {
  if (!cell.IsNone()) EnsureVisible(cell.row, cell.col);
}

void FlexGridWindow::ScrollTo(grid::ScrollPos to) {
  const grid::ScrollRanges ranges = Geometry().Ranges();
  to.row = std::clamp(to.row, 0, ranges.rowMax);
  to.x = std::clamp(to.x, 0, ranges.xMax);
  // An unchanged position costs no scroll bar update and no repaint.
  if (to == scroll_) return;
  scroll_ = to;
  ::SetScrollPos(hwnd_, SB_VERT, scroll_.row, TRUE);
  ::SetScrollPos(hwnd_, SB_HORZ, scroll_.x, TRUE);
  ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void FlexGridWindow::ModelChanged() {
  // Both flags are set on every change, even when the repaint itself waits for the pace.
  layoutDirty_ = true;
  edgesDirty_ = true;
  // While a timer is pending, further changes just ride along with it.
  if (refreshPending_) return;  // a refresh is already on its way
  // DWORD subtraction stays correct when the tick count wraps around.
  const DWORD since = ::GetTickCount() - lastRefresh_;
  // Example: with paceMs_ 100 and a refresh 30 ms ago, the timer is set for the remaining 70 ms;
  // 100 ms or more ago, the refresh is done now.
  if (paceMs_ == 0 || since >= static_cast<DWORD>(paceMs_)) {
    Refresh();
    return;
  }
  refreshPending_ = true;
  ::SetTimer(hwnd_, kRefreshTimer, static_cast<UINT>(paceMs_) - since, nullptr);
}

void FlexGridWindow::Refresh() {
  // The timer is killed only if one is running, so a timed refresh doesn't fire again.
  if (refreshPending_) ::KillTimer(hwnd_, kRefreshTimer);
  refreshPending_ = false;
  // The pace for the next change counts from this refresh.
  lastRefresh_ = ::GetTickCount();
  SyncLayout();
  ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void FlexGridWindow::SyncLayout() {
  // Scroll bars are recomputed once per burst of changes, however many arrive.
  if (!layoutDirty_) return;
  layoutDirty_ = false;
  UpdateScrollBars();
}

void FlexGridWindow::UpdateScrollBars() {
  const grid::ScrollRanges ranges = Geometry().Ranges();
  // Clamping first keeps the position valid when rows or columns were removed.
  scroll_.row = std::clamp(scroll_.row, 0, ranges.rowMax);
  scroll_.x = std::clamp(scroll_.x, 0, ranges.xMax);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  // Example: rowMax 40 and rowPage 10 give nMax 49; Windows then stops the thumb at 49 - 10 + 1 =
  // 40, which is rowMax.
  si.nMax = ranges.rowMax + ranges.rowPage - 1;
  si.nPage = static_cast<UINT>(ranges.rowPage);
  si.nPos = scroll_.row;
  ::SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
  si.nMax = ranges.xMax + ranges.xPage - 1;
  si.nPage = static_cast<UINT>(ranges.xPage);
  si.nPos = scroll_.x;
  ::SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);
}

void FlexGridWindow::OnScroll(int bar, int request) {
  SyncLayout();
  const grid::ScrollRanges ranges = Geometry().Ranges();
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  // The drag position is read here because it holds the full 32-bit value, where the message's
  // word is only 16 bits.
  si.fMask = SIF_TRACKPOS;
  ::GetScrollInfo(hwnd_, bar, &si);
  grid::ScrollPos to = scroll_;
  // value aliases the coordinate of the bar that was used, so the switch edits only that one.
  int& value = bar == SB_VERT ? to.row : to.x;
  const int line = bar == SB_VERT ? 1 : grid::kHorizontalScrollStep;
  const int page = bar == SB_VERT ? ranges.rowPage : ranges.xPage;
  switch (request) {
    case SB_LINEUP: value -= line; break;
    case SB_LINEDOWN: value += line; break;
    case SB_PAGEUP: value -= page; break;
    case SB_PAGEDOWN: value += page; break;
    case SB_TOP: value = 0; break;
    case SB_BOTTOM: value = bar == SB_VERT ? ranges.rowMax : ranges.xMax; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: value = si.nTrackPos; break;
    // Other requests, such as SB_ENDSCROLL, leave the position alone.
    default: return;
  }
  // Steps past either end are clamped in ScrollTo.
  ScrollTo(to);
}

// ---- Painting ------------------------------------------------------------------

void FlexGridWindow::Paint(HDC dc, const RECT& client) {
  // The whole client area is filled first; whatever no cell covers keeps this colour.
  FillColour(dc, client, ::GetSysColor(COLOR_APPWORKSPACE));  // beyond the last cell
  const grid::GridGeometry g = Geometry();
  const int fixedWidth = g.FixedWidth();
  const int fixedHeight = g.FixedHeight();
  const grid::Span rows = g.VisibleRows();
  const grid::Span cols = g.VisibleCols();
  // With no fixed rows the span ends at -1, so the areas that use it paint nothing.
  const grid::Span fixedRows{0, std::min(model_.FixedRows(), model_.Rows()) - 1};
  const grid::Span fixedCols{0, std::min(model_.FixedCols(), model_.Cols()) - 1};
  const RECT body{fixedWidth, fixedHeight, client.right, client.bottom};
  const RECT top{fixedWidth, 0, client.right, fixedHeight};
  const RECT left{0, fixedHeight, fixedWidth, client.bottom};
  const RECT corner{0, 0, fixedWidth, fixedHeight};
  // The body goes first and the fixed bands over it, each clipped to its own rectangle, so
  // scrolled body cells never show through the fixed row or column.
  PaintArea(dc, g, rows, cols, body, false);
  PaintArea(dc, g, fixedRows, cols, top, true);
  PaintArea(dc, g, rows, fixedCols, left, true);
  PaintArea(dc, g, fixedRows, fixedCols, corner, true);

  // The focus frame of the current cell, within the part it lies in.
  const int row = model_.Row(), col = model_.Col();
  const grid::Rect current = g.CellRect(row, col);
  // An empty rectangle from CellRect means no frame is drawn.
  if (current.Empty()) return;
  const bool fixedRow = row < model_.FixedRows(), fixedCol = col < model_.FixedCols();
  // The frame is clipped like the part its cell belongs to, so a scrolled current cell doesn't
  // show its frame over a fixed band.
  const RECT& clip = fixedRow ? (fixedCol ? corner : top) : (fixedCol ? left : body);
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  RECT frame = ToRect(current);
  // The right and bottom insets are one pixel larger to leave out the grid line on the cell's last
  // pixel; an 80-pixel cell from 0 gets a frame from 1 to 78.
  frame.left += 1;
  frame.top += 1;
  frame.right -= 2;
  frame.bottom -= 2;
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkColor(dc, RGB(255, 255, 255));
  ::DrawFocusRect(dc, &frame);
  ::RestoreDC(dc, saved);
}

// Paints the cells rows x cols that fall into `area`, clipped to it.
void FlexGridWindow::PaintArea(HDC dc, const grid::GridGeometry& g, grid::Span rows,
                               grid::Span cols, const RECT& area, bool fixed) {
  // Empty spans or an area with no width or height paint nothing and skip the SaveDC pair.
  if (rows.Empty() || cols.Empty() || area.right <= area.left || area.bottom <= area.top)
    return;
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  const int rowHeight = g.RowHeight();
  const int top = g.RowTop(rows.first);
  // bottom and right are the outer edges of the last row and column, so the fill and grid lines
  // cover exactly the cells painted.
  const int bottom = g.RowTop(rows.last) + rowHeight;
  const int left = g.ColLeft(cols.first);
  const int right = g.ColLeft(cols.last) + g.ColWidth(cols.last);
  FillColour(dc, RECT{left, top, right, bottom},
             ::GetSysColor(fixed ? COLOR_BTNFACE : COLOR_WINDOW));
  if (!fixed) {
    // Only body cells get the highlight fill; it goes under the cells so their text stays on top.
    const grid::Rect highlight = g.HighlightRect(rows, cols);
    if (!highlight.Empty()) FillColour(dc, ToRect(highlight), ::GetSysColor(COLOR_HIGHLIGHT));
  }
  for (int r = rows.first; r <= rows.last; ++r) {
    for (int c = cols.first; c <= cols.last; ++c) {
      const RECT cell{g.ColLeft(c), g.RowTop(r), g.ColLeft(c) + g.ColWidth(c),
                      g.RowTop(r) + rowHeight};
      PaintCell(dc, cell, r, c);
    }
  }
  // A pen is made and deleted for each area, in button shadow for fixed cells.
  HPEN pen = ::CreatePen(PS_SOLID, 1, fixed ? ::GetSysColor(COLOR_BTNSHADOW) : kGridLine);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  for (int c = cols.first; c <= cols.last; ++c) {
    // Each line sits on the cell's last pixel column, the one PaintCell leaves out of inner.
    const int x = g.ColLeft(c) + g.ColWidth(c) - 1;
    ::MoveToEx(dc, x, top, nullptr);
    ::LineTo(dc, x, bottom);
  }
  for (int r = rows.first; r <= rows.last; ++r) {
    const int y = g.RowTop(r) + rowHeight - 1;
    ::MoveToEx(dc, left, y, nullptr);
    ::LineTo(dc, right, y);
  }
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  ::RestoreDC(dc, saved);
}

void FlexGridWindow::PaintCell(HDC dc, const RECT& rect, int row, int col) {
  // inner leaves out the last pixel column and row, where PaintArea draws the grid lines
  // afterwards.
  const RECT inner{rect.left, rect.top, rect.right - 1, rect.bottom - 1};  // no grid lines
  // The picture first, under the text, which stays readable.
  if (const grid::PictureHandle handle = model_.PictureAt(row, col); handle != 0) {
    const auto found = pictures_.find(handle);
    if (found != pictures_.end()) {
      const grid::Rect target = grid::PictureTarget(
          grid::Rect{inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top},
          grid::Size{kIconPixels, kIconPixels}, model_.PictureAlignmentAt(row, col));
      DrawIcon(dc, ToRect(target), found->second);
    }
  }
  const std::string& bytes = model_.TextMatrix(row, col);
  // An empty cell keeps only its background and picture, and the text colours are not touched.
  if (bytes.empty()) return;
  // A cell counts as fixed when it lies in either the fixed rows or the fixed columns.
  const bool fixed = row < model_.FixedRows() || col < model_.FixedCols();
  ::SetTextColor(dc, ::GetSysColor(grid::IsHighlighted(model_, row, col) ? COLOR_HIGHLIGHTTEXT
                                   : fixed ? COLOR_BTNTEXT
                                           : COLOR_WINDOWTEXT));
  ::SetBkMode(dc, TRANSPARENT);
  // The text area loses kTextMargin on both sides.
  RECT text{inner.left + kTextMargin, inner.top, inner.right - kTextMargin, inner.bottom};
  const std::wstring shown = CellText(bytes);
  // Only right alignment is honoured; any other alignment draws from the left.
  const UINT align = model_.ColAlignment(col) == grid::Alignment::kRight ? DT_RIGHT : DT_LEFT;
  ::DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text,
              align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- Input ----------------------------------------------------------------------

void FlexGridWindow::OnButtonDown(int button, LPARAM lParam, bool doubleClick) {
  ::SetFocus(hwnd_);
  // Capture on a left press keeps move and release messages coming while a drag leaves the window.
  if (button == grid::kButtonLeft) ::SetCapture(hwnd_);
  // Layout is synced first so the hit test sees current ranges.
  SyncLayout();
  const grid::Point p = PointOf(lParam);
  // The pointer rules take a plain Shift flag; the events take the full ShiftState bits.
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  // The second press of a left double-click raises DblClick instead of a
  // second MouseDown, so a double-click on the header sorts once.
  if (doubleClick && button == grid::kButtonLeft) {
    // DoublePress returns the cell to bring into view, or none.
    Show(pointer_.DoublePress(Geometry(), p, shift));
    if (events_.DblClick) events_.DblClick();
    return;
  }
  // The grid layer's rules run before the client hears MouseDown, so its handler sees the updated
  // selection.
  Show(pointer_.Press(Geometry(), p, button, shift));
  if (events_.MouseDown) events_.MouseDown(button, ShiftState(), p.x, p.y);
}

void FlexGridWindow::OnButtonUp(int button, LPARAM lParam) {
  // Capture is released only if this window still holds it.
  if (button == grid::kButtonLeft && ::GetCapture() == hwnd_) ::ReleaseCapture();
  const grid::Point p = PointOf(lParam);
  // The pointer rules finish the press before MouseUp is raised.
  pointer_.Release(Geometry(), p, button);
  if (events_.MouseUp) events_.MouseUp(button, ShiftState(), p.x, p.y);
}

void FlexGridWindow::OnMouseMove(WPARAM wParam, LPARAM lParam) {
  SyncLayout();
  const grid::Point p = PointOf(lParam);
  // The left-button flag lets the pointer rules tell a drag from a plain move.
  Show(pointer_.Move(Geometry(), p, (wParam & MK_LBUTTON) != 0));
  if (events_.MouseMove) events_.MouseMove(ButtonsHeld(wParam), ShiftState(), p.x, p.y);
  // The tip is updated after the client's MouseMove handler has run.
  UpdateToolTip();
}

// The tip follows the text the MouseMove handler left; no text, no tip.
void FlexGridWindow::UpdateToolTip() {
  // Unchanged text sends nothing to the tooltip.
  std::wstring text = CellText(model_.ToolTipText());
  if (text == toolTipText_) return;
  toolTipText_ = std::move(text);
  // No text hides the tip; otherwise TTM_UPDATE makes it ask again through TTN_GETDISPINFOW.
  if (toolTipText_.empty()) {
    ::SendMessageW(toolTip_, TTM_POP, 0, 0);
  } else {
    ::SendMessageW(toolTip_, TTM_UPDATE, 0, 0);
  }
}

LRESULT CALLBACK FlexGridWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE is the first message that carries lpCreateParams, so this and the window are
  // linked here.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* self = static_cast<FlexGridWindow*>(create->lpCreateParams);
    self->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FlexGridWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages before WM_NCCREATE and after the destructor cleared the user data go to the default
  // procedure.
  if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT FlexGridWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Erasing is skipped because WM_PAINT covers the whole client area, so no flicker shows.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd_, &ps);
      // A change waiting for its paced refresh still gets its scroll ranges fixed before painting.
      SyncLayout();
      RECT client;
      ::GetClientRect(hwnd_, &client);
      // Double-buffered: the whole client area is drawn off screen first.
      HDC buffer = ::CreateCompatibleDC(dc);
      // The bitmap is at least 1 by 1 so a zero-size client area still gets a valid buffer.
      HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right),
                                                std::max<LONG>(1, client.bottom));
      HGDIOBJ oldBitmap = ::SelectObject(buffer, bitmap);
      // The grid font is selected into the buffer so PaintCell draws with it; the old objects are
      // restored before the bitmap and DC are deleted.
      HGDIOBJ oldFont = ::SelectObject(buffer, font_);
      Paint(buffer, client);
      ::BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
      ::SelectObject(buffer, oldFont);
      ::SelectObject(buffer, oldBitmap);
      ::DeleteObject(bitmap);
      ::DeleteDC(buffer);
      ::EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_SIZE:
      // A resize changes the page sizes, so the layout is marked stale and synced at once.
      layoutDirty_ = true;
      SyncLayout();
      ::InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_TIMER:
      // Only the refresh timer is handled here.
      if (wParam == kRefreshTimer) Refresh();
      return 0;
    case WM_VSCROLL:
      // The scroll request is in the low word; OnScroll reads drag positions itself.
      OnScroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      OnScroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      grid::ScrollPos to = scroll_;
      // Each 120-unit notch moves three rows: +120 scrolls up 3, -240 scrolls down 6; a partial
      // delta of 60 divides to 0 rows.
      to.row -= GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
      ScrollTo(to);
      return 0;
    }
    case WM_LBUTTONDOWN: OnButtonDown(grid::kButtonLeft, lParam, false); return 0;
    case WM_RBUTTONDOWN: OnButtonDown(grid::kButtonRight, lParam, false); return 0;
    case WM_MBUTTONDOWN: OnButtonDown(grid::kButtonMiddle, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: OnButtonDown(grid::kButtonLeft, lParam, true); return 0;
    case WM_RBUTTONDBLCLK: OnButtonDown(grid::kButtonRight, lParam, true); return 0;
    case WM_MBUTTONDBLCLK: OnButtonDown(grid::kButtonMiddle, lParam, true); return 0;
    case WM_LBUTTONUP: OnButtonUp(grid::kButtonLeft, lParam); return 0;
    case WM_RBUTTONUP: OnButtonUp(grid::kButtonRight, lParam); return 0;
    case WM_MBUTTONUP: OnButtonUp(grid::kButtonMiddle, lParam); return 0;
    case WM_MOUSEMOVE: OnMouseMove(wParam, lParam); return 0;
    case WM_KEYDOWN: {
      const int vk = static_cast<int>(wParam);
      // Keys other than navigation keys go on to DefWindowProcW.
      if (!grid::IsNavigationKey(vk)) break;
      SyncLayout();
      Show(grid::MoveByKey(model_, vk, ::GetKeyState(VK_SHIFT) < 0,
                           ::GetKeyState(VK_CONTROL) < 0, Geometry().PageRows()));
      return 0;
    }
    case WM_KEYUP:
      // Held keys repeat WM_KEYDOWN only: one KeyUp per real release.
      if (events_.KeyUp) events_.KeyUp(static_cast<int>(wParam), ShiftState());
      return 0;
    case WM_GETDLGCODE:
      // Arrows and characters come to the grid instead of serving the dialog's navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    // Gaining or losing focus repaints so the focus frame follows.
    case WM_KILLFOCUS:
      ::InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Only the tooltip's request for text is answered; other notifications go to the default
      // procedure.
      if (header->hwndFrom == toolTip_ && header->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        toolTipText_ = CellText(model_.ToolTipText());
        // The text lives in toolTipText_ so the pointer stays valid after this message returns.
        info->lpszText = toolTipText_.data();
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace sorvane::win32
