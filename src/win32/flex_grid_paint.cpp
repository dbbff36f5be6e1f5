// The grid window's painting: the grid layer's paint plan drawn with GDI in
// the system's colours, double-buffered.
#include <algorithm>
#include <string>

#include "grid/cell_paint.h"
#include "grid/cell_text.h"
#include "grid/grid_style.h"
#include "win32/flex_grid_widget.h"
#include "win32/window_colours.h"
#include "win32/win_text.h"

namespace sorvane::win32 {
namespace {

RECT ToRECT(const grid::Rect& r) { return RECT{r.left, r.top, r.Right(), r.Bottom()}; }

void FillColour(HDC dc, const RECT& r, COLORREF colour) {
  ::SetBkColor(dc, colour);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void ClipTo(HDC dc, const grid::Rect& r) {
  ::IntersectClipRect(dc, r.left, r.top, r.Right(), r.Bottom());
}

}  // namespace

// The whole client area is drawn off screen first, then copied in one go.
bool FlexGridWidget::OnPaint() {
  ScopedPaint dc(Handle());
  SyncLayout();
  RECT client;
  ::GetClientRect(Handle(), &client);
  ScopedMemoryDC buffer(dc);
  OwnedBitmap bitmap(::CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right),
                                              std::max<LONG>(1, client.bottom)));
  ScopedSelect bitmapIn(buffer, bitmap);
  ScopedSelect fontIn(buffer, font_);
  Paint(buffer, client);
  ::BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
  return true;
}

void FlexGridWidget::SetHighContrast(bool on) {
  highContrast_ = on;
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

void FlexGridWidget::Paint(HDC dc, const RECT& client) {
  colours_ = WindowPalette(highContrast_);
  FillColour(dc, client, ColourRef(colours_.beyond));  // beyond the last cell
  const grid::GridGeometry g = Geometry();
  const grid::PaintPlan plan = grid::PlanPaint(model_, g);
  for (const grid::PaintArea& area : plan.areas) PaintArea(dc, g, area);

  if (plan.focus.Empty()) return;
  ScopedSaveDC saved(dc);
  ClipTo(dc, plan.focusClip);
  RECT frame = ToRECT(plan.focus);
  // A solid frame while the keys go to the grid, so that whoever works by
  // keyboard sees where they are; the design's dotted one otherwise.
  if (::GetFocus() == Handle()) {
    const OwnedBrush text(::CreateSolidBrush(ColourRef(colours_.focus)));
    ::FrameRect(dc, &frame, text);
    ::InflateRect(&frame, -1, -1);
    ::FrameRect(dc, &frame, text);
    return;
  }
  // DrawFocusRect inverts: black and white give a dotted frame on any cells.
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkColor(dc, RGB(255, 255, 255));
  ::DrawFocusRect(dc, &frame);
}

void FlexGridWidget::PaintArea(HDC dc, const grid::GridGeometry& g,
                               const grid::PaintArea& area) {
  if (!area.Painted()) return;
  ScopedSaveDC saved(dc);
  ClipTo(dc, area.clip);
  FillColour(dc, ToRECT(area.cells),
             ColourRef(area.fixed ? colours_.fixedBack : colours_.cellBack));
  if (!area.highlight.Empty())
    FillColour(dc, ToRECT(area.highlight), ColourRef(colours_.highlightBack));
  for (int r = area.rows.first; r <= area.rows.last; ++r) {
    for (int c = area.cols.first; c <= area.cols.last; ++c)
      PaintCell(dc, grid::PlanCell(model_, g, r, c), r, c);
  }
  OwnedPen pen(::CreatePen(PS_SOLID, 1,
                           ColourRef(area.fixed ? colours_.fixedLine : colours_.gridLine)));
  ScopedSelect penIn(dc, pen);
  for (const grid::Line& l : grid::GridLines(g, area)) {
    ::MoveToEx(dc, l.x1, l.y1, nullptr);
    // LineTo leaves out the end point; the plan's lines include it.
    if (l.x1 == l.x2) {
      ::LineTo(dc, l.x2, l.y2 + 1);
    } else {
      ::LineTo(dc, l.x2 + 1, l.y2);
    }
  }
}

void FlexGridWidget::PaintCell(HDC dc, const grid::CellPlan& cell, int row, int col) {
  // The picture first, under the text, which stays readable.
  if (const grid::PictureHandle handle = model_.PictureAt(row, col); handle != 0) {
    const auto found = pictures_.find(handle);
    if (found != pictures_.end()) {
      const grid::Rect target = grid::PictureTarget(
          cell.inner, grid::Size{grid::kFlagPicturePixels, grid::kFlagPicturePixels},
          model_.PictureAlignmentAt(row, col));
      DrawIcon(dc, ToRECT(target), found->second);
    }
  }
  const std::string& bytes = model_.TextMatrix(row, col);
  if (bytes.empty()) return;
  const grid::Colour roles[] = {colours_.cellText, colours_.fixedText, colours_.highlightText};
  ::SetTextColor(dc, ColourRef(roles[static_cast<int>(cell.role)]));
  ::SetBkMode(dc, TRANSPARENT);
  RECT text = ToRECT(cell.text);
  const std::wstring shown = CellText(bytes);
  ::DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text,
              (cell.rightAligned ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE |
                  DT_NOPREFIX);
}

}  // namespace sorvane::win32
