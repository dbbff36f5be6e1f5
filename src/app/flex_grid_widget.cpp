// The grid widget's layout, scroll bars, reaction to model changes and
// painting. Input handling lives in flex_grid_input.cpp; the rules both use
// live in the grid layer.
#include "app/flex_grid_widget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "app/window_colours.h"
#include "grid/cell_paint.h"
#include "grid/cell_text.h"
#include "grid/grid_style.h"
#include "grid/paint_plan.h"
#include "grid/twips.h"

namespace sorvane::app {

namespace grid = sorvane::grid;
using grid::Alignment;
using grid::PictureHandle;

namespace {

// Conversions between the grid layer's rectangles and Qt's, with the same left, top, width and
// height.
QRect ToQRect(const grid::Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

grid::Rect ToRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

// The grid layer decodes the cell's bytes to UTF-16, which is then copied into a QString.
QString DecodeCellText(std::string_view bytes) {
  const std::u16string text = grid::DecodeCellText(bytes);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// This widget creates and owns its own model.
FlexGridWidget::FlexGridWidget(QWidget* parent)
    : FlexGridWidget(std::make_unique<grid::FlexGridModel>(), nullptr, parent) {}

// Shows a model the caller keeps. It is not owned, so it must outlive the widget.
FlexGridWidget::FlexGridWidget(grid::FlexGridModel& model, QWidget* parent)
    : FlexGridWidget(nullptr, &model, parent) {}

// model_ binds to `shown` when one is given, else to the owned model. pointer_ and sizer_ are then
// built on that same model.
FlexGridWidget::FlexGridWidget(std::unique_ptr<grid::FlexGridModel> own,
                               grid::FlexGridModel* shown, QWidget* parent)
    : QAbstractScrollArea(parent),
      ownModel_(std::move(own)),
      model_(shown != nullptr ? *shown : *ownModel_),
      pointer_(model_),
      sizer_(model_) {
  // Where the face is missing, the style hint picks a fixed-pitch one
  // (fontconfig maps Courier New to Liberation Mono).
  QFont font(QString::fromUtf8(grid::kGridFontFace.data(),
                               static_cast<qsizetype>(grid::kGridFontFace.size())));
  // The style hint lets font matching fall back to a fixed-pitch face when the named one is
  // missing.
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSizeF(grid::kGridFontPoints);
  setFont(font);
  setFocusPolicy(Qt::StrongFocus);
  // Mouse tracking delivers moves with no button held, which the edge cursor and tooltip refresh
  // need.
  viewport()->setMouseTracking(true);
  // paintEvent fills the whole viewport first, so Qt need not clear it beforehand.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

  // A single timer, restarted as needed, delivers each paced Refresh.
  refreshTimer_.setSingleShot(true);
  connect(&refreshTimer_, &QTimer::timeout, this, [this] { Refresh(); });
  // A content change marks the accessible view for a reset, then asks the pacer for a repaint.
  changeListener_ = model_.AddChangeListener([this] {
    accessibleEvents_.ContentChanged();
    ModelChanged();
  });
  // SelChange is emitted at once on every selection change. Only the repaint and accessibility
  // events wait for the pacer.
  selChangeListener_ = model_.AddSelChangeListener([this] {
    accessibleEvents_.SelectionChanged();
    ModelChanged();
    emit SelChange();
  });
  // Sets the initial scroll ranges for the model as it is at construction.
  UpdateScrollBars();
}

void FlexGridWidget::RegisterPicture(PictureHandle handle, const QPixmap& pixmap) {
  // A later pixmap for the same handle replaces the earlier one.
  pictures_.insert(handle, pixmap);
  viewport()->update();
}

// Uses the horizontal logical DPI of the screen the widget is on.
int FlexGridWidget::TwipsPerPixel() const { return grid::TwipsPerPixel(logicalDpiX()); }

void FlexGridWidget::SetRepaintPace(int ms) {
  // A repaint waiting for the old period comes now instead.
  if (pacer_.SetPace(ms)) refreshTimer_.start(0);
}

// ---- Geometry -------------------------------------------------------------

const std::vector<int>& FlexGridWidget::ColumnEdges() const {
  // The edges come from the model at the current twips-per-pixel, so a DPI change moves them.
  return edges_.Edges(model_, TwipsPerPixel());
}

// Row height follows the font, which is why a font change goes through ModelChanged.
int FlexGridWidget::RowHeight() const { return fontMetrics().height() + grid::kRowPadding; }

grid::GridGeometry FlexGridWidget::Geometry() const {
  // A fresh snapshot on each call. The vertical scroll value counts rows and the horizontal one
  // counts pixels.
  return grid::GridGeometry(model_, ColumnEdges(), RowHeight(),
                            {viewport()->width(), viewport()->height()},
                            {verticalScrollBar()->value(), horizontalScrollBar()->value()});
}

QRect FlexGridWidget::CellRect(int row, int col) const {
  return ToQRect(Geometry().CellRect(row, col));
}

grid::Cell FlexGridWidget::CellAt(const QPoint& pos) const {
  return Geometry().CellAt({pos.x(), pos.y()});
}

void FlexGridWidget::EnsureVisible(int row, int col) {
  // The ranges are synced first, because setValue clamps to the range and a stale range would cut
  // the scroll short.
  SyncLayout();
  const grid::ScrollPos to = Geometry().ScrollToShow(row, col);
  verticalScrollBar()->setValue(to.row);
  horizontalScrollBar()->setValue(to.x);
}

// ---- Model changes --------------------------------------------------------

void FlexGridWidget::ModelChanged() {
  // kPending means a repaint is already scheduled, so the running timer is left alone.
  const int wait = pacer_.Changed(grid::MonotonicMs());
  if (wait != grid::RepaintPacer::kPending) refreshTimer_.start(wait);
}

void FlexGridWidget::Refresh() {
  // Tells the pacer first, so changes that arrive during this repaint schedule a new one.
  pacer_.Repainted(grid::MonotonicMs());
  SyncLayout();
  viewport()->update();
  // Accessibility events go out last, once the layout and scroll position match what is painted.
  accessibleEvents_.Send(this);
}

void FlexGridWidget::SyncLayout() {
  // TakeStaleLayout reports a pending layout change, so the ranges are recomputed only when one is
  // reported.
  if (pacer_.TakeStaleLayout()) UpdateScrollBars();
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

// A new viewport size changes how many rows and pixels fit, so the ranges are recomputed at once.
void FlexGridWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void FlexGridWidget::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // A font change changes row height and text widths, so it goes through the same paced path as a
  // model change.
  if (event->type() == QEvent::FontChange) ModelChanged();
}

// ---- Painting -------------------------------------------------------------

void FlexGridWidget::SetColours(const grid::GridPalette& colours) {
  // Each grid colour goes to a palette role that painting reads back: Button for fixed cells,
  // Shadow for fixed lines and Dark for the area beyond the cells.
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(colours.cellBack));
  p.setColor(QPalette::Text, ToQColor(colours.cellText));
  p.setColor(QPalette::Button, ToQColor(colours.fixedBack));
  p.setColor(QPalette::ButtonText, ToQColor(colours.fixedText));
  p.setColor(QPalette::Highlight, ToQColor(colours.highlightBack));
  p.setColor(QPalette::HighlightedText, ToQColor(colours.highlightText));
  p.setColor(QPalette::Shadow, ToQColor(colours.fixedLine));
  p.setColor(QPalette::Dark, ToQColor(colours.beyond));
  setPalette(p);
  // The grid line colour has no palette role, so it is kept in its own member.
  gridLine_ = ToQColor(colours.gridLine);
  viewport()->update();
}

// The grid layer's paint plan, drawn with the palette's colours.
void FlexGridWidget::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  // Everything beyond the last row and column stays in the Dark colour, because the areas paint
  // over it.
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));  // beyond the last cell

  const grid::GridGeometry geometry = Geometry();
  // The plan splits the grid into areas, each with its clip, cell and highlight rectangles and its
  // row and column span.
  const grid::PaintPlan plan = grid::PlanPaint(model_, geometry);
  for (const grid::PaintArea& area : plan.areas) PaintArea(painter, geometry, area);

  // When there is no current cell to frame, nothing is drawn over the cells.
  if (plan.focus.Empty()) return;
  // The clip keeps the focus frame off the fixed rows and columns.
  painter.setClipRect(ToQRect(plan.focusClip));
  // The design's dotted frame; a solid one while the keys go to the grid,
  // so that whoever works by keyboard sees where they are.
  if (hasFocus())
    painter.setPen(QPen(palette().color(QPalette::Text), 2, Qt::SolidLine));
  else
    painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  const QRect focus = ToQRect(plan.focus);
  painter.drawRect(focus.adjusted(0, 0, -1, -1));  // an outline covers one more pixel
}

void FlexGridWidget::PaintArea(QPainter& painter, const grid::GridGeometry& geometry,
                               const grid::PaintArea& area) const {
  if (!area.Painted()) return;
  // Saving and restoring the painter keeps one area's clip and pen from leaking into the next area
  // or into the focus frame.
  painter.save();
  painter.setClipRect(ToQRect(area.clip));
  // Draws in this order: background, then highlight, then the cells' pictures and text, then the
  // grid lines on top.
  painter.fillRect(ToQRect(area.cells),
                   palette().color(area.fixed ? QPalette::Button : QPalette::Base));
  painter.fillRect(ToQRect(area.highlight), palette().color(QPalette::Highlight));
  for (int r = area.rows.first; r <= area.rows.last; ++r) {
    for (int c = area.cols.first; c <= area.cols.last; ++c)
      PaintCell(painter, grid::PlanCell(model_, geometry, r, c), r, c);
  }
  QVector<QLine> lines;
  for (const grid::Line& l : grid::GridLines(geometry, area))
    lines.append(QLine(l.x1, l.y1, l.x2, l.y2));
  // Fixed areas use the Shadow colour for their lines, and the other areas use the separate grid
  // line colour.
  painter.setPen(area.fixed ? palette().color(QPalette::Shadow) : gridLine_);
  painter.drawLines(lines);
  painter.restore();
}

void FlexGridWidget::PaintCell(QPainter& painter, const grid::CellPlan& cell, int row,
                               int col) const {
  PaintPicture(painter, ToQRect(cell.inner), row, col);  // under the text, which stays readable
  const std::string& text = model_.TextMatrix(row, col);
  // An empty cell can still show its picture, which was drawn just above.
  if (text.empty()) return;
  // Indexed by cell.role, so the order must match the grid layer's role values.
  static constexpr QPalette::ColorRole kRoles[] = {QPalette::Text, QPalette::ButtonText,
                                                   QPalette::HighlightedText};
  painter.setPen(palette().color(kRoles[static_cast<int>(cell.role)]));
  const int align = cell.rightAligned ? Qt::AlignRight : Qt::AlignLeft;
  // Decodes into a buffer that is reused for every cell.
  grid::DecodeCellText(text, textBuffer_);
  painter.drawText(ToQRect(cell.text), align | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromUtf16(textBuffer_.data(),
                                      static_cast<qsizetype>(textBuffer_.size())));
}
void FlexGridWidget::PaintPicture(QPainter& painter, const QRect& rect, int row,
                                  int col) const {
  const PictureHandle handle = model_.PictureAt(row, col);
  // Handle 0 means the cell has no picture.
  if (handle == 0) return;
  const auto found = pictures_.constFind(handle);
  // A handle that was never registered, or a null pixmap, draws nothing.
  if (found == pictures_.constEnd() || found->isNull()) return;
  // The device-independent size keeps a high-DPI pixmap at its logical size.
  const QSize size = found->deviceIndependentSize().toSize();
  const QRect target = ToQRect(grid::PictureTarget(
      ToRect(rect), {size.width(), size.height()}, model_.PictureAlignmentAt(row, col)));
  // Smooth scaling is switched on only when the target size differs from the pixmap's own size.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != size);
  painter.drawPixmap(target, *found);
}

}  // namespace sorvane::app
