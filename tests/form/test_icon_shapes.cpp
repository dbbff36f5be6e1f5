// The pictures both windows draw: arrows that point where their button
// moves, shapes that stay on the drawing grid, faces that smile and frown
// the right way round, and one blue for both painters.
#include "form/icon_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using namespace sorvane::form;

constexpr Icon kAll[] = {Icon::kArrowUp,         Icon::kArrowDown,   Icon::kArrowLeft,
                         Icon::kArrowRight,      Icon::kConcentricSquares,
                         Icon::kWarningTriangle, Icon::kSmilingFace, Icon::kFrowningFace,
                         Icon::kEnvelope};

TEST(IconOf, EveryFaceHasItsOwnPicture) {
  const Face faces[] = {Face::kArrowUp,         Face::kArrowDown,   Face::kArrowLeft,
                        Face::kArrowRight,      Face::kConcentricSquares,
                        Face::kWarningTriangle, Face::kSmilingFace, Face::kFrowningFace};
  std::set<Icon> icons;
  for (Face face : faces) {
    const Icon icon = IconOf(face);
    EXPECT_FALSE(IconShapes(icon).empty()) << static_cast<int>(face);
    icons.insert(icon);
  }
  EXPECT_EQ(icons.size(), std::size(faces));
  EXPECT_EQ(IconOf(Face::kNone), Icon::kNone);
  EXPECT_TRUE(IconShapes(Icon::kNone).empty());
}

// The arrow's tip is its one point farthest in the direction it points, and
// its light end lies at the tip.
TEST(IconShapes, ArrowsPointWhereTheirButtonsMove) {
  struct Case {
    Icon icon;
    IconPoint tip;
    IconPoint tail;  // the middle of the shaft's end
  };
  const Case cases[] = {{Icon::kArrowUp, {16, 2}, {16, 30}},
                        {Icon::kArrowRight, {30, 16}, {2, 16}},
                        {Icon::kArrowDown, {16, 30}, {16, 2}},
                        {Icon::kArrowLeft, {2, 16}, {30, 16}}};
  for (const Case& c : cases) {
    const std::vector<IconShape> shapes = IconShapes(c.icon);
    ASSERT_EQ(shapes.size(), 1u);
    const IconShape& arrow = shapes[0];
    EXPECT_EQ(std::count(arrow.points.begin(), arrow.points.end(), c.tip), 1)
        << static_cast<int>(c.icon);
    // Away from the tip, no point is as far out as the tip.
    const double dx = c.tip.x - 16, dy = c.tip.y - 16;
    for (const IconPoint& p : arrow.points) {
      if (p == c.tip) continue;
      EXPECT_LT((p.x - 16) * dx + (p.y - 16) * dy, 14 * 14) << static_cast<int>(c.icon);
    }
    EXPECT_EQ(arrow.brush.fromAt, c.tip) << static_cast<int>(c.icon);
    EXPECT_EQ(arrow.brush.toAt, c.tail) << static_cast<int>(c.icon);
  }
}

// A painter without gradients fills the arrows with the gradient's middle:
// the blue the Windows window used to draw solid.
TEST(IconShapes, ArrowsBlueIsOneGradientWithItsMiddleAsSolid) {
  for (Icon icon : {Icon::kArrowUp, Icon::kArrowDown, Icon::kArrowLeft, Icon::kArrowRight}) {
    const IconBrush brush = IconShapes(icon)[0].brush;
    EXPECT_TRUE(brush.Gradient());
    EXPECT_TRUE((brush.to == Rgb{0, 64, 224}));
    const Rgb solid = brush.Solid();
    EXPECT_TRUE((solid == Rgb{48, 112, 240}))
        << int(solid.r) << "," << int(solid.g) << "," << int(solid.b);
  }
  EXPECT_TRUE((IconShapes(Icon::kEnvelope)[0].brush.Solid() == Rgb{255, 250, 230}));
}

// Everything, outline included, stays on the 32 x 32 grid; lines have enough
// points; lines and arcs are never filled.
TEST(IconShapes, ShapesStayOnTheGridAndAreWellFormed) {
  for (Icon icon : kAll) {
    for (const IconShape& s : IconShapes(icon)) {
      const double half = s.pen.width / 2;
      const auto inside = [&](double x, double y) {
        return x - half >= 0 && y - half >= 0 && x + half <= kIconGrid && y + half <= kIconGrid;
      };
      switch (s.kind) {
        case ShapeKind::kPolygon:
        case ShapeKind::kPolyline:
          EXPECT_GE(s.points.size(), s.kind == ShapeKind::kPolygon ? 3u : 2u);
          for (const IconPoint& p : s.points)
            EXPECT_TRUE(inside(p.x, p.y)) << static_cast<int>(icon) << " " << p.x << "," << p.y;
          break;
        case ShapeKind::kRect:
        case ShapeKind::kEllipse:
        case ShapeKind::kArc:
          EXPECT_GT(s.rect.width, 0);
          EXPECT_GT(s.rect.height, 0);
          EXPECT_TRUE(inside(s.rect.left, s.rect.top)) << static_cast<int>(icon);
          EXPECT_TRUE(inside(s.rect.left + s.rect.width, s.rect.top + s.rect.height))
              << static_cast<int>(icon);
          break;
      }
      if (s.kind == ShapeKind::kPolyline || s.kind == ShapeKind::kArc) {
        EXPECT_FALSE(s.brush.filled) << static_cast<int>(icon);
      }
      EXPECT_TRUE(s.brush.filled || s.pen.width > 0) << static_cast<int>(icon) << " invisible";
    }
  }
}

// The mouth's middle lies below its ellipse's centre when smiling (the arc's
// middle angle points down, -90 degrees) and above when frowning.
TEST(IconShapes, SmileCurvesUpFrownCurvesDown) {
  const auto mouthMiddle = [](Icon icon) {
    for (const IconShape& s : IconShapes(icon)) {
      if (s.kind == ShapeKind::kArc) return s.startDegrees + s.spanDegrees / 2;
    }
    return 0.0;
  };
  EXPECT_DOUBLE_EQ(mouthMiddle(Icon::kSmilingFace), -90);
  EXPECT_DOUBLE_EQ(mouthMiddle(Icon::kFrowningFace), 90);
}

}  // namespace
