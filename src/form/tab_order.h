// The order Tab walks the window in: the controls as they stand, top to
// bottom and, on one line, left to right (a frame's buttons right after the
// frame), then the panes around the grid in the same reading order: the
// find bar above it, the grid, the shape beside it, the preview and the
// story under it. Both windows chain their controls by this one list.
#pragma once

#include <string_view>
#include <vector>

namespace sorvane::form {

// A control of the inventory (`index` for an array member) or a pane's
// control: "txt_Find", "pic_Shape", "txt_Preview", "txt_Story".
struct TabStop {
  std::string_view name;
  int index = 0;
  bool operator==(const TabStop&) const = default;
};

// Every control of Controls(), frames included, and the panes, in the
// order above. The design's tab indexes (ControlsInTabOrder) jumped about
// the window; this follows what the eye reads.
std::vector<TabStop> TabOrder();

}  // namespace sorvane::form
