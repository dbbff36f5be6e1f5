// The Qt window's colours (grid/contrast.h): the system's colours read from
// the application palette, and the palette the window and its grid paint
// with, in the design's colours or, in high contrast, the system's.
#pragma once

#include <QColor>
#include <QPalette>

#include "grid/contrast.h"

namespace sorvane::app {

QColor ToQColor(grid::Colour c);

// The system's colours as `palette` gives them.
grid::SystemColours SystemColoursOf(const QPalette& palette);

// The window's palette: the application palette's colours, high contrast
// or the design's.
grid::GridPalette WindowPalette(bool highContrast);

// `base` with every role a high-contrast window paints from set from
// `colours`: the frames' and buttons' faces and text, the text boxes', the
// selection's. Children inherit it.
QPalette HighContrastWindowPalette(const QPalette& base, const grid::GridPalette& colours);

}  // namespace sorvane::app
