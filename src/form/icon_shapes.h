// The window's pictures as shapes (no toolkit): the arrows of the navigation
// buttons, the faces of the command buttons and the window's own icon, a
// sealed envelope (also the flag picture of a grid row). Each front end
// draws these shapes with its own painter, so the two windows show the
// same pictures; the desktop and .exe icons are rendered from them too.
// Pure data: safe from any thread.
#pragma once

#include <vector>

#include "form/control_inventory.h"

namespace sorvane::form {

enum class Icon {
  kNone,
  kArrowUp,
  kArrowDown,
  kArrowLeft,
  kArrowRight,
  kConcentricSquares,
  kWarningTriangle,
  kSmilingFace,
  kFrowningFace,
  kEnvelope,
};

// The picture a picture button of the inventory shows; kNone for kNone.
Icon IconOf(Face face);

// Every drawing lies on a kIconGrid x kIconGrid square (y downwards), scaled
// to the picture's size by the painter.
inline constexpr double kIconGrid = 32;

struct IconPoint {
  double x, y;
  bool operator==(const IconPoint&) const = default;
};

struct IconRect {
  double left, top, width, height;
  bool operator==(const IconRect&) const = default;
};

enum class LineCap { kFlat, kSquare, kRound };
enum class LineJoin { kMiter, kBevel, kRound };

// The outline; a width of 0 draws none. Widths are in grid units.
struct IconPen {
  Rgb colour{0, 0, 0};
  double width = 0;
  LineCap cap = LineCap::kSquare;
  LineJoin join = LineJoin::kBevel;
};

// The inside: a linear gradient from `from` at `fromAt` to `to` at `toAt`
// (a solid colour when the two are equal); none when !filled. A painter that
// fills only with solid colours uses Solid().
struct IconBrush {
  bool filled = false;
  Rgb from{0, 0, 0};
  Rgb to{0, 0, 0};
  IconPoint fromAt{0, 0};
  IconPoint toAt{0, 0};

  bool Gradient() const { return !(from == to); }
  // The colour halfway along the gradient (each channel's mean, rounded up).
  Rgb Solid() const;
};

enum class ShapeKind {
  kPolygon,   // closed outline through `points`, filled
  kPolyline,  // open line through `points`, never filled
  kRect,      // `rect`, filled
  kEllipse,   // the ellipse inside `rect`, filled
  kArc,       // part of the ellipse inside `rect`, never filled
};

// One shape, drawn in order over the ones before it.
struct IconShape {
  ShapeKind kind = ShapeKind::kPolygon;
  std::vector<IconPoint> points;  // kPolygon, kPolyline
  IconRect rect{0, 0, 0, 0};      // kRect, kEllipse, kArc
  // kArc: degrees from the 3 o'clock direction, positive anticlockwise on
  // the screen (so a negative span turns clockwise).
  double startDegrees = 0;
  double spanDegrees = 0;
  IconPen pen;
  IconBrush brush;
};

// The shapes of `icon` in drawing order; none for kNone.
std::vector<IconShape> IconShapes(Icon icon);

}  // namespace sorvane::form
