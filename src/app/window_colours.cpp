/*
 * Converts between Qt colours and the grid's colour triples: it reads the system's colours from a
 * palette's roles, hands them to grid::PaletteFor for the window's palette, and writes a grid
 * palette back onto a QPalette for high contrast.
 */
#include "app/window_colours.h"

#include <QApplication>

namespace sorvane::app {
namespace {

// Alpha is dropped; Qt's channels are 0..255, so each fits std::uint8_t.
grid::Colour Of(const QColor& c) {
  return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
          static_cast<std::uint8_t>(c.blue())};
}

}  // namespace

QColor ToQColor(grid::Colour c) { return QColor(c.r, c.g, c.b); }

// The text-box roles (Base, Text) stand for the window's colours, and Dark for the workspace.
grid::SystemColours SystemColoursOf(const QPalette& p) {
  return {.window = Of(p.color(QPalette::Base)),
          .windowText = Of(p.color(QPalette::Text)),
          .highlight = Of(p.color(QPalette::Highlight)),
          .highlightText = Of(p.color(QPalette::HighlightedText)),
          .buttonFace = Of(p.color(QPalette::Button)),
          .buttonText = Of(p.color(QPalette::ButtonText)),
          .buttonShadow = Of(p.color(QPalette::Shadow)),
          .appWorkspace = Of(p.color(QPalette::Dark))};
}

grid::GridPalette WindowPalette(bool highContrast) {
  return grid::PaletteFor(SystemColoursOf(QApplication::palette()), highContrast);
}

// Window and Button share one face and one text colour; roles not set here keep `base`'s values.
QPalette HighContrastWindowPalette(const QPalette& base, const grid::GridPalette& c) {
  QPalette p = base;
  for (const QPalette::ColorRole face : {QPalette::Window, QPalette::Button})
    p.setColor(face, ToQColor(c.frameBack));
  for (const QPalette::ColorRole text : {QPalette::WindowText, QPalette::ButtonText})
    p.setColor(text, ToQColor(c.frameText));
  p.setColor(QPalette::Base, ToQColor(c.cellBack));
  p.setColor(QPalette::Text, ToQColor(c.cellText));
  p.setColor(QPalette::Highlight, ToQColor(c.highlightBack));
  p.setColor(QPalette::HighlightedText, ToQColor(c.highlightText));
  return p;
}

}  // namespace sorvane::app
