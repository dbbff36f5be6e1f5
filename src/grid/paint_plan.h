// What a front end paints for the grid, short of the drawing calls: the four
// areas (the scrolled body, the fixed row at the top, the fixed column at the
// left, the corner), each with its clip, its cells, its fill, its highlight
// and its grid lines; each cell's picture and text boxes and colour role; the
// focus frame of the current cell and the area that clips it. The Qt widget
// and the Win32 window follow the same plan and only choose colours and
// draw. Pure functions of the model and a geometry; the model's thread.
#pragma once

#include <array>
#include <vector>

#include "grid/flex_grid_model.h"
#include "grid/grid_geometry.h"

namespace sorvane::grid {

// A grid line from (x1, y1) to (x2, y2), both ends drawn.
struct Line {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const Line&) const = default;
};

// One of the four parts of the viewport.
struct PaintArea {
  Rect clip;       // the part of the viewport it owns; nothing drawn outside
  Span rows, cols;  // the cells painted in it
  bool fixed = false;  // the fixed row or column: button colours, no highlight
  Rect cells;      // the cells' extent, filled with the area's background
  Rect highlight;  // filled with the highlight colour; empty for none

  // False when it has nothing to paint.
  bool Painted() const { return !rows.Empty() && !cols.Empty() && !clip.Empty(); }
};

struct PaintPlan {
  // Body, top row, left column, corner: the order they are painted in.
  std::array<PaintArea, 4> areas;
  // The current cell's focus frame (drawn as a dotted outline, right and
  // bottom exclusive) within the area that holds it; none when empty.
  Rect focus;
  Rect focusClip;
};

// The plan for the whole viewport as `geometry` shows `model`.
PaintPlan PlanPaint(const FlexGridModel& model, const GridGeometry& geometry);

// The grid lines of `area`: one down the right edge of each column, one
// along the bottom of each row.
std::vector<Line> GridLines(const GridGeometry& geometry, const PaintArea& area);

// The colour a cell's text takes.
enum class TextRole { kNormal, kFixed, kHighlighted };

struct CellPlan {
  Rect inner;  // the cell without its grid lines: where its picture goes
  Rect text;   // inner less the text margin on both sides
  TextRole role = TextRole::kNormal;
  bool rightAligned = false;  // else left; vertically centred either way
};

// How cell (row, col) is painted.
CellPlan PlanCell(const FlexGridModel& model, const GridGeometry& geometry, int row, int col);

}  // namespace sorvane::grid
