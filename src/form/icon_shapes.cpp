/*
 * Builds each icon as a list of shapes on the 32-unit grid, from small helpers that each fill the
 * IconShape fields one kind uses. Fields a kind leaves alone keep their defaults: a pen of width 0
 * draws no outline and a default brush is unfilled. IconShapes sends each Icon to its builder, and
 * all four arrows share one upward arrow turned by quarter turns. IconOf maps a button Face onto
 * the same Icon values.
 */
#include "form/icon_shapes.h"

#include <utility>

namespace sorvane::form {

namespace {

// The arrows' blue runs from light at the tip to deep at the tail; a painter
// without gradients shows its middle, (48, 112, 240).
constexpr Rgb kLightBlue{96, 160, 255};
constexpr Rgb kBlue{0, 64, 224};
constexpr Rgb kPurple{128, 0, 160};
constexpr Rgb kYellow{255, 220, 0};
constexpr Rgb kDarkOutline{96, 64, 0};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

IconPen Pen(Rgb colour, double width, LineCap cap, LineJoin join) {
  return IconPen{colour, width, cap, join};
}

// Both ends get the same colour, so Gradient() is false and the zero end points are never used.
IconBrush SolidBrush(Rgb colour) { return IconBrush{true, colour, colour, {0, 0}, {0, 0}}; }

IconShape Polygon(std::vector<IconPoint> points, IconPen pen, IconBrush brush) {
  IconShape s;
  s.kind = ShapeKind::kPolygon;
  s.points = std::move(points);
  s.pen = pen;
  s.brush = brush;
  return s;
}

// The brush stays at its default, unfilled, which matches a kind that is never filled.
IconShape Polyline(std::vector<IconPoint> points, IconPen pen) {
  IconShape s;
  s.kind = ShapeKind::kPolyline;
  s.points = std::move(points);
  s.pen = pen;
  return s;
}

IconShape Boxed(ShapeKind kind, IconRect rect, IconPen pen, IconBrush brush) {
  IconShape s;
  s.kind = kind;
  s.rect = rect;
  s.pen = pen;
  s.brush = brush;
  return s;
}

IconShape Arc(IconRect rect, double startDegrees, double spanDegrees, IconPen pen) {
  IconShape s;
  s.kind = ShapeKind::kArc;
  s.rect = rect;
  s.startDegrees = startDegrees;
  s.spanDegrees = spanDegrees;
  s.pen = pen;
  return s;
}

// A quarter turn clockwise on the screen about the grid's centre.
IconPoint Turn(IconPoint p, int quarterTurns) {
  // Maps (x, y) to (32 - y, x): the tip (16, 2) turned once becomes (30, 16), so the arrow points
  // right. A count of zero or less leaves the point as it is.
  for (int t = 0; t < quarterTurns; ++t) p = IconPoint{kIconGrid - p.y, p.x};
  return p;
}

std::vector<IconShape> Arrow(int quarterTurns) {
  // The upward arrow: its tip is at (16, 2), its head spans x 2 to 30 at y 16, and its shaft is 10
  // wide from y 16 down to 30.
  std::vector<IconPoint> points = {{16, 2}, {30, 16}, {21, 16}, {21, 30},
                                   {11, 30}, {11, 16}, {2, 16}};
  for (IconPoint& p : points) p = Turn(p, quarterTurns);
  // The gradient's ends turn with the outline, so the light end stays at the tip and the deep end
  // at the tail's middle in every direction.
  const IconBrush fill{true, kLightBlue, kBlue, Turn({16, 2}, quarterTurns),
                       Turn({16, 30}, quarterTurns)};
  return {Polygon(std::move(points), Pen(kPurple, 2.5, LineCap::kSquare, LineJoin::kMiter),
                  fill)};
}

std::vector<IconShape> ConcentricSquares() {
  constexpr Rgb kColours[] = {{220, 0, 0}, {255, 160, 0}, {255, 240, 0}, {0, 180, 0},
                              {0, 80, 255}};
  std::vector<IconShape> shapes;
  double inset = 1;
  // Each square is drawn over the one before with an inset 3 larger, giving sides of 30, 24, 18,
  // 12 and 6 from red outside to blue in the middle; they have no outline.
  for (const Rgb& colour : kColours) {
    shapes.push_back(Boxed(ShapeKind::kRect,
                           {inset, inset, kIconGrid - 2 * inset, kIconGrid - 2 * inset},
                           IconPen{}, SolidBrush(colour)));
    inset += 3;
  }
  return shapes;
}

std::vector<IconShape> WarningTriangle() {
  return {
      Polygon({{16, 2}, {30.5, 29}, {1.5, 29}},
              Pen({140, 0, 0}, 1.5, LineCap::kRound, LineJoin::kRound),
              SolidBrush({230, 0, 0})),
      // The "!": a tapering bar and a dot.
      Polygon({{13.5, 10}, {18.5, 10}, {17.2, 21}, {14.8, 21}}, IconPen{}, SolidBrush(kWhite)),
      Boxed(ShapeKind::kEllipse, {14, 22.5, 4, 4}, IconPen{}, SolidBrush(kWhite)),
  };
}

std::vector<IconShape> FaceShapes(bool smiling) {
  const IconPen mouth = Pen(kBlack, 2.2, LineCap::kRound, LineJoin::kBevel);
  return {
      Boxed(ShapeKind::kEllipse, {2, 2, 28, 28},
            Pen(kDarkOutline, 1.5, LineCap::kSquare, LineJoin::kBevel), SolidBrush(kYellow)),
      Boxed(ShapeKind::kEllipse, {10, 10, 4, 5}, IconPen{}, SolidBrush(kBlack)),
      Boxed(ShapeKind::kEllipse, {18, 10, 4, 5}, IconPen{}, SolidBrush(kBlack)),
      // The lower half of a circle smiles, the upper half of a lower circle
      // frowns.
      smiling ? Arc({9, 11, 14, 12}, -20, -140, mouth) : Arc({9, 19, 14, 10}, 20, 140, mouth),
  };
}

std::vector<IconShape> Envelope() {
  // One pen serves the body and all three fold lines, so their strokes match.
  const IconPen line = Pen({0, 40, 140}, 1.6, LineCap::kSquare, LineJoin::kMiter);
  return {
      Boxed(ShapeKind::kRect, {2, 7, 28, 19}, line, SolidBrush({255, 250, 230})),
      Polyline({{2, 7}, {16, 18}, {30, 7}}, line),
      Polyline({{2, 26}, {12.5, 15.5}}, line),
      Polyline({{30, 26}, {19.5, 15.5}}, line),
      // A red seal where the flap closes, so the icon reads at 16 x 16 too.
      Boxed(ShapeKind::kEllipse, {13, 15, 6, 6}, IconPen{}, SolidBrush({210, 0, 0})),
  };
}

}  // namespace

Rgb IconBrush::Solid() const {
  // The uint8 channels promote to int before adding, so 255 + 255 + 1 cannot wrap. For example,
  // 160 and 64 give 225 / 2 = 112.
  const auto mid = [](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((a + b + 1) / 2);
  };
  return Rgb{mid(from.r, to.r), mid(from.g, to.g), mid(from.b, to.b)};
}

Icon IconOf(Face face) {
  switch (face) {
    case Face::kArrowUp: return Icon::kArrowUp;
    case Face::kArrowDown: return Icon::kArrowDown;
    case Face::kArrowLeft: return Icon::kArrowLeft;
    case Face::kArrowRight: return Icon::kArrowRight;
    case Face::kConcentricSquares: return Icon::kConcentricSquares;
    case Face::kWarningTriangle: return Icon::kWarningTriangle;
    case Face::kSmilingFace: return Icon::kSmilingFace;
    case Face::kFrowningFace: return Icon::kFrowningFace;
    // kNone, or a value outside the listed cases, ends at the kNone return below.
    case Face::kNone: break;
  }
  return Icon::kNone;
}

std::vector<IconShape> IconShapes(Icon icon) {
  switch (icon) {
    case Icon::kArrowUp: return Arrow(0);
    // The turn counts go clockwise from up: 1 is right, 2 is down, 3 is left.
    case Icon::kArrowRight: return Arrow(1);
    case Icon::kArrowDown: return Arrow(2);
    case Icon::kArrowLeft: return Arrow(3);
    case Icon::kConcentricSquares: return ConcentricSquares();
    case Icon::kWarningTriangle: return WarningTriangle();
    case Icon::kSmilingFace: return FaceShapes(true);
    case Icon::kFrowningFace: return FaceShapes(false);
    case Icon::kEnvelope: return Envelope();
    case Icon::kNone: break;
  }
  return {};
}

}  // namespace sorvane::form
