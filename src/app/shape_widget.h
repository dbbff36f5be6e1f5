// The queue's shape drawn in Qt (control "pic_Shape"): a scroll area over a
// canvas that paints a form::QueueShape with form::ShapeLayout, and turns a
// left click into the cell the layout's hit test names.
#pragma once

#include <QScrollArea>

#include <functional>

#include "form/queue_shape.h"

namespace sorvane::app {

class ShapeCanvas;

class ShapeWidget : public QScrollArea {
  Q_OBJECT

 public:
  // `onClick` gets (row, bucket) of a left click on a cell the hit test
  // names (form::SorvaneForm::Shape_Click); a click elsewhere calls nothing.
  explicit ShapeWidget(std::function<void(int row, int bucket)> onClick,
                       QWidget* parent = nullptr);

  // Draws `shape` from now on (a copy is kept); the canvas takes the
  // layout's size, and the area scrolls when that is larger than its place.
  void SetShape(const form::QueueShape& shape);
  const form::QueueShape& Shape() const;
  // The layout of the shape in the canvas's pixels, for the canvas and for
  // tests that click a cell.
  form::ShapeLayout Layout() const;
  // The widget drawn on, inside the scroll area.
  QWidget* Canvas() const;

 private:
  ShapeCanvas* canvas_ = nullptr;
};

}  // namespace sorvane::app
