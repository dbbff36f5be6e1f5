// The grid widget's layout, scroll bars, reaction to model changes and
// painting. Input handling lives in flex_grid_input.cpp; the rules both use
// live in the grid layer.
#include "app/flex_grid_widget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "grid/cell_paint.h"
#include "grid/cell_text.h"
#include "grid/twips.h"

namespace sorvane::app {

namespace grid = sorvane::grid;
using grid::Alignment;
using grid::PictureHandle;

namespace {

constexpr int kRowPadding = 4;  // pixels above and below the text
constexpr int kTextMargin = 2;  // pixels between text and cell edge
const QColor kGridLineColor(192, 192, 192);

QRect ToQRect(const grid::Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

grid::Rect ToRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

QString DecodeCellText(std::string_view bytes) {
  const std::u16string text = grid::DecodeCellText(bytes);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

FlexGridWidget::FlexGridWidget(QWidget* parent)
    : FlexGridWidget(std::make_unique<grid::FlexGridModel>(), nullptr, parent) {}

FlexGridWidget::FlexGridWidget(grid::FlexGridModel& model, QWidget* parent)
    : FlexGridWidget(nullptr, &model, parent) {}

FlexGridWidget::FlexGridWidget(std::unique_ptr<grid::FlexGridModel> own,
                               grid::FlexGridModel* shown, QWidget* parent)
    : QAbstractScrollArea(parent),
      ownModel_(std::move(own)),
      model_(shown != nullptr ? *shown : *ownModel_),
      pointer_(model_) {
  QFont font(QStringLiteral("Liberation Mono"));
  font.setPointSizeF(8.25);
  font.setStyleHint(QFont::Monospace);
  setFont(font);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

  refreshTimer_.setSingleShot(true);
  connect(&refreshTimer_, &QTimer::timeout, this, [this] { Refresh(); });
  changeListener_ = model_.AddChangeListener([this] {
    edgesDirty_ = true;  // widths or columns may have changed
    ModelChanged();
  });
  selChangeListener_ = model_.AddSelChangeListener([this] {
    ModelChanged();
    emit SelChange();
  });
  UpdateScrollBars();
}

void FlexGridWidget::RegisterPicture(PictureHandle handle, const QPixmap& pixmap) {
  pictures_.insert(handle, pixmap);
  viewport()->update();
}

int FlexGridWidget::TwipsPerPixel() const { return grid::TwipsPerPixel(logicalDpiX()); }

void FlexGridWidget::SetRepaintThrottle(int ms) {
  throttleMs_ = std::max(0, ms);
  // A trailing repaint waiting for the old period comes now instead.
  if (throttleMs_ == 0 && refreshTimer_.isActive()) refreshTimer_.start(0);
}

// ---- Geometry -------------------------------------------------------------

const std::vector<int>& FlexGridWidget::ColumnEdges() const {
  const int tpp = TwipsPerPixel();
  if (edgesDirty_ || tpp != edgesTwipsPerPixel_) {
    edges_ = grid::ColumnEdges(model_, tpp);
    edgesDirty_ = false;
    edgesTwipsPerPixel_ = tpp;
  }
  return edges_;
}

int FlexGridWidget::RowHeight() const { return fontMetrics().height() + kRowPadding; }

grid::GridGeometry FlexGridWidget::Geometry() const {
  return grid::GridGeometry(model_, ColumnEdges(), RowHeight(),
                            {viewport()->width(), viewport()->height()},
                            {verticalScrollBar()->value(), horizontalScrollBar()->value()});
}

QRect FlexGridWidget::CellRect(int row, int col) const {
  return ToQRect(Geometry().CellRect(row, col));
}

void FlexGridWidget::EnsureVisible(int row, int col) {
  SyncLayout();
  const grid::ScrollPos to = Geometry().ScrollToShow(row, col);
  verticalScrollBar()->setValue(to.row);
  horizontalScrollBar()->setValue(to.x);
}

// ---- Model changes --------------------------------------------------------

void FlexGridWidget::ModelChanged() {
  layoutDirty_ = true;
  if (refreshTimer_.isActive()) return;  // a refresh is already on its way
  qint64 wait = 0;
  if (throttleMs_ > 0 && sinceRefresh_.isValid())
    wait = std::max<qint64>(0, throttleMs_ - sinceRefresh_.elapsed());
  refreshTimer_.start(static_cast<int>(wait));
}

void FlexGridWidget::Refresh() {
  sinceRefresh_.restart();
  SyncLayout();
  viewport()->update();
}

void FlexGridWidget::SyncLayout() {
  if (!layoutDirty_) return;
  layoutDirty_ = false;
  UpdateScrollBars();
}

void FlexGridWidget::UpdateScrollBars() {
  const grid::ScrollRanges ranges = Geometry().Ranges();
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, ranges.rowMax);
  vertical->setPageStep(ranges.rowPage);
  vertical->setSingleStep(1);
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, ranges.xMax);
  horizontal->setPageStep(ranges.xPage);
  horizontal->setSingleStep(grid::kHorizontalScrollStep);
}

void FlexGridWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void FlexGridWidget::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) ModelChanged();
}

// ---- Painting -------------------------------------------------------------

void FlexGridWidget::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QRect all = viewport()->rect();
  painter.fillRect(all, palette().color(QPalette::Dark));  // beyond the last cell

  const grid::GridGeometry geometry = Geometry();
  const int fixedWidth = geometry.FixedWidth();
  const int fixedHeight = geometry.FixedHeight();
  const Span rows = geometry.VisibleRows();
  const Span cols = geometry.VisibleCols();
  const Span fixedRows{0, std::min(model_.FixedRows(), model_.Rows()) - 1};
  const Span fixedCols{0, std::min(model_.FixedCols(), model_.Cols()) - 1};
  const QRect body(fixedWidth, fixedHeight, all.width() - fixedWidth,
                   all.height() - fixedHeight);
  const QRect top(fixedWidth, 0, body.width(), fixedHeight);
  const QRect left(0, fixedHeight, fixedWidth, body.height());
  const QRect corner(0, 0, fixedWidth, fixedHeight);
  PaintArea(painter, geometry, rows, cols, body, false);
  PaintArea(painter, geometry, fixedRows, cols, top, true);
  PaintArea(painter, geometry, rows, fixedCols, left, true);
  PaintArea(painter, geometry, fixedRows, fixedCols, corner, true);

  const int row = model_.Row(), col = model_.Col();
  const QRect current = ToQRect(geometry.CellRect(row, col));
  if (current.isEmpty()) return;
  const bool fixedRow = row < model_.FixedRows(), fixedCol = col < model_.FixedCols();
  painter.setClipRect(fixedRow ? (fixedCol ? corner : top) : (fixedCol ? left : body));
  painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(current.adjusted(1, 1, -3, -3));
}

// Paints the cells rows x cols that fall into `area`, clipped to it.
void FlexGridWidget::PaintArea(QPainter& painter, const grid::GridGeometry& geometry,
                               Span rows, Span cols, const QRect& area, bool fixed) const {
  if (rows.Empty() || cols.Empty() || area.isEmpty()) return;
  painter.save();
  painter.setClipRect(area);
  const int rowHeight = geometry.RowHeight();
  const int top = geometry.RowTop(rows.first);
  const int bottom = geometry.RowTop(rows.last) + rowHeight;
  const int left = geometry.ColLeft(cols.first);
  const int right = geometry.ColLeft(cols.last) + geometry.ColWidth(cols.last);
  painter.fillRect(QRect(left, top, right - left, bottom - top),
                   palette().color(fixed ? QPalette::Button : QPalette::Base));
  if (!fixed)
    painter.fillRect(ToQRect(geometry.HighlightRect(rows, cols)),
                     palette().color(QPalette::Highlight));

  for (int r = rows.first; r <= rows.last; ++r) {
    for (int c = cols.first; c <= cols.last; ++c) {
      const QRect cell(geometry.ColLeft(c), geometry.RowTop(r), geometry.ColWidth(c),
                       rowHeight);
      PaintCell(painter, cell, r, c);
    }
  }

  QVector<QLine> lines;
  for (int c = cols.first; c <= cols.last; ++c) {
    const int x = geometry.ColLeft(c) + geometry.ColWidth(c) - 1;
    lines.append(QLine(x, top, x, bottom - 1));
  }
  for (int r = rows.first; r <= rows.last; ++r) {
    const int y = geometry.RowTop(r) + rowHeight - 1;
    lines.append(QLine(left, y, right - 1, y));
  }
  painter.setPen(fixed ? palette().color(QPalette::Shadow) : kGridLineColor);
  painter.drawLines(lines);
  painter.restore();
}

void FlexGridWidget::PaintCell(QPainter& painter, const QRect& rect, int row, int col) const {
  const QRect inner = rect.adjusted(0, 0, -1, -1);  // without the grid lines
  PaintPicture(painter, inner, row, col);  // under the text, which stays readable
  const std::string& text = model_.TextMatrix(row, col);
  if (text.empty()) return;
  const bool fixed = row < model_.FixedRows() || col < model_.FixedCols();
  painter.setPen(palette().color(grid::IsHighlighted(model_, row, col) ? QPalette::HighlightedText
                                 : fixed ? QPalette::ButtonText
                                         : QPalette::Text));
  const int align =
      model_.ColAlignment(col) == Alignment::kRight ? Qt::AlignRight : Qt::AlignLeft;
  grid::DecodeCellText(text, textBuffer_);
  painter.drawText(inner.adjusted(kTextMargin, 0, -kTextMargin, 0),
                   align | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromUtf16(textBuffer_.data(),
                                      static_cast<qsizetype>(textBuffer_.size())));
}

void FlexGridWidget::PaintPicture(QPainter& painter, const QRect& rect, int row,
                                  int col) const {
  const PictureHandle handle = model_.PictureAt(row, col);
  if (handle == 0) return;
  const auto found = pictures_.constFind(handle);
  if (found == pictures_.constEnd() || found->isNull()) return;
  const QSize size = found->deviceIndependentSize().toSize();
  const QRect target = ToQRect(grid::PictureTarget(
      ToRect(rect), {size.width(), size.height()}, model_.PictureAlignmentAt(row, col)));
  painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != size);
  painter.drawPixmap(target, *found);
}

}  // namespace sorvane::app
