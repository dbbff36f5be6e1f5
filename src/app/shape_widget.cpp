/*
 * Draws the queue-shape table with the grouping switch above it. ShapeWidget stacks three radio
 * buttons over a scroll area that holds a ShapeCanvas. The canvas keeps its own copy of the form's
 * QueueShape and the current cell, sizes itself from a ShapeLayout built from its font metrics,
 * and paints the header, the rows with their bars and shaded bucket cells, and the focus frame. A
 * click or Enter reports (row, bucket) through onClick, and the other keys move the current cell
 * through form::MoveShapeCell. A button reports its index through onSwitch when it is toggled on,
 * except when SetShape checks the shape's grouping with the group's signals blocked.
 */
#include "app/shape_widget.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/flex_grid_widget.h"
#include "form/shape_pane.h"

namespace sorvane::app {

namespace {

using form::ShapeColumn;
using form::ShapeRect;
using form::ShapeRow;

constexpr int kPadding = 3;  // pixels between a cell's edge and its text

// The switch's buttons, in the order of opt_ShapeBy's index: text and the
// name a screen reader says.
struct SwitchButton {
  const char* text;
  const char* accessible;
};
// The constructor reads this table at each index of switch_, and SetShape picks a button by
// shape.by, so the order must match opt_ShapeBy's index and the shape's grouping value.
constexpr SwitchButton kSwitch[] = {
    {"Recipient domain", "Group the shape by recipient domain"},
    {"Sender domain", "Group the shape by sender domain"},
    {"Subject", "Group the shape by subject"},
};

const QColor kBackground(Qt::white);
const QColor kHeaderBack(0xE8, 0xE8, 0xE8);
const QColor kGridLine(0xD0, 0xD0, 0xD0);
const QColor kBarColour(0x4A, 0x7A, 0xC0);
const QColor kTotalBar(0x80, 0x80, 0x80);

// A bucket cell's fill: white for 0, towards dark blue at 255 (grey for
// the TOTAL row).
QColor Fill(std::uint8_t shade, bool total) {
  // Each channel moves linearly from white towards the darkest colour. For example, shade 128
  // gives red 255 + (31 - 255) * 128 / 255 = 255 - 112 = 143, while shade 0 stays white and shade
  // 255 reaches the darkest colour exactly.
  const QColor darkest = total ? QColor(0x60, 0x60, 0x60) : QColor(0x1F, 0x4E, 0xA8);
  const auto mix = [shade](int from, int to) { return from + (to - from) * shade / 255; };
  return QColor(mix(255, darkest.red()), mix(255, darkest.green()), mix(255, darkest.blue()));
}

// Text over a fill: white on dark fills, black otherwise.
QColor TextOn(std::uint8_t shade) { return shade > 140 ? Qt::white : Qt::black; }

QRect ToQt(const ShapeRect& r) { return QRect(r.left, r.top, r.width, r.height); }


// The bucket columns sit one after another from kFirstBucket, so bucket 2 is kFirstBucket + 2.
ShapeColumn BucketColumn(std::size_t b) {
  return static_cast<ShapeColumn>(static_cast<int>(ShapeColumn::kFirstBucket) + static_cast<int>(b));
}

}  // namespace

class ShapeCanvas : public QWidget {
 public:
  // Relayout runs here too, so the empty canvas already has the header's size before any shape
  // arrives.
  ShapeCanvas(std::function<void(int, int)> onClick, QWidget* parent)
      : QWidget(parent), onClick_(std::move(onClick)) {
    setObjectName(QStringLiteral("pic_Shape_canvas"));
    setAccessibleName(QStringLiteral("Queue shape"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    Relayout();
  }

  // The current cell is clamped into the new shape, where row -1 means there is none, before the
  // resize and the new description.
  void SetShape(const form::QueueShape& shape) {
    shape_ = shape;
    cell_ = form::ClampShapeCell(shape_, cell_);
    Relayout();
    Describe();
    update();
  }
  int CurrentRow() const { return cell_.row; }
  form::ShapeHit CurrentCell() const { return cell_; }
  const form::QueueShape& Shape() const { return shape_; }
  // The layout is rebuilt from the font on every call: the digit width sets column widths, and the
  // row height is the text height plus 3 pixels above and below, so a 16-pixel font gives 22.
  form::ShapeLayout Layout() const {
    const QFontMetrics metrics(font());
    return form::ShapeLayout(shape_, metrics.horizontalAdvance(QLatin1Char('0')),
                             metrics.height() + 2 * kPadding);
  }

 protected:
  // The focus frame is painted last so that it lies over the bucket fills.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const form::ShapeLayout layout = Layout();
    PaintHeader(painter, layout);
    for (std::size_t r = 0; r < shape_.rows.size(); ++r)
      PaintRow(painter, layout, static_cast<int>(r), shape_.rows[r]);
    if (hasFocus() && cell_.row >= 0) {
      // The cell Enter chooses: a frame that shows on white and dark fills.
      const QRect cell = ToQt(form::ShapeCellRect(layout, cell_)).adjusted(1, 1, -2, -2);
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(Qt::white, 3));
      painter.drawRect(cell);
      painter.setPen(QPen(Qt::black, 1));
      painter.drawRect(cell);
    }
  }

  // Only the left button counts, and a miss from HitTest changes nothing; the current cell moves
  // before the callback runs.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const auto hit = Layout().HitTest(at.x(), at.y());
    if (!hit) return;
    SetCurrent(*hit);
    if (onClick_) onClick_(hit->row, hit->bucket);
  }

  // Enter reports the current cell exactly as a click would. Other keys go through WindowsKeyCode
  // to MoveShapeCell, and keys it refuses pass to QWidget so Tab still moves the focus.
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (cell_.row >= 0 && onClick_) onClick_(cell_.row, cell_.bucket);
      return event->accept();
    }
    const auto to = form::MoveShapeCell(shape_, cell_, WindowsKeyCode(key));
    if (!to) return QWidget::keyPressEvent(event);
    SetCurrent(*to);
    event->accept();
  }

  // Both focus handlers repaint, so the frame appears and disappears with the focus.
  void focusInEvent(QFocusEvent* event) override {
    QWidget::focusInEvent(event);
    update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QWidget::focusOutEvent(event);
    update();
  }

 private:
  void Relayout() {
    const form::ShapeLayout layout = Layout();
    // A fixed size, with the area not resizing its widget, keeps the whole table at full size so
    // the scroll area scrolls it.
    setFixedSize(layout.Width(), layout.Height());
  }

  // When the clamp yields row -1, nothing is described, repainted or scrolled.
  void SetCurrent(form::ShapeHit at) {
    cell_ = form::ClampShapeCell(shape_, at);
    if (cell_.row < 0) return;
    Describe();
    update();
    // Keep the current cell in sight when the area scrolls.
    QWidget* viewport = parentWidget();
    // The canvas's parent is the area's viewport, so the area is the grandparent. The cell's
    // centre is kept in view with half its width as a side margin and its full height above and
    // below.
    if (auto* area = qobject_cast<QScrollArea*>(viewport ? viewport->parentWidget() : nullptr)) {
      const form::ShapeRect cell = form::ShapeCellRect(Layout(), cell_);
      area->ensureVisible(cell.left + cell.width / 2, cell.top + cell.height / 2, cell.width / 2,
                          cell.height);
    }
  }

  // What a screen reader says of the current row.
  void Describe() {
    if (cell_.row < 0) {
      setAccessibleDescription(QString());
      return;
    }
    // Surrounding spaces of the label are trimmed, so a label "  TOTAL" with total "12" reads
    // "TOTAL: 12 jobs".
    const ShapeRow& row = shape_.rows[static_cast<std::size_t>(cell_.row)];
    setAccessibleDescription(QString::fromStdString(row.label).trimmed() + QStringLiteral(": ") +
                             QString::fromStdString(row.total) + QStringLiteral(" jobs"));
  }

  void PaintHeader(QPainter& painter, const form::ShapeLayout& layout) {
    const QRect line(0, 0, layout.Width(), layout.RowHeight());
    painter.fillRect(line, kHeaderBack);
    painter.setPen(Qt::black);
    for (int c = 0; c < static_cast<int>(ShapeColumn::kCount); ++c) {
      const auto column = static_cast<ShapeColumn>(c);
      // Row -1 is the header line; only the domain column's name is left-aligned, and the rest
      // align right above their numbers.
      DrawText(painter, ToQt(layout.Cell(-1, column)), layout.ColumnName(column),
               column != ShapeColumn::kDomain);
    }
  }

  void PaintRow(QPainter& painter, const form::ShapeLayout& layout, int r, const ShapeRow& row) {
    // Sum rows use the grey bar and grey bucket fills, which set them apart from the group rows.
    const bool total = form::IsSumRow(row.kind);
    painter.setPen(Qt::black);
    DrawText(painter, ToQt(layout.Cell(r, ShapeColumn::kDomain)), row.label, false);
    const QRect barCell = ToQt(layout.Cell(r, ShapeColumn::kBar)).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // The bar is row.bar of the padded cell width, rounded: a width of 100 with bar 0.375 gives
    // 37.5 + 0.5, which truncates to 38. A width of 0 draws no bar.
    const int barWidth = static_cast<int>(barCell.width() * row.bar + 0.5);
    if (barWidth > 0)
      painter.fillRect(QRect(barCell.left(), barCell.top(), barWidth, barCell.height()),
                       total ? kTotalBar : kBarColour);
    DrawText(painter, ToQt(layout.Cell(r, ShapeColumn::kTotal)), row.total, true);
    for (std::size_t b = 0; b < form::kShapeBuckets; ++b) {
      const QRect cell = ToQt(layout.Cell(r, BucketColumn(b)));
      // The fill is inset by one pixel, so a gap stays between neighbouring bucket cells.
      painter.fillRect(cell.adjusted(1, 1, -1, -1), Fill(row.shades[b], total));
      painter.setPen(TextOn(row.shades[b]));
      DrawText(painter, cell, row.buckets[b], true);
    }
    painter.setPen(Qt::black);
    DrawText(painter, ToQt(layout.Cell(r, ShapeColumn::kUnknown)), row.unknown, true);
    DrawText(painter, ToQt(layout.Cell(r, ShapeColumn::kBytes)), row.bytes, true);
    DrawText(painter, ToQt(layout.Cell(r, ShapeColumn::kOldest)), row.oldest, true);
    painter.setPen(kGridLine);
    // Shape row r sits on layout row r + 1, below the header, so its last pixel is (r + 2) *
    // RowHeight - 1: 43 for r = 0 with rows 22 high.
    const int bottom = (r + 2) * layout.RowHeight() - 1;
    painter.drawLine(0, bottom, layout.Width(), bottom);
  }

  // `text` in `cell`, clipped to it, elided when it does not fit.
  void DrawText(QPainter& painter, const QRect& cell, std::string_view text, bool right) {
    if (text.empty()) return;
    // Padding applies only left and right, so vertical centring uses the cell's full height.
    const QRect inner = cell.adjusted(kPadding, 0, -kPadding, 0);
    const QString elided = painter.fontMetrics().elidedText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), Qt::ElideRight,
        inner.width());
    painter.drawText(inner, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft), elided);
  }

  std::function<void(int, int)> onClick_;
  form::QueueShape shape_;
  form::ShapeHit cell_;  // the cell Enter chooses; row -1 when there is none
};

// The first button is checked before the toggle handler is connected, so this initial check sends
// nothing to the form.
ShapeWidget::ShapeWidget(std::function<void(int row, int bucket)> onClick,
                         std::function<void(int index)> onSwitch, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("pic_Shape"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 2, 4, 0);
  group_ = new QButtonGroup(this);
  for (int i = 0; i < static_cast<int>(switch_.size()); ++i) {
    auto* button = new QRadioButton(QString::fromLatin1(kSwitch[i].text), this);
    button->setObjectName(QStringLiteral("opt_ShapeBy_%1").arg(i));
    button->setAccessibleName(QString::fromLatin1(kSwitch[i].accessible));
    group_->addButton(button, i);
    bar->addWidget(button);
    switch_[static_cast<std::size_t>(i)] = button;
  }
  switch_[0]->setChecked(true);
  bar->addStretch(1);
  column->addLayout(bar);
  // Toggled, not clicked: the arrow keys move the check as well. SetShape
  // checks a button with the signals blocked.
  connect(group_, &QButtonGroup::idToggled, this,
          [onSwitch = std::move(onSwitch)](int id, bool on) {
            if (on && onSwitch) onSwitch(id);
          });
  auto* area = new QScrollArea(this);
  area->setObjectName(QStringLiteral("pic_Shape_area"));
  // setWidget moves the canvas into the area's viewport, which is why OwnerOf and SetCurrent look
  // past its direct parent.
  canvas_ = new ShapeCanvas(std::move(onClick), area);
  area->setWidget(canvas_);
  area->setWidgetResizable(false);
  area->setBackgroundRole(QPalette::Base);
  area->setFocusPolicy(Qt::NoFocus);  // Tab goes to the canvas, which shows its focus
  column->addWidget(area, 1);
}

void ShapeWidget::SetShape(const form::QueueShape& shape) {
  canvas_->SetShape(shape);
  // shape.by indexes switch_ directly, so it must be one of the switch's indexes.
  QRadioButton* chosen = switch_[static_cast<std::size_t>(shape.by)];
  // With the group blocked, checking the shape's own grouping does not call onSwitch and start a
  // new request from the form.
  const QSignalBlocker blocker(group_);
  chosen->setChecked(true);
}

// These accessors only pass through to the canvas, which holds the shape, the layout's font and
// the current cell.
int ShapeWidget::CurrentRow() const { return canvas_->CurrentRow(); }

form::ShapeHit ShapeWidget::CurrentCell() const { return canvas_->CurrentCell(); }

const form::QueueShape& ShapeWidget::Shape() const { return canvas_->Shape(); }

form::ShapeLayout ShapeWidget::Layout() const { return canvas_->Layout(); }

QWidget* ShapeWidget::Canvas() const { return canvas_; }

}  // namespace sorvane::app
