/*
 * Draws the program's icons with plain GDI from the shape lists of form::IconShapes, scaled from
 * the icon grid onto any box of a device context. DrawIcon keeps the DC's state around the drawing
 * and hands each shape to DrawShape, which builds a pen and brush for it and picks the GDI call by
 * its kind. MakeIcon draws the same icon twice, on black and on white, and compares the two to
 * build a transparent HICON.
 */
#include "win32/icons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "win32/scoped_win.h"

namespace sorvane::win32 {
namespace {

constexpr double kPi = 3.14159265358979323846;

COLORREF Colour(const form::Rgb& c) { return RGB(c.r, c.g, c.b); }

// The icon grid scaled onto a box of the DC.
struct Scale {
  // Pixels per grid unit across (x) and down (y); each grid coordinate is rounded to the nearest
  // pixel after scaling.
  const RECT& box;
  double x, y;
  int X(double gx) const { return box.left + static_cast<int>(std::lround(gx * x)); }
  int Y(double gy) const { return box.top + static_cast<int>(std::lround(gy * y)); }
  POINT At(const form::IconPoint& p) const { return POINT{X(p.x), Y(p.y)}; }
};

// A geometric pen of the shape's outline; none for a width of 0.
OwnedPen PenOf(const form::IconPen& pen, double scale) {
  if (pen.width <= 0) return OwnedPen();
  DWORD cap = PS_ENDCAP_SQUARE;
  if (pen.cap == form::LineCap::kFlat) cap = PS_ENDCAP_FLAT;
  if (pen.cap == form::LineCap::kRound) cap = PS_ENDCAP_ROUND;
  DWORD join = PS_JOIN_BEVEL;
  if (pen.join == form::LineJoin::kMiter) join = PS_JOIN_MITER;
  if (pen.join == form::LineJoin::kRound) join = PS_JOIN_ROUND;
  const LOGBRUSH brush{BS_SOLID, Colour(pen.colour), 0};
  // Scaled by the smaller of the two axis factors and never below one pixel: a width of 1.5 at a
  // factor of 2 gives lround(3.0) = 3.
  const DWORD width = static_cast<DWORD>(std::max(1L, std::lround(pen.width * scale)));
  return OwnedPen(::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | cap | join, width, &brush, 0, nullptr));
}

// GDI fills in solid colours only: a gradient shows its middle colour.
void DrawShape(HDC dc, const form::IconShape& shape, const Scale& at) {
  const OwnedPen pen = PenOf(shape.pen, std::min(at.x, at.y));
  // Polylines and arcs are open figures, so they never get a brush even when the shape asks for
  // one.
  const bool fills = shape.brush.filled && shape.kind != form::ShapeKind::kPolyline &&
                     shape.kind != form::ShapeKind::kArc;
  const OwnedBrush brush(fills ? ::CreateSolidBrush(Colour(shape.brush.Solid())) : nullptr);
  const ScopedSelect penIn(dc, pen != nullptr ? static_cast<HGDIOBJ>(pen.Get())
                                              : ::GetStockObject(NULL_PEN));
  const ScopedSelect brushIn(dc, brush != nullptr ? static_cast<HGDIOBJ>(brush.Get())
                                                  : ::GetStockObject(NULL_BRUSH));
  std::vector<POINT> points;
  for (const form::IconPoint& p : shape.points) points.push_back(at.At(p));
  const form::IconRect& r = shape.rect;
  const int left = at.X(r.left), top = at.Y(r.top);
  const int right = at.X(r.left + r.width), bottom = at.Y(r.top + r.height);
  switch (shape.kind) {
    case form::ShapeKind::kPolygon:
      ::Polygon(dc, points.data(), static_cast<int>(points.size()));
      break;
    case form::ShapeKind::kPolyline:
      ::Polyline(dc, points.data(), static_cast<int>(points.size()));
      break;
    case form::ShapeKind::kRect: ::Rectangle(dc, left, top, right, bottom); break;
    case form::ShapeKind::kEllipse: ::Ellipse(dc, left, top, right, bottom); break;
    case form::ShapeKind::kArc: {
      // GDI turns anticlockwise on the screen from the first radial to the
      // second: a clockwise span is drawn from its end back to its start.
      double from = shape.startDegrees, to = shape.startDegrees + shape.spanDegrees;
      // For a start of 90 and a span of -90, from/to become 0/90, so the anticlockwise arc covers
      // the same quarter.
      if (shape.spanDegrees < 0) std::swap(from, to);
      const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
      const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
      auto x = [&](double deg) { return static_cast<int>(std::lround(cx + rx * std::cos(deg * kPi / 180))); };
      auto y = [&](double deg) { return static_cast<int>(std::lround(cy - ry * std::sin(deg * kPi / 180))); };
      ::Arc(dc, left, top, right, bottom, x(from), y(from), x(to), y(to));
      break;
    }
  }
}

}  // namespace

void DrawIcon(HDC dc, const RECT& box, Icon icon) {
  if (icon == Icon::kNone) return;
  // The arc direction set next is DC state, so the DC is saved around the drawing.
  ScopedSaveDC saved(dc);
  ::SetArcDirection(dc, AD_COUNTERCLOCKWISE);
  const Scale at{box, (box.right - box.left) / form::kIconGrid,
                 (box.bottom - box.top) / form::kIconGrid};
  for (const form::IconShape& shape : form::IconShapes(icon)) DrawShape(dc, shape, at);
}

OwnedIcon MakeIcon(Icon icon, int size) {
  // Drawn once on black and once on white: a pixel that comes out the same
  // on both belongs to the picture, any other is background.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits[2] = {nullptr, nullptr};
  OwnedBitmap bitmaps[2];
  {
    const ScopedGetDC screen(nullptr);
    const ScopedMemoryDC dc(screen);
    for (int i = 0; i < 2; ++i) {
      bitmaps[i].Reset(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits[i], nullptr, 0));
      // A section that failed is skipped; the icon is then built only if both exist.
      if (bitmaps[i] == nullptr) continue;
      const ScopedSelect bitmapIn(dc, bitmaps[i]);
      const RECT box{0, 0, size, size};
      const OwnedBrush back(::CreateSolidBrush(i == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255)));
      ::FillRect(dc, &box, back);
      // GdiFlush, after the drawing, makes GDI finish its batched drawing before the bits are read
      // directly below.
      DrawIcon(dc, box, icon);
      ::GdiFlush();
    }
  }
  OwnedIcon result;
  if (bits[0] != nullptr && bits[1] != nullptr) {
    auto* onBlack = static_cast<std::uint32_t*>(bits[0]);
    const auto* onWhite = static_cast<const std::uint32_t*>(bits[1]);
    // The AND mask: 1 where the background shows through (rows of whole
    // 16-bit words).
    const int stride = (size + 15) / 16 * 2;
    std::vector<BYTE> maskBits(static_cast<std::size_t>(stride * size), 0);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int i = y * size + x;
        // Only the colour bytes are compared, since GDI leaves the top byte of these pixels unset.
        const bool picture = (onBlack[i] & 0xFFFFFF) == (onWhite[i] & 0xFFFFFF);
        // Picture pixels become fully opaque and background pixels fully transparent black, so the
        // colour bitmap carries its own alpha.
        onBlack[i] = picture ? (onBlack[i] | 0xFF000000u) : 0;
        // For x = 10, the bit goes into byte 1 of the row as 0x80 >> 2 = 0x20.
        if (!picture) maskBits[static_cast<std::size_t>(y * stride + x / 8)] |= 0x80 >> (x % 8);
      }
    }
    // A monochrome bitmap reads its rows padded to whole 16-bit words, which is why stride is 2
    // bytes for a size of 16 and 4 bytes for a size of 20.
    const OwnedBitmap mask(::CreateBitmap(size, size, 1, 1, maskBits.data()));
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmMask = mask;
    ii.hbmColor = bitmaps[0];
    result.Reset(::CreateIconIndirect(&ii));
  }
  // Stays empty when either DIB section or CreateIconIndirect failed.
  return result;
}

}  // namespace sorvane::win32
