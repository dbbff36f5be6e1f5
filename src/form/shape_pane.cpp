// The shape pane: MnuPOPBShape, its switch opt_ShapeBy, Shape_Click and the
// shape made afresh after each change of the grid's rows.
#include "form/shape_pane.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <utility>

#include "form/job_store.h"
#include "form/sorvane_form.h"

namespace sorvane::form {

namespace {

// The popup menu item whose check mark follows state.shown.
constexpr char kShapeItem[] = "MnuPOPBShape";

// Windows virtual-key codes of the walk.
constexpr int kEndKey = 35, kHomeKey = 36;
constexpr int kLeftKey = 37, kUpKey = 38, kRightKey = 39, kDownKey = 40;
constexpr int kLastBucket = static_cast<int>(kShapeBuckets) - 1;

}  // namespace

// An empty shape gives {-1, -1}. Otherwise row is clamped to 0..rows-1 and bucket to
// -1..kLastBucket, so row 12 of a 5-row shape becomes 4.
ShapeHit ClampShapeCell(const QueueShape& shape, ShapeHit at) {
  const int rows = static_cast<int>(shape.rows.size());
  if (rows == 0) return ShapeHit{-1, -1};
  return ShapeHit{std::clamp(at.row, 0, rows - 1), std::clamp(at.bucket, -1, kLastBucket)};
}

std::optional<ShapeHit> MoveShapeCell(const QueueShape& shape, ShapeHit from, int vk) {
  // Clamping first makes a stale cell move from the nearest valid one. Clamping again after the
  // move keeps the cell at the edges: Up on row 0 stays on row 0, and Left at -1 stays at -1.
  ShapeHit to = ClampShapeCell(shape, from);
  switch (vk) {
    case kUpKey: --to.row; break;
    case kDownKey: ++to.row; break;
    case kLeftKey: --to.bucket; break;
    case kRightKey: ++to.bucket; break;
    case kHomeKey: to.row = 0; break;
    // On an empty shape this gives row -1, and the clamp then returns {-1, -1}.
    case kEndKey: to.row = static_cast<int>(shape.rows.size()) - 1; break;
    default: return std::nullopt;
  }
  return ClampShapeCell(shape, to);
}

ShapeRect ShapeCellRect(const ShapeLayout& layout, ShapeHit at) {
  // A bucket's column is kFirstBucket plus the bucket number. The whole row spans from the label's
  // left edge to the total cell's right edge, at the label's height.
  if (at.bucket >= 0) {
    const int column = static_cast<int>(ShapeColumn::kFirstBucket) + at.bucket;
    return layout.Cell(at.row, static_cast<ShapeColumn>(column));
  }
  const ShapeRect label = layout.Cell(at.row, ShapeColumn::kDomain);
  const ShapeRect total = layout.Cell(at.row, ShapeColumn::kTotal);
  return ShapeRect{label.left, label.top, total.left + total.width - label.left, label.height};
}

std::int64_t SystemSeconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

ShapeState& SorvaneForm::Shape() {
  // The state is made on first use, so a form that never opens the pane allocates none.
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
  // Refresh only after shown is set, because RefreshShape does nothing for a pane that is not
  // open.
  if (state.shown) RefreshShape();
  else state.shape = QueueShape{};  // a hidden pane keeps no copy of the queue
  Form_Resize();
}

void SorvaneForm::RefreshShape() {
  if (!ShapeOpen()) return;
  ShapeState& state = *shape_;
  // The clock is read at each refresh, so ages count from the moment the shape was made.
  state.shape =
      ShapeOfGrid(MSFlexGrid1, Jobs(), state.by, state.clock());
  view_.SetShape(state.shape);
}

void SorvaneForm::opt_ShapeBy_Click(int index) {
  constexpr batch::GroupBy kBy[] = {batch::GroupBy::kRecipientDomain,
                                    batch::GroupBy::kSenderDomain, batch::GroupBy::kSubject};
  // An out-of-range index leaves the grouping and the shown shape unchanged.
  if (index < 0 || index >= static_cast<int>(std::size(kBy))) return;
  ShapeState& state = Shape();
  // The choice is kept even while the pane is hidden, and RefreshShape then does nothing; it takes
  // effect when the pane is next shown.
  state.by = kBy[index];
  RefreshShape();
}

void SorvaneForm::Shape_Click(int row, int bucket) {
  if (!ShapeOpen()) return;
  const std::optional<std::string> text = ShapeFindText(shape_->shape, row, bucket);
  if (!text) return;
  // The find bar is opened, or its field refocused, before the text is put into it.
  MnuPOPBFind_Click();
  view_.SetFindText(*text);
}

}  // namespace sorvane::form
