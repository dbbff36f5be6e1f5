// Column widths set by hand: the vertical edge at the right of a header
// cell can be dragged, and a double-click on it fits the column to the texts
// on screen. Where an edge is and what width a gesture gives are decided
// here; a front end only measures text, shows the resize cursor and
// forwards its left-button events. One thread: the model's.
#pragma once

#include <functional>
#include <string>

#include "grid/flex_grid_model.h"
#include "grid/grid_geometry.h"

namespace sorvane::grid {

// Pixels either side of a column's right edge where the pointer grabs it.
constexpr int kColumnGrip = 3;
// The narrowest a drag leaves a column, in pixels.
constexpr int kMinColumnPixels = 4;

// The column whose right edge lies within kColumnGrip pixels of `p`, with
// `p` over the fixed rows and inside the viewport; the nearest edge wins,
// the right-hand one of two equally near (so a column dragged to nothing
// can still be grabbed). Only edges on screen count: a scrolled column's
// edge hidden under the fixed columns does not. -1 for none.
int ColumnEdgeAt(const FlexGridModel& model, const GridGeometry& geometry, Point p);

// The width a drag gives: the width at the press plus the pointer's travel
// since, never below kMinColumnPixels.
int DraggedWidth(int widthAtPress, int pressX, int x);

// The pixel width of the cell text each row's cell of the column holds, as
// the front end measures it in the grid's font.
using TextWidth = std::function<int(const std::string& cellBytes)>;

// The column width in pixels that shows a text `textPixels` wide whole: the
// text margin on both sides and the grid line the paint leaves; at least
// kMinColumnPixels.
int CellWidthFor(int textPixels);

// The width that shows `col` whole: the widest of the texts of the fixed
// rows and of the data rows at least partly on screen, plus the text margin
// on both sides and the grid line the paint leaves; at least
// kMinColumnPixels. Empty cells are not measured.
int FittedWidth(const FlexGridModel& model, const GridGeometry& geometry, int col,
                const TextWidth& measure);

// One view's hold on a column edge, from a left press on it to the release.
// While it holds, the view passes its left-button events here only: it
// raises no MouseDown, MouseMove, MouseUp or DblClick (a header click sorts,
// a double-click opens a job) and leaves the selection alone.
class ColumnSizer {
 public:
  explicit ColumnSizer(FlexGridModel& model) : model_(model) {}

  // A left press. Over an edge (ColumnEdgeAt) it takes hold of that column
  // and returns true; otherwise false and nothing changes.
  bool Press(const GridGeometry& geometry, Point p, int twipsPerPixel);
  // The second press of a left double-click. Over an edge it sets that
  // column to FittedWidth, takes hold of it as Press does and returns true;
  // otherwise false and nothing changes.
  bool DoublePress(const GridGeometry& geometry, Point p, int twipsPerPixel,
                   const TextWidth& measure);
  // A pointer move. While holding, the column's ColWidth becomes
  // DraggedWidth in twips and it returns true; otherwise false.
  bool Move(Point p);
  // A left release: lets go. True when it was holding.
  bool Release();

  bool Holding() const { return col_ >= 0; }
  // The held column, -1 when none.
  int HeldColumn() const { return col_; }

 private:
  void Hold(const GridGeometry& geometry, int col, Point p, int twipsPerPixel);

  FlexGridModel& model_;
  int col_ = -1;
  int widthAtPress_ = 0;
  int pressX_ = 0;
  int twipsPerPixel_ = 15;
};

}  // namespace sorvane::grid
