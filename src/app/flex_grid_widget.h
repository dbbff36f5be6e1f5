// MSFlexGrid1: the widget that shows a FlexGridModel. It paints only the
// visible cells, keeps the fixed row and column in place while scrolling,
// draws the selection and cell pictures, turns mouse and keys into changes of
// the current cell and the corner, and reports the control's events.
#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>

#include <functional>

#include "grid/flex_grid_model.h"

namespace sorvane::app {

class FlexGridWidget : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit FlexGridWidget(QWidget* parent = nullptr);

  sorvane::grid::FlexGridModel& model() { return model_; }
  const sorvane::grid::FlexGridModel& model() const { return model_; }

  // Maps a picture handle of the model to an image.
  void RegisterPicture(sorvane::grid::PictureHandle handle, const QPixmap& pixmap);

  // Pixels per twip at this widget's screen: twips / TwipsPerPixel().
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
  bool viewportEvent(QEvent* event) override;

 private:
  sorvane::grid::FlexGridModel model_;
  QHash<sorvane::grid::PictureHandle, QPixmap> pictures_;
};

}  // namespace sorvane::app
