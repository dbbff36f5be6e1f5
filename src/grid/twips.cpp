/*
 * Converts a screen's logical DPI to twips per pixel and twips to pixels, both rounded to nearest.
 */
#include "grid/twips.h"

namespace sorvane::grid {

namespace {
constexpr int kTwipsPerInch = 1440;
constexpr int kTwipsPerPixelAt96Dpi = 15;
}  // namespace

int TwipsPerPixel(int logicalDpi) {
  if (logicalDpi <= 0) return kTwipsPerPixelAt96Dpi;
  // Adding half the divisor rounds: at 120 DPI, (1440 + 60) / 120 = 12.
  const int tpp = (kTwipsPerInch + logicalDpi / 2) / logicalDpi;
  return tpp < 1 ? 1 : tpp;
}

int TwipsToPixels(int twips, int twipsPerPixel) {
  return (twips + twipsPerPixel / 2) / twipsPerPixel;
}

}  // namespace sorvane::grid
