#include "app/shape_widget.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace sorvane::app {

namespace {

using form::ShapeColumn;
using form::ShapeRect;
using form::ShapeRow;

constexpr int kPadding = 3;  // pixels between a cell's edge and its text

const QColor kBackground(Qt::white);
const QColor kHeaderBack(0xE8, 0xE8, 0xE8);
const QColor kGridLine(0xD0, 0xD0, 0xD0);
const QColor kBarColour(0x4A, 0x7A, 0xC0);
const QColor kTotalBar(0x80, 0x80, 0x80);

// A bucket cell's fill: white for 0, towards dark blue at 255 (grey for
// the TOTAL row).
QColor Fill(std::uint8_t shade, bool total) {
  const QColor darkest = total ? QColor(0x60, 0x60, 0x60) : QColor(0x1F, 0x4E, 0xA8);
  const auto mix = [shade](int from, int to) { return from + (to - from) * shade / 255; };
  return QColor(mix(255, darkest.red()), mix(255, darkest.green()), mix(255, darkest.blue()));
}

// Text over a fill: white on dark fills, black otherwise.
QColor TextOn(std::uint8_t shade) { return shade > 140 ? Qt::white : Qt::black; }

QRect ToQt(const ShapeRect& r) { return QRect(r.left, r.top, r.width, r.height); }


ShapeColumn BucketColumn(std::size_t b) {
  return static_cast<ShapeColumn>(static_cast<int>(ShapeColumn::kFirstBucket) + static_cast<int>(b));
}

}  // namespace

class ShapeCanvas : public QWidget {
 public:
  ShapeCanvas(std::function<void(int, int)> onClick, QWidget* parent)
      : QWidget(parent), onClick_(std::move(onClick)) {
    setObjectName(QStringLiteral("pic_Shape_canvas"));
    setAutoFillBackground(false);
    Relayout();
  }

  void SetShape(const form::QueueShape& shape) {
    shape_ = shape;
    Relayout();
    update();
  }
  const form::QueueShape& Shape() const { return shape_; }
  form::ShapeLayout Layout() const {
    const QFontMetrics metrics(font());
    return form::ShapeLayout(shape_, metrics.horizontalAdvance(QLatin1Char('0')),
                             metrics.height() + 2 * kPadding);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const form::ShapeLayout layout = Layout();
    PaintHeader(painter, layout);
    for (std::size_t r = 0; r < shape_.rows.size(); ++r)
      PaintRow(painter, layout, static_cast<int>(r), shape_.rows[r]);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !onClick_) return;
    const QPoint at = event->position().toPoint();
    const auto hit = Layout().HitTest(at.x(), at.y());
    if (hit) onClick_(hit->row, hit->bucket);
  }

 private:
  void Relayout() {
    const form::ShapeLayout layout = Layout();
    setFixedSize(layout.Width(), layout.Height());
  }

  void PaintHeader(QPainter& painter, const form::ShapeLayout& layout) {
    const QRect line(0, 0, layout.Width(), layout.RowHeight());
    painter.fillRect(line, kHeaderBack);
    painter.setPen(Qt::black);
    for (int c = 0; c < static_cast<int>(ShapeColumn::kCount); ++c) {
      const auto column = static_cast<ShapeColumn>(c);
      DrawText(painter, ToQt(layout.Cell(-1, column)), layout.ColumnName(column),
               column != ShapeColumn::kDomain);
    }
  }

  void PaintRow(QPainter& painter, const form::ShapeLayout& layout, int r, const ShapeRow& row) {
    const bool total = form::IsSumRow(row.kind);
    painter.setPen(Qt::black);
    DrawText(painter, ToQt(layout.Cell(r, ShapeColumn::kDomain)), row.label, false);
    const QRect barCell = ToQt(layout.Cell(r, ShapeColumn::kBar)).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const int barWidth = static_cast<int>(barCell.width() * row.bar + 0.5);
    if (barWidth > 0)
      painter.fillRect(QRect(barCell.left(), barCell.top(), barWidth, barCell.height()),
                       total ? kTotalBar : kBarColour);
    DrawText(painter, ToQt(layout.Cell(r, ShapeColumn::kTotal)), row.total, true);
    for (std::size_t b = 0; b < form::kShapeBuckets; ++b) {
      const QRect cell = ToQt(layout.Cell(r, BucketColumn(b)));
      painter.fillRect(cell.adjusted(1, 1, -1, -1), Fill(row.shades[b], total));
      painter.setPen(TextOn(row.shades[b]));
      DrawText(painter, cell, row.buckets[b], true);
    }
    painter.setPen(Qt::black);
    DrawText(painter, ToQt(layout.Cell(r, ShapeColumn::kUnknown)), row.unknown, true);
    DrawText(painter, ToQt(layout.Cell(r, ShapeColumn::kBytes)), row.bytes, true);
    DrawText(painter, ToQt(layout.Cell(r, ShapeColumn::kOldest)), row.oldest, true);
    painter.setPen(kGridLine);
    const int bottom = (r + 2) * layout.RowHeight() - 1;
    painter.drawLine(0, bottom, layout.Width(), bottom);
  }

  // `text` in `cell`, clipped to it, elided when it does not fit.
  void DrawText(QPainter& painter, const QRect& cell, std::string_view text, bool right) {
    if (text.empty()) return;
    const QRect inner = cell.adjusted(kPadding, 0, -kPadding, 0);
    const QString elided = painter.fontMetrics().elidedText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), Qt::ElideRight,
        inner.width());
    painter.drawText(inner, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft), elided);
  }

  std::function<void(int, int)> onClick_;
  form::QueueShape shape_;
};

ShapeWidget::ShapeWidget(std::function<void(int row, int bucket)> onClick, QWidget* parent)
    : QScrollArea(parent) {
  setObjectName(QStringLiteral("pic_Shape"));
  canvas_ = new ShapeCanvas(std::move(onClick), this);
  setWidget(canvas_);
  setWidgetResizable(false);
  setBackgroundRole(QPalette::Base);
}

void ShapeWidget::SetShape(const form::QueueShape& shape) { canvas_->SetShape(shape); }

const form::QueueShape& ShapeWidget::Shape() const { return canvas_->Shape(); }

form::ShapeLayout ShapeWidget::Layout() const { return canvas_->Layout(); }

QWidget* ShapeWidget::Canvas() const { return canvas_; }

}  // namespace sorvane::app
