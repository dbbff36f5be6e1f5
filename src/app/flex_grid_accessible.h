// The grid MSFlexGrid1 as assistive technology sees it: a table whose rows
// are the model's data rows and whose columns are its non-fixed columns; the
// fixed row gives the column headers, the fixed column the row headers. A
// cell's text is the text the widget paints. Cells are made when asked for,
// answered from the model at the time of asking, and cached by Qt's id only
// until the model changes (or the cache is full): no object per cell is
// built up front. GUI thread only.
#pragma once

#include <QString>

#include <cstddef>

class QAccessibleInterface;
class QObject;

namespace sorvane::app {

class FlexGridWidget;

// Cells one grid keeps cached at most; past it the cache starts again.
inline constexpr int kMaxCachedGridCells = 4096;

// The interface for `object` when it is a FlexGridWidget, else null. Made
// for QAccessible::installFactory.
QAccessibleInterface* FlexGridAccessibleFactory(const QString& className, QObject* object);

// The cells cached now for `grid` (0 before anything asked for its table),
// for tests and measurements of the cache.
int CachedGridCells(const FlexGridWidget* grid);

// What the grid tells assistive technology, gathered between two repaints
// so that a scan or a walk over many rows sends a handful of events.
class GridAccessibleEvents {
 public:
  // The model's content, shape or tooltip changed: rows may have gone.
  void ContentChanged() { reset_ = true; }
  // The current cell or the selection moved.
  void SelectionChanged() { selection_ = true; }
  // Sends what was gathered and forgets it: a model reset (dropping the
  // cached cells) when what a reader sees changed since the last one, then
  // a selection change and, when the grid has focus, a focus event on the
  // current cell. Nothing when no assistive technology is active and nothing
  // asked for the grid.
  void Send(FlexGridWidget* grid);

 private:
  bool reset_ = false;
  bool selection_ = false;
  // What a reader saw at the last reset (a hash of the shape, the header
  // row and the rows from the top one shown): a tooltip that follows the
  // pointer changes the model, never a cell.
  std::size_t seen_ = 0;
};

}  // namespace sorvane::app
