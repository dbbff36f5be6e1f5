// MSFlexGrid1: the widget that shows a FlexGridModel. It paints only the
// visible cells, keeps the fixed row and column in place while scrolling,
// draws the selection and cell pictures, turns mouse and keys into changes of
// the current cell and the corner, and reports the control's events.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QTimer>

#include <functional>
#include <string_view>
#include <vector>

#include "grid/flex_grid_model.h"

namespace sorvane::app {

// The text shown for a cell's bytes: valid UTF-8 as UTF-8, anything else as
// Windows-1252 (the code page the queue files are written in).
QString DecodeCellText(std::string_view bytes);

// The Windows virtual-key code of a Qt key (Delete 46, arrows 37-40, A-Z
// 65-90, ...); 0 for keys without one.
int WindowsKeyCode(int qtKey);

class FlexGridWidget : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit FlexGridWidget(QWidget* parent = nullptr);

  sorvane::grid::FlexGridModel& model() { return model_; }
  const sorvane::grid::FlexGridModel& model() const { return model_; }

  // Maps a picture handle of the model to an image.
  void RegisterPicture(sorvane::grid::PictureHandle handle, const QPixmap& pixmap);

  // Twips per pixel at this widget's screen: pixels = twips / TwipsPerPixel().
  int TwipsPerPixel() const;

  // Repaints at most every `ms` milliseconds until set back to 0 (the scan
  // throttles repaints so that painting does not dominate).
  void SetRepaintThrottle(int ms);

  // Geometry of a cell in viewport pixels, for tests that click on cells.
  QRect CellRect(int row, int col) const;
  // Scrolls so that (row, col) is visible.
  void EnsureVisible(int row, int col);

 signals:
  // The control's events. Button: 1 left, 2 right, 4 middle. Shift: 1 Shift,
  // 2 Ctrl, 4 Alt. x, y in viewport pixels. SelChange follows every change of
  // the selection, whoever made it.
  void MouseDown(int button, int shift, int x, int y);
  void MouseUp(int button, int shift, int x, int y);
  void MouseMove(int button, int shift, int x, int y);
  void DblClick();
  void KeyUp(int keyCode, int shift);  // Windows key codes: Delete is 46
  void SelChange();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;  // a new font changes the row height
  bool viewportEvent(QEvent* event) override;

 private:
  struct Cell {
    int row = -1;
    int col = -1;
  };
  struct Span {  // inclusive; empty when first > last
    int first = 0;
    int last = -1;
  };

  // Geometry. Columns: left edges of all columns plus the right edge of the
  // last one, in unscrolled pixels.
  std::vector<int> ColumnEdges() const;
  int RowHeight() const;
  int FixedHeight() const;
  int FixedWidth(const std::vector<int>& edges) const;
  int PageRows() const;  // data rows that fit wholly in the viewport
  int RowTop(int row) const;
  int ColLeft(const std::vector<int>& edges, int col) const;
  Cell CellAt(const QPoint& pos) const;
  Cell DragTarget(const QPoint& pos) const;
  Span VisibleRows() const;
  Span VisibleCols(const std::vector<int>& edges) const;

  // Painting.
  void PaintArea(QPainter& painter, const std::vector<int>& edges, Span rows,
                 Span cols, const QRect& area, bool fixed) const;
  void PaintCell(QPainter& painter, const QRect& rect, int row, int col,
                 bool selected) const;
  void PaintPicture(QPainter& painter, const QRect& rect, int row, int col) const;
  bool InSelection(int row, int col) const;
  QRect SelectionRect(const std::vector<int>& edges, Span rows, Span cols) const;

  // Model changes: scroll ranges and repaint, at most every throttle period.
  void ModelChanged();
  void Refresh();
  void SyncLayout();
  void UpdateScrollBars();

  // Input.
  void UpdateMouseCell(const QPoint& pos);
  void ApplyClickSelection(const Cell& cell, bool extend);
  void MoveByKey(int key, bool shift, bool ctrl);
  void RefreshToolTip(const QPoint& globalPos);

  sorvane::grid::FlexGridModel model_;
  QHash<sorvane::grid::PictureHandle, QPixmap> pictures_;
  int throttleMs_ = 0;
  QElapsedTimer sinceRefresh_;
  QTimer refreshTimer_;
  bool layoutDirty_ = true;
  bool dragging_ = false;  // a left press on a data row anchors a drag
};

}  // namespace sorvane::app
