// The Win32 window's colours (grid/contrast.h): the system's colours as
// GetSysColor gives them now, and the palette the window paints with, in
// the design's colours or, in high contrast, the system's.
#pragma once

#include <windows.h>

#include "grid/contrast.h"

namespace sorvane::win32 {

COLORREF ColourRef(grid::Colour c);

// GetSysColor's colours, read at each call (a theme change shows at the
// next paint).
grid::SystemColours CurrentSystemColours();

grid::GridPalette WindowPalette(bool highContrast);

}  // namespace sorvane::win32
