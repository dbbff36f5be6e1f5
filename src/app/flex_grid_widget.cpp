// The grid widget's geometry, scrolling, reaction to model changes and
// painting. Input handling lives in flex_grid_input.cpp.
#include "app/flex_grid_widget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdint>

namespace sorvane::app {

using sorvane::grid::Alignment;
using sorvane::grid::PictureHandle;

namespace {

constexpr int kRowPadding = 4;         // pixels above and below the text
constexpr int kTextMargin = 2;         // pixels between text and cell edge
constexpr int kDefaultColTwips = 960;  // a column whose width was never set
constexpr int kHorizontalStep = 16;    // pixels per click on the scroll arrow
const QColor kGridLineColor(192, 192, 192);

// Windows-1252 0x80-0x9F; the five unassigned bytes keep their C1 code.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0, min = 0;
    if ((lead & 0xE0) == 0xC0) {
      len = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      len = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      len = 4, cp = lead & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (s.size() - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// Where a picture of `size` goes in `cell` for the control's alignment
// numbering: 0-8 are left/centre/right (alignment / 3) by top/centre/bottom
// (alignment % 3), 9 stretches. Bigger pictures shrink to fit.
QRect PictureTarget(const QRect& cell, QSize size, int alignment) {
  if (alignment == 9) return cell;
  if (alignment < 0 || alignment > 8) alignment = 1;
  if (size.width() > cell.width() || size.height() > cell.height())
    size = size.scaled(cell.size(), Qt::KeepAspectRatio);
  const int freeX = cell.width() - size.width();
  const int freeY = cell.height() - size.height();
  const int x = cell.left() + freeX * (alignment / 3) / 2;
  const int y = cell.top() + freeY * (alignment % 3) / 2;
  return QRect(QPoint(x, y), size);
}

}  // namespace

QString DecodeCellText(std::string_view bytes) {
  if (IsValidUtf8(bytes))
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    text[static_cast<qsizetype>(i)] =
        QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t{b});
  }
  return text;
}

FlexGridWidget::FlexGridWidget(QWidget* parent) : QAbstractScrollArea(parent) {
  QFont font(QStringLiteral("Liberation Mono"));
  font.setPointSizeF(8.25);
  font.setStyleHint(QFont::Monospace);
  setFont(font);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

  refreshTimer_.setSingleShot(true);
  connect(&refreshTimer_, &QTimer::timeout, this, [this] { Refresh(); });
  model_.SetChangeListener([this] { ModelChanged(); });
  model_.SetSelChangeListener([this] {
    ModelChanged();
    emit SelChange();
  });
  UpdateScrollBars();
}

void FlexGridWidget::RegisterPicture(PictureHandle handle, const QPixmap& pixmap) {
  pictures_.insert(handle, pixmap);
  viewport()->update();
}

int FlexGridWidget::TwipsPerPixel() const {
  const int dpi = logicalDpiX();
  if (dpi <= 0) return 15;
  return std::max(1, qRound(1440.0 / dpi));
}

void FlexGridWidget::SetRepaintThrottle(int ms) {
  throttleMs_ = std::max(0, ms);
  // A trailing repaint waiting for the old period comes now instead.
  if (throttleMs_ == 0 && refreshTimer_.isActive()) refreshTimer_.start(0);
}

// ---- Geometry -------------------------------------------------------------

std::vector<int> FlexGridWidget::ColumnEdges() const {
  const int tpp = TwipsPerPixel();
  std::vector<int> edges(static_cast<std::size_t>(model_.Cols()) + 1, 0);
  for (int c = 0; c < model_.Cols(); ++c) {
    int twips = model_.ColWidth(c);
    if (twips < 0) twips = kDefaultColTwips;
    edges[c + 1] = edges[c] + (twips + tpp / 2) / tpp;
  }
  return edges;
}

int FlexGridWidget::RowHeight() const { return fontMetrics().height() + kRowPadding; }

int FlexGridWidget::FixedHeight() const {
  return std::min(model_.FixedRows(), model_.Rows()) * RowHeight();
}

int FlexGridWidget::FixedWidth(const std::vector<int>& edges) const {
  return edges[std::min(model_.FixedCols(), model_.Cols())];
}

int FlexGridWidget::PageRows() const {
  return std::max(1, (viewport()->height() - FixedHeight()) / RowHeight());
}

int FlexGridWidget::RowTop(int row) const {
  if (row < model_.FixedRows()) return row * RowHeight();
  const int scrolled = row - model_.FixedRows() - verticalScrollBar()->value();
  return FixedHeight() + scrolled * RowHeight();
}

int FlexGridWidget::ColLeft(const std::vector<int>& edges, int col) const {
  if (col < model_.FixedCols()) return edges[col];
  return edges[col] - horizontalScrollBar()->value();
}

QRect FlexGridWidget::CellRect(int row, int col) const {
  if (row < 0 || row >= model_.Rows() || col < 0 || col >= model_.Cols()) return {};
  const std::vector<int> edges = ColumnEdges();
  return QRect(ColLeft(edges, col), RowTop(row), edges[col + 1] - edges[col],
               RowHeight());
}

FlexGridWidget::Cell FlexGridWidget::CellAt(const QPoint& pos) const {
  if (!viewport()->rect().contains(pos)) return {};
  const int rowHeight = RowHeight();
  const int fixedHeight = FixedHeight();
  const int row = pos.y() < fixedHeight
                      ? pos.y() / rowHeight
                      : model_.FixedRows() + verticalScrollBar()->value() +
                            (pos.y() - fixedHeight) / rowHeight;
  if (row >= model_.Rows()) return {};
  const std::vector<int> edges = ColumnEdges();
  const int x = pos.x() < FixedWidth(edges) ? pos.x()
                                            : pos.x() + horizontalScrollBar()->value();
  const int col =
      static_cast<int>(std::upper_bound(edges.begin(), edges.end(), x) - edges.begin()) - 1;
  if (col >= model_.Cols()) return {};
  return {row, col};
}

// The corner a drag reaches at `pos`: beyond the viewport it is the next
// row or column out of view, so that the grid scrolls while dragging.
FlexGridWidget::Cell FlexGridWidget::DragTarget(const QPoint& pos) const {
  if (model_.Rows() <= model_.FixedRows() || model_.Cols() <= model_.FixedCols()) return {};
  const int rowHeight = RowHeight();
  const int fixedHeight = FixedHeight();
  const int firstRow = model_.FixedRows() + verticalScrollBar()->value();
  const int y = std::min(pos.y(), viewport()->height());
  int row = y < fixedHeight ? firstRow - 1 : firstRow + (y - fixedHeight) / rowHeight;
  row = std::clamp(row, model_.FixedRows(), model_.Rows() - 1);

  const std::vector<int> edges = ColumnEdges();
  const int fixedWidth = FixedWidth(edges);
  const int x = std::clamp(pos.x(), fixedWidth - 1, viewport()->width()) +
                horizontalScrollBar()->value();
  int col =
      static_cast<int>(std::upper_bound(edges.begin(), edges.end(), x) - edges.begin()) - 1;
  const int lowestCol = std::min(model_.Col(), model_.FixedCols());
  col = std::clamp(col, lowestCol, model_.Cols() - 1);
  return {row, col};
}

FlexGridWidget::Span FlexGridWidget::VisibleRows() const {
  const int rowHeight = RowHeight();
  const int height = viewport()->height() - FixedHeight();
  if (height <= 0) return {};
  const int first = model_.FixedRows() + verticalScrollBar()->value();
  const int count = (height + rowHeight - 1) / rowHeight;
  return {first, std::min(model_.Rows() - 1, first + count - 1)};
}

FlexGridWidget::Span FlexGridWidget::VisibleCols(const std::vector<int>& edges) const {
  const int scroll = horizontalScrollBar()->value();
  const int left = FixedWidth(edges) + scroll;
  const int right = viewport()->width() + scroll;
  if (left >= right) return {};
  const auto firstEdge = std::upper_bound(edges.begin(), edges.end(), left) - 1;
  const auto lastEdge = std::lower_bound(edges.begin(), edges.end(), right) - 1;
  const int first = std::max(model_.FixedCols(), static_cast<int>(firstEdge - edges.begin()));
  const int last = std::min(model_.Cols() - 1, static_cast<int>(lastEdge - edges.begin()));
  return {first, last};
}

void FlexGridWidget::EnsureVisible(int row, int col) {
  SyncLayout();
  if (row >= model_.FixedRows() && row < model_.Rows()) {
    QScrollBar* bar = verticalScrollBar();
    const int index = row - model_.FixedRows();
    const int page = PageRows();
    int value = bar->value();
    if (index < value) value = index;
    else if (index >= value + page) value = index - page + 1;
    bar->setValue(value);
  }
  if (col >= model_.FixedCols() && col < model_.Cols()) {
    QScrollBar* bar = horizontalScrollBar();
    const std::vector<int> edges = ColumnEdges();
    const int fixedWidth = FixedWidth(edges);
    const int visibleWidth = std::max(0, viewport()->width() - fixedWidth);
    const int left = edges[col] - fixedWidth;
    const int right = edges[col + 1] - fixedWidth;
    int value = bar->value();
    if (left < value) value = left;
    else if (right > value + visibleWidth) value = std::min(left, right - visibleWidth);
    bar->setValue(value);
  }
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
  const int page = PageRows();
  const int dataRows = std::max(0, model_.Rows() - model_.FixedRows());
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, std::max(0, dataRows - page));
  vertical->setPageStep(page);
  vertical->setSingleStep(1);

  const std::vector<int> edges = ColumnEdges();
  const int fixedWidth = FixedWidth(edges);
  const int visibleWidth = std::max(0, viewport()->width() - fixedWidth);
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, edges.back() - fixedWidth - visibleWidth));
  horizontal->setPageStep(std::max(1, visibleWidth));
  horizontal->setSingleStep(kHorizontalStep);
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

bool FlexGridWidget::InSelection(int row, int col) const {
  if (model_.Row() == model_.RowSel() && model_.Col() == model_.ColSel()) return false;
  return row >= std::min(model_.Row(), model_.RowSel()) &&
         row <= std::max(model_.Row(), model_.RowSel()) &&
         col >= std::min(model_.Col(), model_.ColSel()) &&
         col <= std::max(model_.Col(), model_.ColSel());
}

// The selected data cells among rows x cols as one rectangle; empty when
// the selection is the current cell alone, which only the focus frame marks.
QRect FlexGridWidget::SelectionRect(const std::vector<int>& edges, Span rows,
                                    Span cols) const {
  if (model_.Row() == model_.RowSel() && model_.Col() == model_.ColSel()) return {};
  const int top = std::max(std::min(model_.Row(), model_.RowSel()), rows.first);
  const int bottom = std::min(std::max(model_.Row(), model_.RowSel()), rows.last);
  const int left = std::max(std::min(model_.Col(), model_.ColSel()), cols.first);
  const int right = std::min(std::max(model_.Col(), model_.ColSel()), cols.last);
  if (top > bottom || left > right) return {};
  return QRect(QPoint(ColLeft(edges, left), RowTop(top)),
               QPoint(ColLeft(edges, right) + edges[right + 1] - edges[right] - 1,
                      RowTop(bottom) + RowHeight() - 1));
}

void FlexGridWidget::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QRect all = viewport()->rect();
  painter.fillRect(all, palette().color(QPalette::Dark));  // beyond the last cell

  const std::vector<int> edges = ColumnEdges();
  const int fixedWidth = FixedWidth(edges);
  const int fixedHeight = FixedHeight();
  const Span rows = VisibleRows();
  const Span cols = VisibleCols(edges);
  const Span fixedRows{0, std::min(model_.FixedRows(), model_.Rows()) - 1};
  const Span fixedCols{0, std::min(model_.FixedCols(), model_.Cols()) - 1};
  const QRect body(fixedWidth, fixedHeight, all.width() - fixedWidth,
                   all.height() - fixedHeight);
  const QRect top(fixedWidth, 0, body.width(), fixedHeight);
  const QRect left(0, fixedHeight, fixedWidth, body.height());
  const QRect corner(0, 0, fixedWidth, fixedHeight);
  PaintArea(painter, edges, rows, cols, body, false);
  PaintArea(painter, edges, fixedRows, cols, top, true);
  PaintArea(painter, edges, rows, fixedCols, left, true);
  PaintArea(painter, edges, fixedRows, fixedCols, corner, true);

  const int row = model_.Row(), col = model_.Col();
  const QRect current = CellRect(row, col);
  if (current.isEmpty()) return;
  const bool fixedRow = row < model_.FixedRows(), fixedCol = col < model_.FixedCols();
  painter.setClipRect(fixedRow ? (fixedCol ? corner : top) : (fixedCol ? left : body));
  painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(current.adjusted(1, 1, -3, -3));
}

// Paints the cells rows x cols that fall into `area`, clipped to it.
void FlexGridWidget::PaintArea(QPainter& painter, const std::vector<int>& edges, Span rows,
                               Span cols, const QRect& area, bool fixed) const {
  if (rows.first > rows.last || cols.first > cols.last || area.isEmpty()) return;
  painter.save();
  painter.setClipRect(area);
  const int rowHeight = RowHeight();
  const int top = RowTop(rows.first);
  const int bottom = RowTop(rows.last) + rowHeight;
  const int left = ColLeft(edges, cols.first);
  const int right = ColLeft(edges, cols.last) + edges[cols.last + 1] - edges[cols.last];
  painter.fillRect(QRect(left, top, right - left, bottom - top),
                   palette().color(fixed ? QPalette::Button : QPalette::Base));
  if (!fixed)
    painter.fillRect(SelectionRect(edges, rows, cols), palette().color(QPalette::Highlight));

  for (int r = rows.first; r <= rows.last; ++r) {
    for (int c = cols.first; c <= cols.last; ++c) {
      const QRect cell(ColLeft(edges, c), RowTop(r), edges[c + 1] - edges[c], rowHeight);
      PaintCell(painter, cell, r, c, !fixed && InSelection(r, c));
    }
  }

  QVector<QLine> lines;
  for (int c = cols.first; c <= cols.last; ++c) {
    const int x = ColLeft(edges, c) + edges[c + 1] - edges[c] - 1;
    lines.append(QLine(x, top, x, bottom - 1));
  }
  for (int r = rows.first; r <= rows.last; ++r) {
    const int y = RowTop(r) + rowHeight - 1;
    lines.append(QLine(left, y, right - 1, y));
  }
  painter.setPen(fixed ? palette().color(QPalette::Shadow) : kGridLineColor);
  painter.drawLines(lines);
  painter.restore();
}

void FlexGridWidget::PaintCell(QPainter& painter, const QRect& rect, int row, int col,
                               bool selected) const {
  const QRect inner = rect.adjusted(0, 0, -1, -1);  // without the grid lines
  PaintPicture(painter, inner, row, col);  // under the text, which stays readable
  const std::string& text = model_.TextMatrix(row, col);
  if (text.empty()) return;
  const bool fixed = row < model_.FixedRows() || col < model_.FixedCols();
  painter.setPen(palette().color(selected ? QPalette::HighlightedText
                                 : fixed  ? QPalette::ButtonText
                                          : QPalette::Text));
  const int align =
      model_.ColAlignment(col) == Alignment::kRight ? Qt::AlignRight : Qt::AlignLeft;
  painter.drawText(inner.adjusted(kTextMargin, 0, -kTextMargin, 0),
                   align | Qt::AlignVCenter | Qt::TextSingleLine, DecodeCellText(text));
}

void FlexGridWidget::PaintPicture(QPainter& painter, const QRect& rect, int row,
                                  int col) const {
  const PictureHandle handle = model_.PictureAt(row, col);
  if (handle == 0) return;
  const auto found = pictures_.constFind(handle);
  if (found == pictures_.constEnd() || found->isNull()) return;
  const QSize size = found->deviceIndependentSize().toSize();
  const QRect target = PictureTarget(rect, size, model_.PictureAlignmentAt(row, col));
  painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != size);
  painter.drawPixmap(target, *found);
}

}  // namespace sorvane::app
