// The shape pane: MnuPOPBShape, its switch opt_ShapeBy, Shape_Click and the
// shape made afresh after each change of the grid's rows.
#include "form/shape_pane.h"

#include <chrono>
#include <iterator>
#include <memory>
#include <utility>

#include "form/job_store.h"
#include "form/sorvane_form.h"

namespace sorvane::form {

namespace {

constexpr char kShapeItem[] = "MnuPOPBShape";

}  // namespace

std::int64_t SystemSeconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

ShapeState& SorvaneForm::Shape() {
  if (!shape_) shape_ = std::make_shared<ShapeState>();
  return *shape_;
}

bool SorvaneForm::ShapeOpen() const { return shape_ && shape_->shown; }

const QueueShape* SorvaneForm::ShapeShown() const {
  return ShapeOpen() ? &shape_->shape : nullptr;
}

void SorvaneForm::SetShapeClock(std::function<std::int64_t()> now) {
  Shape().clock = now ? std::move(now) : SystemSeconds;
}

void SorvaneForm::MnuPOPBShape_Click() {
  ShapeState& state = Shape();
  state.shown = !state.shown;
  view_.ShowShape(state.shown);
  view_.SetMenuItemChecked(kShapeItem, state.shown);
  if (state.shown) RefreshShape();
  else state.shape = QueueShape{};  // a hidden pane keeps no copy of the queue
  Form_Resize();
}

void SorvaneForm::RefreshShape() {
  if (!ShapeOpen()) return;
  ShapeState& state = *shape_;
  state.shape =
      ShapeOfGrid(MSFlexGrid1, Jobs(), state.by, state.clock());
  view_.SetShape(state.shape);
}

void SorvaneForm::opt_ShapeBy_Click(int index) {
  constexpr batch::GroupBy kBy[] = {batch::GroupBy::kRecipientDomain,
                                    batch::GroupBy::kSenderDomain, batch::GroupBy::kSubject};
  if (index < 0 || index >= static_cast<int>(std::size(kBy))) return;
  ShapeState& state = Shape();
  state.by = kBy[index];
  RefreshShape();
}

void SorvaneForm::Shape_Click(int row, int bucket) {
  if (!ShapeOpen()) return;
  const std::optional<std::string> text = ShapeFindText(shape_->shape, row, bucket);
  if (!text) return;
  MnuPOPBFind_Click();
  view_.SetFindText(*text);
}

}  // namespace sorvane::form
