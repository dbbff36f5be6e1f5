/*
 * Turns the shape lists of form::IconShapes into Qt pictures. Draw clears a square pixmap to
 * transparent and scales the painter so that icon-grid units (form::kIconGrid per side) cover the
 * requested size. It then paints each shape in list order through DrawShape, which converts the
 * form's pen, brush, points and rectangles into their Qt counterparts. The named picture functions
 * each pick one form::Icon, and BothSizes and ArrowIcon put the 16 and 32 pixel pictures into one
 * QIcon.
 */
#include "app/icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <vector>

namespace sorvane::app::icons {

namespace {

namespace form = sorvane::form;

QColor ColourOf(form::Rgb c) { return QColor(c.r, c.g, c.b); }

QPointF PointOf(form::IconPoint p) { return QPointF(p.x, p.y); }

QRectF RectOf(const form::IconRect& r) { return QRectF(r.left, r.top, r.width, r.height); }

QPen PenOf(const form::IconPen& pen) {
  // A zero or negative width gives no outline at all, so a shape meant to be fill-only strokes
  // nothing.
  if (pen.width <= 0) return QPen(Qt::NoPen);
  // The starting value stands when pen.cap holds none of the listed enumerators; the same holds
  // for join below.
  Qt::PenCapStyle cap = Qt::SquareCap;
  switch (pen.cap) {
    case form::LineCap::kFlat: cap = Qt::FlatCap; break;
    case form::LineCap::kSquare: cap = Qt::SquareCap; break;
    case form::LineCap::kRound: cap = Qt::RoundCap; break;
  }
  Qt::PenJoinStyle join = Qt::BevelJoin;
  switch (pen.join) {
    case form::LineJoin::kMiter: join = Qt::MiterJoin; break;
    case form::LineJoin::kBevel: join = Qt::BevelJoin; break;
    case form::LineJoin::kRound: join = Qt::RoundJoin; break;
  }
  return QPen(ColourOf(pen.colour), pen.width, Qt::SolidLine, cap, join);
}

QBrush BrushOf(const form::IconBrush& brush) {
  // An unfilled brush leaves polygons, rectangles and ellipses as outlines only.
  if (!brush.filled) return QBrush(Qt::NoBrush);
  // Without a gradient the shape takes the solid `from` colour; with one, the end points are in
  // grid units, because the painter's scale carries the gradient along with the shapes.
  if (!brush.Gradient()) return QBrush(ColourOf(brush.from));
  QLinearGradient gradient(PointOf(brush.fromAt), PointOf(brush.toAt));
  gradient.setColorAt(0, ColourOf(brush.from));
  gradient.setColorAt(1, ColourOf(brush.to));
  return QBrush(gradient);
}

QPolygonF PolygonOf(const std::vector<form::IconPoint>& points) {
  QPolygonF polygon;
  // Reserving the point count up front means the loop appends without regrowing.
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const form::IconPoint& p : points) polygon.append(PointOf(p));
  return polygon;
}

void DrawShape(QPainter& p, const form::IconShape& shape) {
  p.setPen(PenOf(shape.pen));
  p.setBrush(BrushOf(shape.brush));
  switch (shape.kind) {
    case form::ShapeKind::kPolygon: p.drawPolygon(PolygonOf(shape.points)); break;
    case form::ShapeKind::kPolyline:
      // Qt's stroker caps a lone segment a shade differently as a polyline;
      // as a line it stays the picture the desktop icons were made from.
      if (shape.points.size() == 2) {
        p.drawLine(PointOf(shape.points[0]), PointOf(shape.points[1]));
      } else {
        p.drawPolyline(PolygonOf(shape.points));
      }
      break;
    case form::ShapeKind::kRect: p.drawRect(RectOf(shape.rect)); break;
    case form::ShapeKind::kEllipse: p.drawEllipse(RectOf(shape.rect)); break;
    case form::ShapeKind::kArc:
      // Qt counts angles in sixteenths of a degree, the same way round.
      p.drawArc(RectOf(shape.rect), qRound(shape.startDegrees * 16),
                qRound(shape.spanDegrees * 16));
      break;
  }
}

// The fallback kNone only serves a value outside the four directions, and it draws an empty
// picture.
form::Icon IconOf(Direction direction) {
  switch (direction) {
    case Direction::kUp: return form::Icon::kArrowUp;
    case Direction::kDown: return form::Icon::kArrowDown;
    case Direction::kLeft: return form::Icon::kArrowLeft;
    case Direction::kRight: return form::Icon::kArrowRight;
  }
  return form::Icon::kNone;
}

}  // namespace

QPixmap Draw(form::Icon icon, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  // The painter must end before the pixmap is returned, so that all drawing has landed in it.
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // For size 32, each grid unit spans 32 / kIconGrid pixels, so the same shape list serves every
  // size.
  painter.scale(size / form::kIconGrid, size / form::kIconGrid);
  for (const form::IconShape& shape : form::IconShapes(icon)) DrawShape(painter, shape);
  painter.end();
  return pixmap;
}

QPixmap Arrow(Direction direction, int size) { return Draw(IconOf(direction), size); }
QPixmap ConcentricSquares(int size) { return Draw(form::Icon::kConcentricSquares, size); }
QPixmap WarningTriangle(int size) { return Draw(form::Icon::kWarningTriangle, size); }
QPixmap SmilingFace(int size) { return Draw(form::Icon::kSmilingFace, size); }
QPixmap FrowningFace(int size) { return Draw(form::Icon::kFrowningFace, size); }
QPixmap Envelope(int size) { return Draw(form::Icon::kEnvelope, size); }

// Any picture function of the form QPixmap(int) fits here; WindowIcon passes Envelope.
QIcon BothSizes(QPixmap (*draw)(int size)) {
  QIcon icon;
  icon.addPixmap(draw(16));
  icon.addPixmap(draw(32));
  return icon;
}

// This is spelled out because Arrow needs the direction too and so cannot pass as a one-argument
// picture function.
QIcon ArrowIcon(Direction direction) {
  QIcon icon;
  icon.addPixmap(Arrow(direction, 16));
  icon.addPixmap(Arrow(direction, 32));
  return icon;
}

QIcon WindowIcon() { return BothSizes(Envelope); }

}  // namespace sorvane::app::icons
