/*
 * Paints and drives the queue shape pane. ShapeWidget is a control parent holding three auto radio
 * buttons in a top band and a ShapeCanvas below. The canvas keeps its own copy of the shape, the
 * current cell and the scroll offsets, and rebuilds each layout from that shape and the font's
 * measured character width and row height. Shape, font and size changes all end in
 * UpdateScrollBars and a repaint, which keeps the offsets inside the ranges. Clicks and keys set
 * the current cell through the form's shape functions, then call the click callback.
 */
#include "win32/shape_widget.h"

#include <algorithm>
#include <utility>

#include "form/shape_pane.h"
#include "win32/win_text.h"

namespace sorvane::win32 {

namespace {

using form::ShapeColumn;
using form::ShapeRect;
using form::ShapeRow;

constexpr wchar_t kClassName[] = L"SorvaneShape";
constexpr wchar_t kCanvasClassName[] = L"SorvaneShapeCanvas";
constexpr int kCanvasId = 1;
constexpr int kFirstSwitchId = 2;  // opt_ShapeBy(0) .. (2): 2 .. 4
constexpr int kSwitchGap = 8;      // pixels between two buttons of the switch
constexpr int kRadioRoom = 24;     // pixels of a radio button beside its text
// The switch's buttons, in the order of opt_ShapeBy's index; the text is
// the name a screen reader says.
constexpr const wchar_t* kSwitchText[] = {L"Recipient domain", L"Sender domain", L"Subject"};
constexpr int kPadding = 3;  // pixels between a cell's edge and its text
constexpr int kLineStep = 3;  // lines per wheel notch

constexpr COLORREF kBackground = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kHeaderBack = RGB(0xE8, 0xE8, 0xE8);
constexpr COLORREF kGridLine = RGB(0xD0, 0xD0, 0xD0);
constexpr COLORREF kBarColour = RGB(0x4A, 0x7A, 0xC0);
constexpr COLORREF kTotalBar = RGB(0x80, 0x80, 0x80);

// A bucket cell's fill: white for 0, towards dark blue at 255 (grey for
// the TOTAL row), as the Qt window draws it.
COLORREF Fill(std::uint8_t shade, bool total) {
  const int r = total ? 0x60 : 0x1F, g = total ? 0x60 : 0x4E, b = total ? 0x60 : 0xA8;
  // Each channel moves from 255 towards its target by shade/255 in integer steps. Shade 0 gives
  // white and shade 255 the target itself. Shade 128 on an ordinary row gives red 255 + (31 - 255)
  // * 128 / 255 = 255 - 112 = 143.
  const auto mix = [shade](int to) { return 255 + (to - 255) * shade / 255; };
  return RGB(mix(r), mix(g), mix(b));
}

// Above shade 140 the fill is dark, so the count is drawn in white; at or below it, in black.
COLORREF TextOn(std::uint8_t shade) { return shade > 140 ? RGB(255, 255, 255) : RGB(0, 0, 0); }

// Leaves the DC's background colour set to `colour`; text drawn later ignores it because OnPaint
// puts the DC in TRANSPARENT mode.
void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
  // ExtTextOut with an opaque rectangle fills without a brush to own.
  ::SetBkColor(dc, colour);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// Turns a layout rectangle in content pixels (left, top, width, height) into client coordinates by
// subtracting the scroll offset. Left 100 and width 50 with offset x 30 give left 70 and right
// 120.
RECT ToRECT(const ShapeRect& r, POINT offset) {
  return RECT{r.left - offset.x, r.top - offset.y, r.left + r.width - offset.x,
              r.top + r.height - offset.y};
}

// An empty string draws nothing. Other text stays 3 pixels from each side, is centred vertically
// on one line, and is cut with an ellipsis when it does not fit.
void DrawCellText(HDC dc, RECT cell, std::string_view utf8, bool right, COLORREF colour) {
  if (utf8.empty()) return;
  cell.left += kPadding;
  cell.right -= kPadding;
  const std::wstring text = Utf8ToWide(utf8);
  ::SetTextColor(dc, colour);
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                  (right ? DT_RIGHT : DT_LEFT));
}

// The b-th bucket column counted from kFirstBucket, which takes the bucket columns to be
// consecutive in ShapeColumn.
ShapeColumn BucketColumn(std::size_t b) {
  return static_cast<ShapeColumn>(static_cast<int>(ShapeColumn::kFirstBucket) + static_cast<int>(b));
}

}  // namespace

ShapeCanvas::ShapeCanvas(HWND parent, HFONT font, std::function<void(int row, int bucket)> onClick)
    : font_(font), onClick_(std::move(onClick)) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  RegisterClass(instance, kCanvasClassName, 0);
  Create(0, kCanvasClassName, L"Queue shape",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, RECT{0, 0, 0, 0}, parent,
         reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCanvasId)), instance);
  // Measure needs the created window's DC; if it fails, the default metrics of 7 and 16 pixels
  // stay.
  Measure();
}

// The character width and row height of the font.
void ShapeCanvas::Measure() {
  ScopedGetDC dc(Handle());
  if (dc == nullptr) return;
  ScopedSelect font(dc, font_ != nullptr ? static_cast<HGDIOBJ>(font_) : ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  if (!::GetTextMetricsW(dc, &tm)) return;
  charWidth_ = std::max(1, static_cast<int>(tm.tmAveCharWidth));
  // A row is the font's height plus the padding above and below, so a 16-pixel font gives 22-pixel
  // rows; both values stay at least 1.
  rowHeight_ = std::max(1, static_cast<int>(tm.tmHeight) + 2 * kPadding);
}

// Built anew on each call from the shape copy and the current metrics, so it always matches the
// latest SetShape and SetFont.
form::ShapeLayout ShapeCanvas::Layout() const { return form::ShapeLayout(shape_, charWidth_, rowHeight_); }

void ShapeCanvas::SetShape(const form::QueueShape& shape) {
  shape_ = shape;
  // The current cell is fitted to the new shape before the ranges and the focus frame depend on
  // it.
  cell_ = form::ClampShapeCell(shape_, cell_);
  UpdateScrollBars();
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

void ShapeCanvas::SetFont(HFONT font) {
  // The font is not owned here. New metrics change the layout's size, and so the scroll ranges.
  font_ = font;
  Measure();
  UpdateScrollBars();
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

// Scroll ranges from the layout's size and the client's; the offsets kept
// within them.
void ShapeCanvas::UpdateScrollBars() {
  RECT client{};
  ::GetClientRect(Handle(), &client);
  const form::ShapeLayout layout = Layout();
  // The first pair holds the horizontal sizes, the second the vertical ones, picked below by
  // whether the bar is SB_VERT.
  const int sizes[2][2] = {{layout.Width(), client.right}, {layout.Height(), client.bottom}};
  for (int bar : {SB_HORZ, SB_VERT}) {
    const int content = sizes[bar == SB_VERT][0];
    const int page = std::max(0, sizes[bar == SB_VERT][1]);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, std::max(0, content - 1),
                    static_cast<UINT>(page), 0, 0};
    ::SetScrollInfo(Handle(), bar, &info, TRUE);
    LONG& offset = bar == SB_VERT ? scroll_.y : scroll_.x;
    // The range is 0..content-1 with a page of the client's size, and the offset is clamped to
    // content - page. Content of 500 pixels in a 200-pixel client allows offsets 0..300; content
    // smaller than the client forces 0.
    offset = std::clamp<LONG>(offset, 0, std::max(0, content - page));
    ::SetScrollPos(Handle(), bar, offset, TRUE);
  }
}

void ShapeCanvas::ScrollTo(int bar, int position) {
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  ::GetScrollInfo(Handle(), bar, &info);
  // The largest offset that still shows a full page, the same bound UpdateScrollBars uses: nMax
  // 499 and page 200 give 300.
  const int most = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
  LONG& offset = bar == SB_VERT ? scroll_.y : scroll_.x;
  // No pixels are moved; the whole canvas repaints at the new offset.
  offset = std::clamp(position, 0, most);
  ::SetScrollPos(Handle(), bar, offset, TRUE);
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

bool ShapeCanvas::OnSize(UINT, int, int) {
  UpdateScrollBars();
  return true;
}

bool ShapeCanvas::OnScroll(int bar, int request) {
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(Handle(), bar, &info);
  // A line is one row vertically and four average characters horizontally; a page is never less
  // than a line.
  const int line = bar == SB_VERT ? rowHeight_ : charWidth_ * 4;
  const int page = std::max<int>(line, static_cast<int>(info.nPage));
  int position = info.nPos;
  switch (request) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = 0; break;
    // ScrollTo clamps this to the last full page.
    case SB_BOTTOM: position = info.nMax; break;
    // Other requests, such as SB_ENDSCROLL, leave the position alone.
    default: return true;
  }
  ScrollTo(bar, position);
  return true;
}

bool ShapeCanvas::OnMouseWheel(int delta, WPARAM) {
  // A notch of +120 moves three rows up, so with 22-pixel rows the offset drops by 66; ScrollTo
  // stops it at 0.
  ScrollTo(SB_VERT, scroll_.y - delta * kLineStep * rowHeight_ / WHEEL_DELTA);
  return true;
}

bool ShapeCanvas::OnMouseDown(MouseButton button, POINT at, WPARAM, bool) {
  if (button != MouseButton::kLeft) return false;
  ::SetFocus(Handle());
  // Adding the scroll offsets gives content pixels, the space the hit test works in. A miss still
  // takes the focus but changes no cell and calls nothing.
  const auto hit = Layout().HitTest(at.x + scroll_.x, at.y + scroll_.y);
  if (!hit) return true;
  SetCurrent(*hit);
  if (onClick_) onClick_(hit->row, hit->bucket);
  return true;
}

// Arrows and Enter come here, not to the dialog navigation; Tab still
// moves on.
std::optional<LRESULT> ShapeCanvas::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

bool ShapeCanvas::OnKeyDown(int vk) {
  // The form's cell move gets the key first; only keys it does not handle reach the switch.
  if (const auto to = form::MoveShapeCell(shape_, cell_, vk)) {
    SetCurrent(*to);
    return true;
  }
  switch (vk) {
    case VK_RETURN:
      if (cell_.row >= 0 && onClick_) onClick_(cell_.row, cell_.bucket);
      return true;
    case VK_ESCAPE:  // back to the grid (frm_Sorvane's IDCANCEL)
      ::SendMessageW(::GetAncestor(Handle(), GA_ROOT), WM_COMMAND, IDCANCEL, 0);
      return true;
    // DLGC_WANTALLKEYS brings Tab here too, so the canvas itself moves the focus to the top-level
    // window's next tab stop, or its previous one while Shift is held.
    case VK_TAB: {
      HWND root = ::GetAncestor(Handle(), GA_ROOT);
      const bool back = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
      if (HWND next = ::GetNextDlgTabItem(root, Handle(), back ? TRUE : FALSE)) ::SetFocus(next);
      return true;
    }
    default: return false;
  }
}

bool ShapeCanvas::OnFocus(bool) {
  ::InvalidateRect(Handle(), nullptr, FALSE);
  // Repaints so the focus frame appears or goes, and returns false, leaving the message unhandled
  // here.
  return false;
}

void ShapeCanvas::SetCurrent(form::ShapeHit at) {
  cell_ = form::ClampShapeCell(shape_, at);
  // With no cell to show, no scrolling or repaint follows.
  if (cell_.row < 0) return;
  // Keep the current cell in sight, under the header line.
  RECT client{};
  ::GetClientRect(Handle(), &client);
  const form::ShapeRect cell = form::ShapeCellRect(Layout(), cell_);
  // Vertically the cell must sit below the first row height of the view. A cell at content y 220,
  // with 22-pixel rows and offset 250, scrolls to 198. Horizontally only the client's edges count.
  if (cell.top < scroll_.y + rowHeight_) ScrollTo(SB_VERT, cell.top - rowHeight_);
  else if (cell.top + cell.height > scroll_.y + client.bottom)
    ScrollTo(SB_VERT, cell.top + cell.height - client.bottom);
  if (cell.left < scroll_.x) ScrollTo(SB_HORZ, cell.left);
  else if (cell.left + cell.width > scroll_.x + client.right)
    ScrollTo(SB_HORZ, cell.left + cell.width - client.right);
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

bool ShapeCanvas::OnPaint() {
  ScopedPaint dc(Handle());
  RECT client{};
  ::GetClientRect(Handle(), &client);
  // Drawn off screen and copied once: no flicker while scrolling.
  ScopedMemoryDC memory(dc);
  // At least 1 by 1, so an empty client still gets a valid bitmap.
  OwnedBitmap bitmap(::CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right),
                                              std::max<LONG>(1, client.bottom)));
  {
    // These selections end at the block's close, before the bitmap, the memory DC and the paint
    // are released in reverse order of declaration.
    ScopedSelect selected(memory, bitmap.Get());
    ScopedSelect font(memory, font_ != nullptr ? static_cast<HGDIOBJ>(font_) : ::GetStockObject(DEFAULT_GUI_FONT));
    // The whole client is filled first, then text is drawn over the fills in TRANSPARENT mode.
    FillSolid(memory, client, kBackground);
    ::SetBkMode(memory, TRANSPARENT);
    const form::ShapeLayout layout = Layout();
    PaintContent(memory, layout);
    if (::GetFocus() == Handle() && cell_.row >= 0) {
      // The cell Enter chooses: a black frame inside a white one, which
      // shows on white and dark fills alike.
      RECT cell = ToRECT(form::ShapeCellRect(layout, cell_), scroll_);
      ::InflateRect(&cell, -1, -1);
      ::FrameRect(memory, &cell, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
      ::InflateRect(&cell, -1, -1);
      ::FrameRect(memory, &cell, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
      ::InflateRect(&cell, -1, -1);
      ::FrameRect(memory, &cell, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  }
  return true;
}

// Every row is drawn at its content position minus the scroll offset, and GDI clips whatever falls
// outside the bitmap. The layout's row -1 is the header.
void ShapeCanvas::PaintContent(HDC dc, const form::ShapeLayout& layout) {
  const POINT at = scroll_;
  FillSolid(dc, RECT{-at.x, -at.y, layout.Width() - at.x, layout.RowHeight() - at.y}, kHeaderBack);
  for (int c = 0; c < static_cast<int>(ShapeColumn::kCount); ++c) {
    const auto column = static_cast<ShapeColumn>(c);
    DrawCellText(dc, ToRECT(layout.Cell(-1, column), at), layout.ColumnName(column),
                 column != ShapeColumn::kDomain, RGB(0, 0, 0));
  }
  for (std::size_t i = 0; i < shape_.rows.size(); ++i) {
    const int r = static_cast<int>(i);
    const ShapeRow& row = shape_.rows[i];
    const bool total = form::IsSumRow(row.kind);
    DrawCellText(dc, ToRECT(layout.Cell(r, ShapeColumn::kDomain), at), row.label, false, RGB(0, 0, 0));
    RECT bar = ToRECT(layout.Cell(r, ShapeColumn::kBar), at);
    InflateRect(&bar, -kPadding, -kPadding);
    // The bar cell's inner width times row.bar, rounded: 90 pixels at 0.25 give 23.
    const int barWidth = static_cast<int>((bar.right - bar.left) * row.bar + 0.5);
    if (barWidth > 0) FillSolid(dc, RECT{bar.left, bar.top, bar.left + barWidth, bar.bottom}, total ? kTotalBar : kBarColour);
    DrawCellText(dc, ToRECT(layout.Cell(r, ShapeColumn::kTotal), at), row.total, true, RGB(0, 0, 0));
    for (std::size_t b = 0; b < form::kShapeBuckets; ++b) {
      const RECT cell = ToRECT(layout.Cell(r, BucketColumn(b)), at);
      RECT inner = cell;
      // The one-pixel inset leaves the background as a gap between bucket cells.
      InflateRect(&inner, -1, -1);
      FillSolid(dc, inner, Fill(row.shades[b], total));
      DrawCellText(dc, cell, row.buckets[b], true, TextOn(row.shades[b]));
    }
    DrawCellText(dc, ToRECT(layout.Cell(r, ShapeColumn::kUnknown), at), row.unknown, true, RGB(0, 0, 0));
    DrawCellText(dc, ToRECT(layout.Cell(r, ShapeColumn::kBytes), at), row.bytes, true, RGB(0, 0, 0));
    DrawCellText(dc, ToRECT(layout.Cell(r, ShapeColumn::kOldest), at), row.oldest, true, RGB(0, 0, 0));
    // The grid line takes the last pixel of row r's band, counting the header as the first band.
    // With 22-pixel rows, row 0's line is at content y 43.
    const int bottom = (r + 2) * layout.RowHeight() - 1 - at.y;
    FillSolid(dc, RECT{-at.x, bottom, layout.Width() - at.x, bottom + 1}, kGridLine);
  }
}

ShapeWidget::ShapeWidget(HWND parent, int id, HFONT font,
                         std::function<void(int row, int bucket)> onClick,
                         std::function<void(int index)> onSwitch)
    : font_(font), onSwitch_(std::move(onSwitch)) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  // The class background is the system button-face colour, given as its colour index plus one.
  RegisterClass(instance, kClassName, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // A control parent: Tab walks into its buttons and its canvas.
  Create(WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT, kClassName, L"pic_Shape",
         WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, parent,
         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance);
  // Only the first button starts a group and is a tab stop, so Tab enters the three once and the
  // arrows move within them. They are made zero-sized until Place sizes them.
  for (int i = 0; i < static_cast<int>(switch_.size()); ++i) {
    // Automatic: the arrow keys move the check and say so (BN_CLICKED).
    const DWORD first = i == 0 ? WS_GROUP | WS_TABSTOP : 0;
    switch_[static_cast<std::size_t>(i)] = ::CreateWindowExW(
        0, L"BUTTON", kSwitchText[i], WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | first, 0, 0, 0,
        0, Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstSwitchId + i)), instance,
        nullptr);
  }
  ::SendMessageW(switch_[0], BM_SETCHECK, BST_CHECKED, 0);
  canvas_ = std::make_unique<ShapeCanvas>(Handle(), font_, std::move(onClick));
  // The canvas after the buttons in the tab order.
  ::SetWindowPos(canvas_->Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // OnSetFont only stores the font until the canvas exists, so it runs last to give the buttons
  // and the canvas the font and to place them.
  OnSetFont(font_, false);
}

void ShapeWidget::SetShape(const form::QueueShape& shape) {
  canvas_->SetShape(shape);
  // The grouping value is taken as the switch index in kSwitchText's order, and each button's
  // check is set explicitly.
  const int chosen = static_cast<int>(shape.by);
  for (int i = 0; i < static_cast<int>(switch_.size()); ++i)
    ::SendMessageW(switch_[static_cast<std::size_t>(i)], BM_SETCHECK,
                   i == chosen ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The switch in a band of one row at the top, the canvas under it.
void ShapeWidget::Place() {
  if (!canvas_) return;  // WM_SIZE of the window's creation
  RECT client{};
  ::GetClientRect(Handle(), &client);
  // The band is one canvas row plus 2 pixels; each button sits 1 pixel down and is 2 pixels
  // shorter than the band.
  const int band = canvas_->RowHeight() + 2;
  ScopedGetDC dc(Handle());
  ScopedSelect font(dc, font_ != nullptr ? static_cast<HGDIOBJ>(font_)
                                         : ::GetStockObject(DEFAULT_GUI_FONT));
  int x = kPadding;
  for (int i = 0; i < static_cast<int>(switch_.size()); ++i) {
    SIZE text{};
    ::GetTextExtentPoint32W(dc, kSwitchText[i], static_cast<int>(wcslen(kSwitchText[i])), &text);
    // Each button is its text's width in the pane's font plus room for the radio circle. Texts 100
    // and 80 wide put the first button at x 3, 124 wide, and the second at x 135.
    const int width = text.cx + kRadioRoom;
    ::MoveWindow(switch_[static_cast<std::size_t>(i)], x, 1, width, band - 2, TRUE);
    x += width + kSwitchGap;
  }
  ::MoveWindow(canvas_->Handle(), 0, band, client.right, std::max<LONG>(0, client.bottom - band),
               TRUE);
}

bool ShapeWidget::OnSize(UINT, int, int) {
  Place();
  return true;
}

bool ShapeWidget::OnCommand(int id, int code, HWND) {
  // Only the switch's ids 2..4 are handled here; others, such as the canvas's id 1, return false.
  // Any other notification from a switch is taken without a call.
  const int index = id - kFirstSwitchId;
  if (index < 0 || index >= static_cast<int>(switch_.size())) return false;
  if (code == BN_CLICKED && onSwitch_) onSwitch_(index);
  return true;
}

bool ShapeWidget::OnSetFont(HFONT font, bool redraw) {
  font_ = font;
  if (!canvas_) return true;
  // `redraw` is passed on to each button as WM_SETFONT's redraw flag.
  for (HWND button : switch_)
    ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
  canvas_->SetFont(font);
  Place();
  if (redraw) ::InvalidateRect(Handle(), nullptr, TRUE);
  return true;
}

}  // namespace sorvane::win32
