// MSFlexGrid1: the Qt widget that shows a FlexGridModel. The grid's rules
// (geometry, hit testing, selection by pointer and keys, highlight, picture
// placement, cell text) live in the Qt-free grid layer; this widget paints,
// keeps the scroll bars, turns Qt events into calls of those rules and
// raises the control's events.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QKeySequence>
#include <QPixmap>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/flex_grid_accessible.h"
#include "grid/column_edge_cache.h"
#include "grid/column_sizing.h"
#include "grid/contrast.h"
#include "grid/flex_grid_model.h"
#include "grid/grid_geometry.h"
#include "grid/grid_input.h"
#include "grid/paint_plan.h"
#include "grid/repaint_pacer.h"

namespace sorvane::app {

// The text shown for a cell's bytes (grid::DecodeCellText as a QString).
QString DecodeCellText(std::string_view bytes);

// The Windows virtual-key code of a Qt key (Delete 46, arrows 37-40, A-Z
// 65-90, ...); 0 for keys without one.
int WindowsKeyCode(int qtKey);
// The Qt key of a Windows virtual-key code, for the codes WindowsKeyCode
// gives (modifier keys aside); 0 for others.
int QtKeyOf(int windowsKey);

// A menu shortcut text of the control inventory ("Ctrl+A") as Qt binds it,
// read by form::ParseShortcut as the Win32 window reads it; an empty
// sequence when the text names no key.
QKeySequence ShortcutKeys(std::string_view text);

class FlexGridWidget : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // A grid showing a model of its own (tests, benchmarks). Either way the
  // widget starts in the grid's font (grid_style.h).
  explicit FlexGridWidget(QWidget* parent = nullptr);
  // A grid showing `model`, owned elsewhere (the form). The widget listens
  // to the model until it is destroyed; the model must outlive every paint
  // and event of the widget, and may be destroyed before the widget object.
  explicit FlexGridWidget(sorvane::grid::FlexGridModel& model, QWidget* parent = nullptr);

  sorvane::grid::FlexGridModel& model() { return model_; }
  const sorvane::grid::FlexGridModel& model() const { return model_; }

  // Paints with `colours` (grid/contrast.h) from now on, not the widget's
  // palette and the design's grid line.
  void SetColours(const sorvane::grid::GridPalette& colours);

  // Maps a picture handle of the model to an image.
  void RegisterPicture(sorvane::grid::PictureHandle handle, const QPixmap& pixmap);

  // grid::TwipsPerPixel at this widget's screen.
  int TwipsPerPixel() const;

  // Repaints at most every `ms` milliseconds until set back to 0 (the scan
  // paces repaints so that painting does not dominate).
  void SetRepaintPace(int ms);

  // Geometry of a cell in viewport pixels, for tests that click on cells.
  QRect CellRect(int row, int col) const;
  // The cell at a viewport point; none outside the cells.
  sorvane::grid::Cell CellAt(const QPoint& pos) const;
  // Scrolls so that (row, col) is visible.
  void EnsureVisible(int row, int col);
  // The width in pixels of a cell's bytes in the grid's font, as a column
  // fit measures it.
  int TextWidth(const std::string& cellBytes) const;

 signals:
  // The control's events. Button: 1 left, 2 right, 4 middle. Shift: 1 Shift,
  // 2 Ctrl, 4 Alt. x, y in viewport pixels. SelChange follows every change of
  // the selection, whoever made it.
  void MouseDown(int button, int shift, int x, int y);
  void MouseUp(int button, int shift, int x, int y);
  void MouseMove(int button, int shift, int x, int y);
  void DblClick();
  void KeyUp(int keyCode, int shift);  // Windows key codes: Delete is 46
  void KeyDown(int keyCode, int shift);  // each press, repeats included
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

  // Shows `shown`, or when null the model it takes over in `own`.
  FlexGridWidget(std::unique_ptr<sorvane::grid::FlexGridModel> own,
                 sorvane::grid::FlexGridModel* shown, QWidget* parent);

  // The geometry as shown now: the model, the column edges, the font's row
  // height, the viewport and the scroll bars.
  sorvane::grid::GridGeometry Geometry() const;
  const std::vector<int>& ColumnEdges() const;
  int RowHeight() const;

  // Painting.
  void PaintArea(QPainter& painter, const sorvane::grid::GridGeometry& geometry,
                 const sorvane::grid::PaintArea& area) const;
  void PaintCell(QPainter& painter, const sorvane::grid::CellPlan& cell, int row, int col) const;
  void PaintPicture(QPainter& painter, const QRect& rect, int row, int col) const;

  // Model changes: scroll ranges and repaint, at most every pace period.
  void ModelChanged();
  void Refresh();
  void SyncLayout();
  void UpdateScrollBars();

  // Input: scrolls to the cell an input rule moved, if any.
  void Show(sorvane::grid::Cell cell);
  void RefreshToolTip(const QPoint& globalPos);
  // Column edges: the resize cursor over one.
  void UpdateEdgeCursor(const QPoint& pos, Qt::MouseButtons held);

  std::unique_ptr<sorvane::grid::FlexGridModel> ownModel_;  // null when shown from outside
  sorvane::grid::FlexGridModel& model_;
  sorvane::grid::GridPointer pointer_;
  sorvane::grid::ColumnSizer sizer_;
  QHash<sorvane::grid::PictureHandle, QPixmap> pictures_;
  sorvane::grid::RepaintPacer pacer_;
  QTimer refreshTimer_;
  mutable sorvane::grid::ColumnEdgeCache edges_;
  mutable std::u16string textBuffer_;  // one cell's text while painting
  QColor gridLine_{sorvane::grid::kGridLineColour.r, sorvane::grid::kGridLineColour.g,
                   sorvane::grid::kGridLineColour.b};
  GridAccessibleEvents accessibleEvents_;  // sent with each repaint
  // Last, so the listeners go first when the widget is destroyed.
  sorvane::grid::ListenerConnection changeListener_;
  sorvane::grid::ListenerConnection selChangeListener_;
};

}  // namespace sorvane::app
