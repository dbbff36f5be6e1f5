#include "app/icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace sorvane::app::icons {

namespace {

const QColor kBlue(0, 64, 224);
const QColor kLightBlue(96, 160, 255);
const QColor kPurple(128, 0, 160);
const QColor kYellow(255, 220, 0);
const QColor kDarkOutline(96, 64, 0);

// A transparent square pixmap and a painter that draws on a 32 x 32 grid
// whatever the pixel size.
struct Canvas {
  explicit Canvas(int size) : pixmap(size, size) {
    pixmap.fill(Qt::transparent);
    painter.begin(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
  }
  QPixmap Done() {
    painter.end();
    return pixmap;
  }
  QPixmap pixmap;
  QPainter painter;
};

qreal RotationFor(Direction direction) {
  switch (direction) {
    case Direction::kUp: return 0;
    case Direction::kRight: return 90;
    case Direction::kDown: return 180;
    case Direction::kLeft: return 270;
  }
  return 0;
}

QPixmap Face(int size, bool smiling) {
  Canvas c(size);
  QPainter& p = c.painter;
  p.setPen(QPen(kDarkOutline, 1.5));
  p.setBrush(kYellow);
  p.drawEllipse(QRectF(2, 2, 28, 28));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(QRectF(10, 10, 4, 5));
  p.drawEllipse(QRectF(18, 10, 4, 5));
  p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Angles in 1/16 degree: the lower half of a circle smiles, the upper
  // half of a lower circle frowns.
  if (smiling)
    p.drawArc(QRectF(9, 11, 14, 12), -20 * 16, -140 * 16);
  else
    p.drawArc(QRectF(9, 19, 14, 10), 20 * 16, 140 * 16);
  return c.Done();
}

}  // namespace

QPixmap Arrow(Direction direction, int size) {
  Canvas c(size);
  QPainter& p = c.painter;
  p.translate(16, 16);
  p.rotate(RotationFor(direction));
  p.translate(-16, -16);
  const QPolygonF arrow({{16, 2}, {30, 16}, {21, 16}, {21, 30},
                         {11, 30}, {11, 16}, {2, 16}});
  QLinearGradient fill(QPointF(16, 2), QPointF(16, 30));
  fill.setColorAt(0, kLightBlue);
  fill.setColorAt(1, kBlue);
  p.setPen(QPen(kPurple, 2.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(fill);
  p.drawPolygon(arrow);
  return c.Done();
}

QPixmap ConcentricSquares(int size) {
  Canvas c(size);
  QPainter& p = c.painter;
  const QColor colours[] = {QColor(220, 0, 0), QColor(255, 160, 0), QColor(255, 240, 0),
                            QColor(0, 180, 0), QColor(0, 80, 255)};
  p.setPen(Qt::NoPen);
  qreal inset = 1;
  for (const QColor& colour : colours) {
    p.setBrush(colour);
    p.drawRect(QRectF(inset, inset, 32 - 2 * inset, 32 - 2 * inset));
    inset += 3;
  }
  return c.Done();
}

QPixmap WarningTriangle(int size) {
  Canvas c(size);
  QPainter& p = c.painter;
  p.setPen(QPen(QColor(140, 0, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(230, 0, 0));
  p.drawPolygon(QPolygonF({{16, 2}, {30.5, 29}, {1.5, 29}}));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  QPainterPath bar;
  bar.moveTo(13.5, 10);
  bar.lineTo(18.5, 10);
  bar.lineTo(17.2, 21);
  bar.lineTo(14.8, 21);
  bar.closeSubpath();
  p.drawPath(bar);
  p.drawEllipse(QRectF(14, 22.5, 4, 4));
  return c.Done();
}

QPixmap SmilingFace(int size) { return Face(size, true); }
QPixmap FrowningFace(int size) { return Face(size, false); }

QPixmap Envelope(int size) {
  Canvas c(size);
  QPainter& p = c.painter;
  const QRectF body(2, 7, 28, 19);
  p.setPen(QPen(QColor(0, 40, 140), 1.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(QColor(255, 250, 230));
  p.drawRect(body);
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{2, 7}, {16, 18}, {30, 7}}));
  p.drawLine(QPointF(2, 26), QPointF(12.5, 15.5));
  p.drawLine(QPointF(30, 26), QPointF(19.5, 15.5));
  // A red seal where the flap closes, so the icon reads at 16 x 16 too.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(210, 0, 0));
  p.drawEllipse(QRectF(13, 15, 6, 6));
  return c.Done();
}

QIcon BothSizes(QPixmap (*draw)(int size)) {
  QIcon icon;
  icon.addPixmap(draw(16));
  icon.addPixmap(draw(32));
  return icon;
}

QIcon ArrowIcon(Direction direction) {
  QIcon icon;
  icon.addPixmap(Arrow(direction, 16));
  icon.addPixmap(Arrow(direction, 32));
  return icon;
}

QIcon WindowIcon() { return BothSizes(Envelope); }

}  // namespace sorvane::app::icons
