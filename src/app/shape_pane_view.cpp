// The shape pane of the Qt window: made hidden with the controls, shown,
// hidden and given its shape by the form; a click goes to Shape_Click, the
// switch to opt_ShapeBy_Click.
#include <QWidget>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"
#include "app/shape_widget.h"

namespace {

// Its share of the window's width when nothing has placed it yet.
constexpr int kFallbackWidthPercent = 40;

}  // namespace

void frm_Sorvane::CreateShapePane() {
  shape_ = new sorvane::app::ShapeWidget(
      [this](int row, int bucket) { form_.Shape_Click(row, bucket); },
      [this](int index) { form_.opt_ShapeBy_Click(index); }, centralWidget());
  shape_->hide();
  controls_.insert(Key("pic_Shape", 0), shape_);
}

void frm_Sorvane::ShowShape(bool shown) {
  if (shape_ == nullptr) return;
  // The form places the pane (PlacePane) right after; a pane never placed
  // gets the right part of the grid's place meanwhile.
  if (shown && shape_->size().isEmpty() && grid_ != nullptr) {
    const QRect grid = grid_->geometry();
    const int width = grid.width() * kFallbackWidthPercent / 100;
    shape_->setGeometry(grid.right() + 1 - width, grid.top(), width, grid.height());
  }
  shape_->setVisible(shown);
  if (shown) shape_->raise();
}

void frm_Sorvane::SetShape(const sorvane::form::QueueShape& shape) {
  if (shape_ != nullptr) shape_->SetShape(shape);
}
