#include "form/tab_order.h"

#include <algorithm>
#include <tuple>

#include "form/control_inventory.h"

namespace sorvane::form {
namespace {

// A control's place in reading order: its frame's top and left first (the
// frame's own for a control in the client area), then its own within it.
struct ReadingKey {
  int top, left, innerTop, innerLeft;
  bool operator<(const ReadingKey& o) const {
    return std::tie(top, left, innerTop, innerLeft) <
           std::tie(o.top, o.left, o.innerTop, o.innerLeft);
  }
};

ReadingKey KeyOf(const ControlSpec& c) {
  const ControlSpec* frame = c.container.empty() ? nullptr : FindControl(c.container);
  // A frame sorts before what it holds: its own inner place is (-1, -1).
  if (frame == nullptr) return {c.place.top, c.place.left, -1, -1};
  return {frame->place.top, frame->place.left, c.place.top, c.place.left};
}

}  // namespace

std::vector<TabStop> TabOrder() {
  std::vector<const ControlSpec*> controls;
  for (const ControlSpec& c : Controls()) controls.push_back(&c);
  std::stable_sort(controls.begin(), controls.end(),
                   [](const ControlSpec* a, const ControlSpec* b) { return KeyOf(*a) < KeyOf(*b); });
  std::vector<TabStop> order;
  for (const ControlSpec* c : controls) {
    // The find bar stands over the grid's top; the other panes come after.
    if (c->kind == ControlKind::kGrid) order.push_back({"txt_Find", 0});
    order.push_back({c->name, c->index});
    if (c->kind == ControlKind::kGrid)
      order.insert(order.end(), {{"pic_Shape", 0}, {"txt_Preview", 0}, {"txt_Story", 0}});
  }
  return order;
}

}  // namespace sorvane::form
