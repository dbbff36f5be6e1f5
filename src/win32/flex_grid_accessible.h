// The grid window's MSAA provider: what a screen reader or a UI automation
// tool reads of FlexGridWidget, answered from the model when asked (no
// object per cell: a grid of 100,000 rows costs nothing more).
//
// The grid is one object of role ROLE_SYSTEM_TABLE, named by its window's
// text, with every cell as a simple child (no IAccessible of its own), in
// reading order, header row first:
//   child id = row * Cols + col + 1    (CHILDID_SELF, 0, is the table)
// so the child count is Rows * Cols. Cells of the fixed rows are column
// headers (ROLE_SYSTEM_COLUMNHEADER), of the fixed columns row headers,
// the others ROLE_SYSTEM_CELL; a cell's name and value are its text as the
// window paints it, a data cell's description its column's header. The
// selection is the highlighted cells, or the current cell alone when only
// its focus frame marks it; the focus is the current cell while the window
// has the keyboard focus.
// One thread: the window's (see AccessibleBase for the rest of the contract).
#pragma once

#include <windows.h>

#include "grid/flex_grid_model.h"
#include "grid/grid_geometry.h"
#include "grid/selection.h"
#include "win32/accessible_base.h"

namespace sorvane::win32 {

class FlexGridWidget;

// The child id of (row, col) in a grid of `cols` columns; ids past the
// largest LONG are not given out (CHILDID_SELF then).
LONG GridCellId(int cols, int row, int col);
// The cell child `id` names in `model`; none for CHILDID_SELF and ids out
// of the grid.
grid::Cell GridCellOfId(const grid::FlexGridModel& model, LONG id);
// The cells reported selected (above); Empty() when none is.
grid::SelectionRect GridAccessibleSelection(const grid::FlexGridModel& model);

// The WinEvent a change of the reported selection from `before` to `after`
// raises, and the child it names: EVENT_OBJECT_SELECTION when one cell is
// left, SELECTIONADD / SELECTIONREMOVE when one cell came or went (also
// the only one), else SELECTIONWITHIN of the table; event 0 when nothing
// changed.
struct SelectionEvent {
  DWORD event = 0;
  LONG child = CHILDID_SELF;
  bool operator==(const SelectionEvent&) const = default;
};
SelectionEvent SelectionChange(const grid::SelectionRect& before,
                               const grid::SelectionRect& after, int cols);

class FlexGridAccessible final : public AccessibleBase {
 public:
  // Tied to `grid`'s window; disconnect it before `grid` goes.
  explicit FlexGridAccessible(FlexGridWidget& grid);

  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  // SELFLAG_TAKEFOCUS gives the window the focus; TAKESELECTION makes the
  // cell current (the selection collapses onto it, as a click does);
  // EXTENDSELECTION moves the selection's other corner there. Data cells
  // only; ADDSELECTION / REMOVESELECTION cannot be (the selection is one
  // rectangle).
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override;
  // From the table: first and last child; from a cell: up, down, left,
  // right, next and previous in reading order.
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;

 private:
  // S_OK and the cell `child` names (none for the table itself), else the
  // error to answer.
  HRESULT Read(const VARIANT& child, grid::Cell& cell) const;
  const grid::FlexGridModel& Model() const;
  long CellState(grid::Cell cell) const;

  FlexGridWidget& grid_;
};

}  // namespace sorvane::win32
