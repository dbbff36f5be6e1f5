// The colours the grid, its headers, the shape pane and the frames are
// painted in, and the rule that keeps their text readable: every text and
// background pair has a contrast ratio (WCAG 2: relative luminance, then
// (lighter + 0.05) / (darker + 0.05)) of at least 4.5:1 in high contrast.
//
// Both front ends fill SystemColours from their toolkit (Windows:
// GetSysColor; Qt: the application palette) and paint with the palette
// made here, so the two choose alike. Pure functions.
#pragma once

#include <string_view>
#include <vector>

#include "grid/grid_style.h"

namespace sorvane::grid {

// The least ratio WCAG 2 asks of normal text (level AA).
inline constexpr double kMinTextContrast = 4.5;

// The relative luminance of a colour in sRGB, 0 (black) to 1 (white).
double RelativeLuminance(Colour c);

// The contrast ratio of two colours, 1 to 21, the same either way round.
double ContrastRatio(Colour a, Colour b);

// `text` when it reads on `back` with kMinTextContrast, else black or
// white, whichever reads better there (one of them always reaches 4.5:1).
Colour ReadableOn(Colour text, Colour back);

// The system's colours a palette is made from (Windows names).
struct SystemColours {
  Colour window, windowText;          // COLOR_WINDOW, COLOR_WINDOWTEXT
  Colour highlight, highlightText;    // COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT
  Colour buttonFace, buttonText;      // COLOR_BTNFACE, COLOR_BTNTEXT
  Colour buttonShadow;                // COLOR_BTNSHADOW
  Colour appWorkspace;                // COLOR_APPWORKSPACE: beyond the last cell
};

// The colours of Windows' standard theme (Windows 10 and 11), the ones the
// design was drawn against.
SystemColours StandardWindowsColours();

struct GridPalette {
  Colour cellText, cellBack;            // the scrolled cells
  Colour fixedText, fixedBack;          // the fixed row and column
  Colour highlightText, highlightBack;  // the selection
  Colour gridLine, fixedLine;           // the lines between cells
  Colour beyond;                        // the area past the last cell
  Colour focus;                         // the current cell's frame
  // The frames' captions, their and the buttons' faces, the counters.
  Colour frameText, frameBack;
  // The shape pane: its cells, its header row, and a full bar's text.
  Colour shapeText, shapeBack, shapeHeaderBack, shapeBar, shapeBarText;
};

// The design's palette on these system colours: the selection and the
// fixed cells in the system's colours, the design's grid line, frame and
// shape pane colours.
GridPalette DesignPalette(const SystemColours& system);

// High contrast: every colour the system's, each text made ReadableOn its
// background; lines in the text colour, so that they show too.
GridPalette HighContrastPalette(const SystemColours& system);

// Which of the two a window paints with.
GridPalette PaletteFor(const SystemColours& system, bool highContrast);

// One text and background pair a palette paints, named for a report.
struct TextPair {
  std::string_view name;
  Colour text, back;
};

// Every text and background pair painted with `palette`.
std::vector<TextPair> TextPairs(const GridPalette& palette);

}  // namespace sorvane::grid
