#include "win32/icons.h"

#include <cstdint>
#include <vector>

#include "win32/scoped_win.h"

namespace sorvane::win32 {
namespace {

constexpr COLORREF kBlue = RGB(48, 112, 240);
constexpr COLORREF kPurple = RGB(128, 0, 160);
constexpr COLORREF kYellow = RGB(255, 220, 0);
constexpr COLORREF kDarkOutline = RGB(96, 64, 0);

// Selects a pen and a brush (none when hollow) for the life of the object.
class Tools {
 public:
  Tools(HDC dc, COLORREF pen, int width, COLORREF brush, bool hollow = false)
      : pen_(::CreatePen(PS_SOLID, width, pen)),
        brush_(hollow ? nullptr : ::CreateSolidBrush(brush)),
        penIn_(dc, pen_),
        brushIn_(dc, hollow ? ::GetStockObject(NULL_BRUSH) : brush_.Get()) {}

 private:
  OwnedPen pen_;
  OwnedBrush brush_;
  ScopedSelect penIn_;
  ScopedSelect brushIn_;
};

// Filled shapes without an outline.
class Fill {
 public:
  Fill(HDC dc, COLORREF colour)
      : tools_(dc, colour, 0, colour), noPen_(dc, ::GetStockObject(NULL_PEN)) {}

 private:
  Tools tools_;
  ScopedSelect noPen_;
};

// The up arrow's outline, turned for the other directions about (16, 16).
void DrawArrow(HDC dc, int quarterTurns) {
  static constexpr POINT kUp[] = {{16, 2}, {30, 16}, {21, 16}, {21, 30},
                                  {11, 30}, {11, 16}, {2, 16}};
  POINT points[7];
  for (int i = 0; i < 7; ++i) {
    POINT p = kUp[i];
    for (int t = 0; t < quarterTurns; ++t) p = POINT{32 - p.y, p.x};
    points[i] = p;
  }
  Tools tools(dc, kPurple, 2, kBlue);
  ::Polygon(dc, points, 7);
}

void DrawSquares(HDC dc) {
  static constexpr COLORREF kColours[] = {RGB(220, 0, 0), RGB(255, 160, 0), RGB(255, 240, 0),
                                          RGB(0, 180, 0), RGB(0, 80, 255)};
  int inset = 1;
  for (COLORREF colour : kColours) {
    Fill fill(dc, colour);
    ::Rectangle(dc, inset, inset, 32 - inset + 1, 32 - inset + 1);
    inset += 3;
  }
}

void DrawTriangle(HDC dc) {
  {
    Tools tools(dc, RGB(140, 0, 0), 1, RGB(230, 0, 0));
    const POINT points[] = {{16, 2}, {30, 29}, {2, 29}};
    ::Polygon(dc, points, 3);
  }
  Fill fill(dc, RGB(255, 255, 255));
  const POINT bar[] = {{14, 10}, {19, 10}, {17, 21}, {15, 21}};
  ::Polygon(dc, bar, 4);
  ::Ellipse(dc, 14, 23, 18, 27);
}

void DrawFace(HDC dc, bool smiling) {
  {
    Tools tools(dc, kDarkOutline, 1, kYellow);
    ::Ellipse(dc, 2, 2, 30, 30);
  }
  {
    Fill fill(dc, RGB(0, 0, 0));
    ::Ellipse(dc, 10, 10, 14, 15);
    ::Ellipse(dc, 18, 10, 22, 15);
  }
  Tools mouth(dc, RGB(0, 0, 0), 2, 0, /*hollow=*/true);
  if (smiling) {
    ::Arc(dc, 9, 11, 23, 23, 9, 18, 23, 18);  // the lower half of a circle
  } else {
    ::Arc(dc, 9, 19, 23, 29, 23, 23, 9, 23);  // the upper half of a lower one
  }
}

void DrawEnvelope(HDC dc) {
  {
    Tools tools(dc, RGB(0, 40, 140), 2, RGB(255, 250, 230));
    ::Rectangle(dc, 2, 7, 30, 26);
    const POINT flap[] = {{2, 7}, {16, 18}, {30, 7}};
    ::Polyline(dc, flap, 3);
    ::MoveToEx(dc, 2, 26, nullptr);
    ::LineTo(dc, 12, 16);
    ::MoveToEx(dc, 30, 26, nullptr);
    ::LineTo(dc, 20, 16);
  }
  // A red seal where the flap closes, so the icon reads at 16 x 16 too.
  Fill fill(dc, RGB(210, 0, 0));
  ::Ellipse(dc, 13, 15, 19, 21);
}

}  // namespace

Icon IconOf(form::Face face) {
  switch (face) {
    case form::Face::kArrowUp: return Icon::kArrowUp;
    case form::Face::kArrowDown: return Icon::kArrowDown;
    case form::Face::kArrowLeft: return Icon::kArrowLeft;
    case form::Face::kArrowRight: return Icon::kArrowRight;
    case form::Face::kConcentricSquares: return Icon::kConcentricSquares;
    case form::Face::kWarningTriangle: return Icon::kWarningTriangle;
    case form::Face::kSmilingFace: return Icon::kSmilingFace;
    case form::Face::kFrowningFace: return Icon::kFrowningFace;
    case form::Face::kNone: break;
  }
  return Icon::kNone;
}

void DrawIcon(HDC dc, const RECT& box, Icon icon) {
  if (icon == Icon::kNone) return;
  ScopedSaveDC saved(dc);
  // Every design is drawn on a 32 x 32 grid, scaled into the box.
  ::SetMapMode(dc, MM_ANISOTROPIC);
  ::SetWindowExtEx(dc, 32, 32, nullptr);
  ::SetViewportExtEx(dc, box.right - box.left, box.bottom - box.top, nullptr);
  ::SetViewportOrgEx(dc, box.left, box.top, nullptr);
  switch (icon) {
    case Icon::kArrowUp: DrawArrow(dc, 0); break;
    case Icon::kArrowRight: DrawArrow(dc, 1); break;
    case Icon::kArrowDown: DrawArrow(dc, 2); break;
    case Icon::kArrowLeft: DrawArrow(dc, 3); break;
    case Icon::kConcentricSquares: DrawSquares(dc); break;
    case Icon::kWarningTriangle: DrawTriangle(dc); break;
    case Icon::kSmilingFace: DrawFace(dc, true); break;
    case Icon::kFrowningFace: DrawFace(dc, false); break;
    case Icon::kEnvelope: DrawEnvelope(dc); break;
    case Icon::kNone: break;
  }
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
      if (bitmaps[i] == nullptr) continue;
      const ScopedSelect bitmapIn(dc, bitmaps[i]);
      const RECT box{0, 0, size, size};
      const OwnedBrush back(::CreateSolidBrush(i == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255)));
      ::FillRect(dc, &box, back);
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
        const bool picture = (onBlack[i] & 0xFFFFFF) == (onWhite[i] & 0xFFFFFF);
        onBlack[i] = picture ? (onBlack[i] | 0xFF000000u) : 0;
        if (!picture) maskBits[static_cast<std::size_t>(y * stride + x / 8)] |= 0x80 >> (x % 8);
      }
    }
    const OwnedBitmap mask(::CreateBitmap(size, size, 1, 1, maskBits.data()));
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmMask = mask;
    ii.hbmColor = bitmaps[0];
    result.Reset(::CreateIconIndirect(&ii));
  }
  return result;
}

}  // namespace sorvane::win32
