// The state of the shape pane (SorvaneForm::MnuPOPBShape_Click,
// Shape_Click, opt_ShapeBy_Click): whether it is shown, what it groups by,
// the shape it shows and the clock its ages are taken by; and the walk of
// its cells by the arrow keys, which both windows share.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "form/queue_shape.h"

namespace sorvane::form {

// Seconds since 1970-01-01 00:00:00 UTC, now.
using ShapeClock = std::function<std::int64_t()>;

// The system clock's time as a ShapeClock gives it.
std::int64_t SystemSeconds();

// ---- The keyboard's cell ----
// The cell the keyboard stands on is a ShapeHit: Enter chooses it as a click
// on it would (Shape_Click). Row -1: the shape has no rows.

// The cell `vk` (a Windows virtual-key code) moves `from` to: Up and Down
// through the rows keeping the bucket, Left and Right through the row as a
// whole (-1) and the buckets 0..9, Home and End to the first and last row;
// never past an edge. nullopt for any other key. From a cell outside the
// shape it starts at the nearest one.
std::optional<ShapeHit> MoveShapeCell(const QueueShape& shape, ShapeHit from, int vk);
// `at` within `shape`'s rows and buckets, for a shape that has changed
// under it: row -1 when there are no rows.
ShapeHit ClampShapeCell(const QueueShape& shape, ShapeHit at);
// Where the focus frame of `at` goes in `layout`'s content: over the
// label, bar and total for the row as a whole, else over the bucket's cell.
ShapeRect ShapeCellRect(const ShapeLayout& layout, ShapeHit at);

struct ShapeState {
  bool shown = false;
  batch::GroupBy by = batch::GroupBy::kRecipientDomain;  // the pane's switch
  QueueShape shape;  // the one last given to the view; empty while hidden
  ShapeClock clock = SystemSeconds;
};

}  // namespace sorvane::form
