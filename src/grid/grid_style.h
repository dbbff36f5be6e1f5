// The measures and colours both windows draw the grid and the picture
// buttons with, so that the two look alike. Constants only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace sorvane::grid {

// The grid's font: a fixed-pitch face (a front end without it asks its
// toolkit for a fixed-pitch substitute) at this many points.
inline constexpr std::string_view kGridFontFace = "Courier New";
inline constexpr double kGridFontPoints = 8.25;

// The font's em height in pixels at `logicalDpi` (points * dpi / 72,
// rounded to the nearest pixel, at least 1); what a front end that sizes
// fonts in pixels asks for. A DPI of 0 or less counts as 96.
constexpr int GridFontPixels(int logicalDpi) {
  const int dpi = logicalDpi > 0 ? logicalDpi : 96;
  const int pixels = static_cast<int>(kGridFontPoints * dpi / 72.0 + 0.5);
  return std::max(1, pixels);
}

// Pixels added to the font's height to make a row.
inline constexpr int kRowPadding = 4;
// Pixels between a cell's text and its left and right edges.
inline constexpr int kTextMargin = 2;

struct Colour {
  std::uint8_t r, g, b;
};
// The grid lines of the scrolled cells (the fixed ones take the system's
// shadow colour).
inline constexpr Colour kGridLineColour{192, 192, 192};

// The size of the picture a flagged row shows, before it shrinks to fit its
// cell (PictureTarget).
inline constexpr int kFlagPicturePixels = 32;

// The side of a picture button's icon for a button of width x height
// pixels: the button less a small border, from 8 to 16.
constexpr int ButtonIconSide(int width, int height) {
  return std::clamp(std::min(width, height) - 4, 8, 16);
}

}  // namespace sorvane::grid
