// Twips and pixels: the one place where the control inventory's twips meet
// the screen. Both front ends take the logical DPI of their screen from
// their toolkit and convert here. Pure functions, usable from any thread.
#pragma once

namespace sorvane::grid {

// Twips per pixel at a logical DPI: 1440 / dpi rounded to the nearest
// integer (15 at 96 DPI), never below 1; 15 when the DPI is unknown (0 or
// negative).
int TwipsPerPixel(int logicalDpi);

// Pixels for a length in twips (>= 0), rounded to the nearest pixel.
// Requires twipsPerPixel >= 1.
int TwipsToPixels(int twips, int twipsPerPixel);

}  // namespace sorvane::grid
