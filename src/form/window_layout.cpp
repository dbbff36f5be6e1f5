#include "form/window_layout.h"

#include <algorithm>

#include "form/control_inventory.h"
#include "grid/twips.h"

namespace sorvane::form {

namespace {

// The find bar's strip: one text box's height, as the form's boxes.
constexpr int kFindBarTwips = 375;
// Between the grid and a pane beside or above it.
constexpr int kGapTwips = 60;
// The shape's share of the grid area's width, the preview's of its height.
constexpr int kPanePercent = 40;
// A shape narrower than this would not show a domain and its buckets.
constexpr int kShapeMinTwips = 2400;
constexpr int kPreviewMinTwips = 1200;
constexpr int kDefaultTwipsPerPixel = 15;

// MSFlexGrid1's design place; the inventory always has it.
TwipsRect GridDesign() {
  const ControlSpec* grid = FindControl("MSFlexGrid1");
  return grid != nullptr ? grid->place : TwipsRect{120, 1200, 11655, 6975};
}

// A pane's share of `length`: `percent` of it, at least `minimum`, and
// never so much that nothing is left for the grid beside it.
int Share(int length, int minimum, int gap) {
  const int share = std::max(length * kPanePercent / 100, minimum);
  return std::max(std::min(share, (length - gap) / 2), 0);
}

}  // namespace

const PixelRect& WindowLayout::Of(Pane pane) const {
  switch (pane) {
    case Pane::kFindBar: return findBar;
    case Pane::kPreview: return preview;
    case Pane::kStory: return preview;  // one place, one of the two at a time
    case Pane::kShape: return shape;
    case Pane::kGrid: break;
  }
  return grid;
}

PixelRect GridArea(int clientWidth, int clientHeight, int twipsPerPixel) {
  const int tpp = twipsPerPixel >= 1 ? twipsPerPixel : kDefaultTwipsPerPixel;
  auto px = [tpp](int twips) { return grid::TwipsToPixels(twips, tpp); };
  const TwipsRect design = GridDesign();
  PixelRect area{px(design.left), px(design.top), px(design.width), px(design.height)};
  // The margins as the design has them, in pixels as the controls are placed.
  const int rightMargin = px(kClientWidthTwips) - area.left - area.width;
  const int bottomMargin = px(kClientHeightTwips) - area.top - area.height;
  area.width = std::max(area.width, clientWidth - area.left - rightMargin);
  area.height = std::max(area.height, clientHeight - area.top - bottomMargin);
  return area;
}

WindowLayout LayOut(const LayoutInput& in) {
  const int tpp = in.twipsPerPixel >= 1 ? in.twipsPerPixel : kDefaultTwipsPerPixel;
  auto px = [tpp](int twips) { return grid::TwipsToPixels(twips, tpp); };
  const int gap = px(kGapTwips);
  WindowLayout out;
  PixelRect room = GridArea(in.clientWidth, in.clientHeight, tpp);
  if (in.findBar) {
    const int strip = px(kFindBarTwips);
    out.findBar = {room.left, room.top, room.width, strip};
    room.top += strip + gap;
    room.height = std::max(room.height - strip - gap, 1);
  }
  if (in.shape) {
    const int width = Share(room.width, px(kShapeMinTwips), gap);
    out.shape = {room.left + room.width - width, room.top, width, room.height};
    room.width = std::max(room.width - width - gap, 1);
  }
  if (in.preview) {
    const int height = Share(room.height, px(kPreviewMinTwips), gap);
    out.preview = {room.left, room.top + room.height - height, room.width, height};
    room.height = std::max(room.height - height - gap, 1);
  }
  out.grid = room;
  return out;
}

}  // namespace sorvane::form
