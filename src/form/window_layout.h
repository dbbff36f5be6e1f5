// Where the grid and the panes beside it go for a client area of a given
// size. Every other control keeps its design place; only the grid area (the
// grid and the panes that share its room) follows the window. Pure
// functions, usable from any thread.
#pragma once

#include "form/form_view.h"

namespace sorvane::form {

// A place in pixels of the client area. A width or height of 0: hidden.
struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// What the layout depends on.
struct LayoutInput {
  int clientWidth = 0;   // pixels; 0 or less when not known yet
  int clientHeight = 0;  // pixels
  int twipsPerPixel = 15;  // below 1 is taken as 15
  bool findBar = false;
  bool preview = false;
  bool shape = false;
};

struct WindowLayout {
  PixelRect grid, findBar, preview, shape;
  const PixelRect& Of(Pane pane) const;
};

// The grid area is MSFlexGrid1's design place stretched to the client area:
// its left and top stay, its right and bottom margins are the design's, and
// it never gets smaller than its design size (a small window clips it).
// With no pane open the grid fills it, so at the design client size the
// grid has exactly its design place. An open find bar is a strip of one
// text box's height along its top; an open shape takes about 40% of its
// width at the right (never less than a minimum); an open preview about 40%
// of the height at the bottom, under the grid. Closed panes get {0,0,0,0}.
WindowLayout LayOut(const LayoutInput& in);

// The grid area alone (the room all four share).
PixelRect GridArea(int clientWidth, int clientHeight, int twipsPerPixel);

}  // namespace sorvane::form
