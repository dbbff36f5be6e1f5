#include "win32/shape_widget.h"

#include <algorithm>
#include <utility>

#include "win32/win_text.h"

namespace sorvane::win32 {

namespace {

using form::ShapeColumn;
using form::ShapeRect;
using form::ShapeRow;

constexpr wchar_t kClassName[] = L"SorvaneShape";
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
  const auto mix = [shade](int to) { return 255 + (to - 255) * shade / 255; };
  return RGB(mix(r), mix(g), mix(b));
}

COLORREF TextOn(std::uint8_t shade) { return shade > 140 ? RGB(255, 255, 255) : RGB(0, 0, 0); }

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
  // ExtTextOut with an opaque rectangle fills without a brush to own.
  ::SetBkColor(dc, colour);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

RECT ToRECT(const ShapeRect& r, POINT offset) {
  return RECT{r.left - offset.x, r.top - offset.y, r.left + r.width - offset.x,
              r.top + r.height - offset.y};
}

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

ShapeColumn BucketColumn(std::size_t b) {
  return static_cast<ShapeColumn>(static_cast<int>(ShapeColumn::kFirstBucket) + static_cast<int>(b));
}

}  // namespace

ShapeWidget::ShapeWidget(HWND parent, int id, HFONT font,
                         std::function<void(int row, int bucket)> onClick)
    : font_(font), onClick_(std::move(onClick)) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  RegisterClass(instance, kClassName, 0);
  Create(WS_EX_CLIENTEDGE, kClassName, L"pic_Shape",
         WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_CLIPSIBLINGS, RECT{0, 0, 0, 0}, parent,
         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance);
  Measure();
}

// The character width and row height of the font.
void ShapeWidget::Measure() {
  ScopedGetDC dc(Handle());
  if (dc == nullptr) return;
  ScopedSelect font(dc, font_ != nullptr ? static_cast<HGDIOBJ>(font_) : ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  if (!::GetTextMetricsW(dc, &tm)) return;
  charWidth_ = std::max(1, static_cast<int>(tm.tmAveCharWidth));
  rowHeight_ = std::max(1, static_cast<int>(tm.tmHeight) + 2 * kPadding);
}

form::ShapeLayout ShapeWidget::Layout() const { return form::ShapeLayout(shape_, charWidth_, rowHeight_); }

void ShapeWidget::SetShape(const form::QueueShape& shape) {
  shape_ = shape;
  UpdateScrollBars();
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

// Scroll ranges from the layout's size and the client's; the offsets kept
// within them.
void ShapeWidget::UpdateScrollBars() {
  RECT client{};
  ::GetClientRect(Handle(), &client);
  const form::ShapeLayout layout = Layout();
  const int sizes[2][2] = {{layout.Width(), client.right}, {layout.Height(), client.bottom}};
  for (int bar : {SB_HORZ, SB_VERT}) {
    const int content = sizes[bar == SB_VERT][0];
    const int page = std::max(0, sizes[bar == SB_VERT][1]);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, std::max(0, content - 1),
                    static_cast<UINT>(page), 0, 0};
    ::SetScrollInfo(Handle(), bar, &info, TRUE);
    LONG& offset = bar == SB_VERT ? scroll_.y : scroll_.x;
    offset = std::clamp<LONG>(offset, 0, std::max(0, content - page));
    ::SetScrollPos(Handle(), bar, offset, TRUE);
  }
}

void ShapeWidget::ScrollTo(int bar, int position) {
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  ::GetScrollInfo(Handle(), bar, &info);
  const int most = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
  LONG& offset = bar == SB_VERT ? scroll_.y : scroll_.x;
  offset = std::clamp(position, 0, most);
  ::SetScrollPos(Handle(), bar, offset, TRUE);
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

bool ShapeWidget::OnSize(UINT, int, int) {
  UpdateScrollBars();
  return true;
}

bool ShapeWidget::OnScroll(int bar, int request) {
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(Handle(), bar, &info);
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
    case SB_BOTTOM: position = info.nMax; break;
    default: return true;
  }
  ScrollTo(bar, position);
  return true;
}

bool ShapeWidget::OnMouseWheel(int delta, WPARAM) {
  ScrollTo(SB_VERT, scroll_.y - delta * kLineStep * rowHeight_ / WHEEL_DELTA);
  return true;
}

bool ShapeWidget::OnMouseDown(MouseButton button, POINT at, WPARAM, bool) {
  if (button != MouseButton::kLeft || !onClick_) return false;
  const auto hit = Layout().HitTest(at.x + scroll_.x, at.y + scroll_.y);
  if (hit) onClick_(hit->row, hit->bucket);
  return true;
}

bool ShapeWidget::OnSetFont(HFONT font, bool redraw) {
  font_ = font;
  Measure();
  UpdateScrollBars();
  if (redraw) ::InvalidateRect(Handle(), nullptr, FALSE);
  return true;
}

bool ShapeWidget::OnPaint() {
  ScopedPaint dc(Handle());
  RECT client{};
  ::GetClientRect(Handle(), &client);
  // Drawn off screen and copied once: no flicker while scrolling.
  ScopedMemoryDC memory(dc);
  OwnedBitmap bitmap(::CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right),
                                              std::max<LONG>(1, client.bottom)));
  {
    ScopedSelect selected(memory, bitmap.Get());
    ScopedSelect font(memory, font_ != nullptr ? static_cast<HGDIOBJ>(font_) : ::GetStockObject(DEFAULT_GUI_FONT));
    FillSolid(memory, client, kBackground);
    ::SetBkMode(memory, TRANSPARENT);
    PaintContent(memory, Layout());
    ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  }
  return true;
}

void ShapeWidget::PaintContent(HDC dc, const form::ShapeLayout& layout) {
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
    const int barWidth = static_cast<int>((bar.right - bar.left) * row.bar + 0.5);
    if (barWidth > 0) FillSolid(dc, RECT{bar.left, bar.top, bar.left + barWidth, bar.bottom}, total ? kTotalBar : kBarColour);
    DrawCellText(dc, ToRECT(layout.Cell(r, ShapeColumn::kTotal), at), row.total, true, RGB(0, 0, 0));
    for (std::size_t b = 0; b < form::kShapeBuckets; ++b) {
      const RECT cell = ToRECT(layout.Cell(r, BucketColumn(b)), at);
      RECT inner = cell;
      InflateRect(&inner, -1, -1);
      FillSolid(dc, inner, Fill(row.shades[b], total));
      DrawCellText(dc, cell, row.buckets[b], true, TextOn(row.shades[b]));
    }
    DrawCellText(dc, ToRECT(layout.Cell(r, ShapeColumn::kUnknown), at), row.unknown, true, RGB(0, 0, 0));
    DrawCellText(dc, ToRECT(layout.Cell(r, ShapeColumn::kBytes), at), row.bytes, true, RGB(0, 0, 0));
    DrawCellText(dc, ToRECT(layout.Cell(r, ShapeColumn::kOldest), at), row.oldest, true, RGB(0, 0, 0));
    const int bottom = (r + 2) * layout.RowHeight() - 1 - at.y;
    FillSolid(dc, RECT{-at.x, bottom, layout.Width() - at.x, bottom + 1}, kGridLine);
  }
}

}  // namespace sorvane::win32
