// The state of the shape pane (SorvaneForm::MnuPOPBShape_Click,
// Shape_Click, opt_ShapeBy_Click): whether it is shown, what it groups by,
// the shape it shows and the clock its ages are taken by.
#pragma once

#include <cstdint>
#include <functional>

#include "form/queue_shape.h"

namespace sorvane::form {

// Seconds since 1970-01-01 00:00:00 UTC, now.
using ShapeClock = std::function<std::int64_t()>;

// The system clock's time as a ShapeClock gives it.
std::int64_t SystemSeconds();

struct ShapeState {
  bool shown = false;
  batch::GroupBy by = batch::GroupBy::kRecipientDomain;  // the pane's switch
  QueueShape shape;  // the one last given to the view; empty while hidden
  ShapeClock clock = SystemSeconds;
};

}  // namespace sorvane::form
