// The queue's shape drawn in Qt (control "pic_Shape"): the switch of what
// the rows are grouped by (radio buttons opt_ShapeBy 0..2), over a scroll
// area holding a canvas that paints a form::QueueShape with
// form::ShapeLayout. A left click names the cell the layout's hit test
// names; on the focused canvas the arrows, Home and End walk the cells
// (form::MoveShapeCell), a frame shows the current one, and Enter names it.
#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "form/queue_shape.h"

class QButtonGroup;
class QRadioButton;

namespace sorvane::app {

class ShapeCanvas;

class ShapeWidget : public QWidget {
  Q_OBJECT

 public:
  // `onClick` gets (row, bucket) of a left click on a cell the hit test
  // names, and of Enter on the current cell
  // (form::SorvaneForm::Shape_Click); a click elsewhere calls nothing.
  // `onSwitch` gets the index of the switch's button the user chose
  // (form::SorvaneForm::opt_ShapeBy_Click).
  ShapeWidget(std::function<void(int row, int bucket)> onClick,
              std::function<void(int index)> onSwitch, QWidget* parent = nullptr);

  // Draws `shape` from now on (a copy is kept); the canvas takes the
  // layout's size, and the area scrolls when that is larger than its place.
  // The switch shows what the shape is grouped by.
  void SetShape(const form::QueueShape& shape);
  const form::QueueShape& Shape() const;
  // The layout of the shape in the canvas's pixels, for the canvas and for
  // tests that click a cell.
  form::ShapeLayout Layout() const;
  // The widget drawn on, inside the scroll area.
  QWidget* Canvas() const;
  // The row of the cell Enter names: -1 when the shape has none.
  int CurrentRow() const;
  // The cell Enter names (bucket -1: the row as a whole).
  form::ShapeHit CurrentCell() const;

 private:
  ShapeCanvas* canvas_ = nullptr;
  QButtonGroup* group_ = nullptr;
  std::array<QRadioButton*, 3> switch_{};
};

}  // namespace sorvane::app
