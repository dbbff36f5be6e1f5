// The shape pane of the Win32 window: made hidden with the controls, shown,
// hidden and given its shape by the form; a click goes to Shape_Click, the
// switch to opt_ShapeBy_Click.
#include <memory>

#include "win32/frm_sorvane.h"

namespace sorvane::win32 {

namespace {

// The pane's child id: apart from the inventory's controls and the menus'
// commands.
constexpr int kShapePaneId = 1900;
// Its share of the grid's width when nothing has placed it yet.
constexpr int kFallbackWidthPercent = 40;

}  // namespace

HWND frm_Sorvane::Pane(form::Pane pane) const {
  const auto it = panes_.find(pane);
  return it == panes_.end() ? nullptr : it->second;
}

void frm_Sorvane::CreateShapePane() {
  shape_ = std::make_unique<ShapeWidget>(
      Handle(), kShapePaneId, font_.Get(),
      [this](int row, int bucket) { form_.Shape_Click(row, bucket); },
      [this](int index) { form_.opt_ShapeBy_Click(index); });
  panes_[form::Pane::kShape] = shape_->Handle();
}

void frm_Sorvane::ShowShape(bool shown) {
  if (!shape_) return;
  HWND pane = shape_->Handle();
  // The form places the pane (PlacePane) right after; a pane never placed
  // gets the right part of the grid's place meanwhile.
  RECT now{};
  ::GetWindowRect(pane, &now);
  if (shown && now.right == now.left && grid_) {
    RECT grid{};
    ::GetWindowRect(grid_->Handle(), &grid);
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&grid), 2);
    const int width = (grid.right - grid.left) * kFallbackWidthPercent / 100;
    ::SetWindowPos(pane, nullptr, grid.right - width, grid.top, width, grid.bottom - grid.top,
                   SWP_NOACTIVATE | SWP_NOZORDER);
  }
  // Its z-order stays: that is its place in the tab order.
  ::ShowWindow(pane, shown ? SW_SHOWNA : SW_HIDE);
}

void frm_Sorvane::SetShape(const form::QueueShape& shape) {
  if (shape_) shape_->SetShape(shape);
}

}  // namespace sorvane::win32
