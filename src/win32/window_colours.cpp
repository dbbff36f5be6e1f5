/*
 * Reads the current Windows system colours into the grid's colour type and builds the window's
 * paint palette from them. Nothing is cached, so each call sees the present theme.
 */
#include "win32/window_colours.h"

namespace sorvane::win32 {
namespace {

grid::Colour SystemColour(int index) {
  const COLORREF c = ::GetSysColor(index);
  // The three macros take the red, green and blue bytes of the COLORREF.
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

}  // namespace

COLORREF ColourRef(grid::Colour c) { return RGB(c.r, c.g, c.b); }

grid::SystemColours CurrentSystemColours() {
  return {.window = SystemColour(COLOR_WINDOW),
          .windowText = SystemColour(COLOR_WINDOWTEXT),
          .highlight = SystemColour(COLOR_HIGHLIGHT),
          .highlightText = SystemColour(COLOR_HIGHLIGHTTEXT),
          .buttonFace = SystemColour(COLOR_BTNFACE),
          .buttonText = SystemColour(COLOR_BTNTEXT),
          .buttonShadow = SystemColour(COLOR_BTNSHADOW),
          .appWorkspace = SystemColour(COLOR_APPWORKSPACE)};
}

grid::GridPalette WindowPalette(bool highContrast) {
  return grid::PaletteFor(CurrentSystemColours(), highContrast);
}

}  // namespace sorvane::win32
