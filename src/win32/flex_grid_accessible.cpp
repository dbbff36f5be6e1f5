/*
 * Answers MSAA queries about the grid window directly from the grid's model and geometry on each
 * call, with no per-cell objects. Child ids are derived from row and column in reading order, and
 * GridCellOfId turns them back into cells. Each IAccessible method first validates its child
 * argument through Read, then reads text, state or location for the table itself or for the one
 * cell named. GridAccessibleSelection decides which cells count as selected. SelectionChange
 * compares two such selections to choose the WinEvent to raise.
 */
#include "win32/flex_grid_accessible.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "grid/cell_paint.h"
#include "win32/flex_grid_widget.h"
#include "win32/win_text.h"

namespace sorvane::win32 {
namespace {

// Clears the VARIANT before tagging it as a 4-byte integer, so whatever it held before is not left
// behind.
void SetLong(VARIANT* out, LONG value) {
  ::VariantInit(out);
  out->vt = VT_I4;
  out->lVal = value;
}

// Zero when Empty() or when left is past right. Otherwise the count is computed in 64 bits so that
// large grids cannot overflow an int; rows 2..4 by columns 1..3 gives 3 * 3 = 9.
std::int64_t CellCount(const grid::SelectionRect& r) {
  if (r.Empty() || r.left > r.right) return 0;
  return std::int64_t{r.bottom - r.top + 1} * (r.right - r.left + 1);
}

// A cell outside both the fixed rows and the fixed columns.
bool IsDataCell(const grid::FlexGridModel& model, grid::Cell cell) {
  return cell.row >= model.FixedRows() && cell.col >= model.FixedCols();
}

// A header's text as a label: without the blanks and the colon after it.
std::wstring HeaderLabel(std::wstring text) {
  while (!text.empty() && (text.back() == L' ' || text.back() == L':')) text.pop_back();
  // Only trailing characters go, so "Due date: " becomes "Due date" while an inner colon stays.
  return text;
}

}  // namespace

// The id is computed in 64 bits, then range-checked. With 5 columns, (2, 3) gives 2 * 5 + 3 + 1 =
// 14. Results below 1, as from a negative row, and results past LONG_MAX both become CHILDID_SELF.
LONG GridCellId(int cols, int row, int col) {
  const std::int64_t id = std::int64_t{row} * cols + col + 1;
  return id > LONG_MAX || id < 1 ? CHILDID_SELF : static_cast<LONG>(id);
}

// The inverse of GridCellId: with 5 columns, id 14 gives row 13 / 5 = 2 and column 13 % 5 = 3. The
// modulo keeps the column in range, so only the row needs checking against Rows().
grid::Cell GridCellOfId(const grid::FlexGridModel& model, LONG id) {
  const int cols = model.Cols();
  if (id < 1 || cols < 1) return {};
  const int row = (id - 1) / cols;
  if (row >= model.Rows()) return {};
  return {row, (id - 1) % cols};
}

// The highlighted cells win. Failing those, the current cell alone counts when the grid has data
// rows and the cell is a data cell. The fallback {0, -1, 0, -1} has left past right, so CellCount
// gives zero and CellState marks no cell selected.
grid::SelectionRect GridAccessibleSelection(const grid::FlexGridModel& model) {
  const grid::SelectionRect highlighted = grid::HighlightedCells(model);
  if (!highlighted.Empty()) return highlighted;
  const grid::Cell current{model.Row(), model.Col()};
  if (model.Rows() <= model.FixedRows() || !IsDataCell(model, current)) return {0, -1, 0, -1};
  return {current.row, current.row, current.col, current.col};
}

namespace {

// Inclusive on every side, so equal rectangles contain each other.
bool Contains(const grid::SelectionRect& big, const grid::SelectionRect& small) {
  return big.top <= small.top && big.bottom >= small.bottom && big.left <= small.left &&
         big.right >= small.right;
}

// The one cell of `big` outside `small`, which it contains and outnumbers
// by exactly one cell.
grid::Cell ExtraCell(const grid::SelectionRect& big, const grid::SelectionRect& small) {
  // Because big contains small and has exactly one cell more, the difference is one row or one
  // column holding a single cell. For example, small rows 3..3, cols 2..2 and big rows 2..3, cols
  // 2..2 give {2, 2}.
  if (big.top < small.top) return {big.top, big.left};
  if (big.bottom > small.bottom) return {big.bottom, big.left};
  if (big.left < small.left) return {big.top, big.left};
  return {big.top, big.right};
}

}  // namespace

SelectionEvent SelectionChange(const grid::SelectionRect& before,
                               const grid::SelectionRect& after, int cols) {
  const std::int64_t was = CellCount(before), is = CellCount(after);
  // Both selections empty: event 0, nothing to raise.
  if (was == 0 && is == 0) return {};
  if (was == is && before.top == after.top && before.bottom == after.bottom &&
      before.left == after.left && before.right == after.right)
    return {};
  // Whatever came before, a selection now of one cell is announced as that cell alone.
  if (is == 1) return {EVENT_OBJECT_SELECTION, GridCellId(cols, after.top, after.left)};
  if (is == 0) {
    // Cleared from a single cell names that cell; clearing a larger block reports a change within
    // the table.
    if (was == 1) return {EVENT_OBJECT_SELECTIONREMOVE, GridCellId(cols, before.top, before.left)};
    return {EVENT_OBJECT_SELECTIONWITHIN, CHILDID_SELF};
  }
  // Grew by one cell around the old selection, so only the new cell is named. Any larger or
  // non-nested change falls through to SELECTIONWITHIN.
  if (was > 0 && is == was + 1 && Contains(after, before)) {
    const grid::Cell added = ExtraCell(after, before);
    return {EVENT_OBJECT_SELECTIONADD, GridCellId(cols, added.row, added.col)};
  }
  if (is > 0 && was == is + 1 && Contains(before, after)) {
    const grid::Cell removed = ExtraCell(before, after);
    return {EVENT_OBJECT_SELECTIONREMOVE, GridCellId(cols, removed.row, removed.col)};
  }
  return {EVENT_OBJECT_SELECTIONWITHIN, CHILDID_SELF};
}

// Keeps a reference to the widget and hands its window handle to AccessibleBase.
FlexGridAccessible::FlexGridAccessible(FlexGridWidget& grid)
    : AccessibleBase(grid.Handle()), grid_(grid) {}

const grid::FlexGridModel& FlexGridAccessible::Model() const { return grid_.Model(); }

HRESULT FlexGridAccessible::Read(const VARIANT& child, grid::Cell& cell) const {
  // The cell is reset first, so on every error return the caller sees none.
  cell = {};
  if (const HRESULT hr = Usable(); hr != S_OK) return hr;
  const std::optional<LONG> id = ChildIdOf(child);
  // No usable child id could be read from the VARIANT.
  if (!id) return E_INVALIDARG;
  if (*id == CHILDID_SELF) return S_OK;
  cell = GridCellOfId(Model(), *id);
  return cell.IsNone() ? E_INVALIDARG : S_OK;
}

HRESULT FlexGridAccessible::get_accChildCount(long* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  if (const HRESULT hr = Usable(); hr != S_OK) return hr;
  // The product is taken in 64 bits and clamped to LONG_MAX, matching the largest id GridCellId
  // gives out.
  const std::int64_t cells = std::int64_t{Model().Rows()} * Model().Cols();
  *count = static_cast<long>(std::min<std::int64_t>(cells, LONG_MAX));
  return S_OK;
}

// Cells are simple children: they have no object of their own.
HRESULT FlexGridAccessible::get_accChild(VARIANT child, IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  grid::Cell cell;
  if (const HRESULT hr = Read(child, cell); hr != S_OK) return hr;
  // S_FALSE with a null object is how a valid simple child is reported; the table itself is not
  // its own child.
  return cell.IsNone() ? E_INVALIDARG : S_FALSE;
}

HRESULT FlexGridAccessible::get_accName(VARIANT child, BSTR* name) {
  if (name == nullptr) return E_POINTER;
  *name = nullptr;
  grid::Cell cell;
  if (const HRESULT hr = Read(child, cell); hr != S_OK) return hr;
  if (!cell.IsNone()) return TextOut(CellText(Model().TextMatrix(cell.row, cell.col)), name);
  // The buffer is one longer for the terminator, then cut to the count GetWindowTextW actually
  // copied, which may be shorter.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(Window())) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(Window(), text.data(), static_cast<int>(text.size()))));
  return TextOut(text, name);
}

HRESULT FlexGridAccessible::get_accValue(VARIANT child, BSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  grid::Cell cell;
  if (const HRESULT hr = Read(child, cell); hr != S_OK) return hr;
  // The table has no value of its own.
  if (cell.IsNone()) return DISP_E_MEMBERNOTFOUND;
  return TextOut(CellText(Model().TextMatrix(cell.row, cell.col)), value);
}

HRESULT FlexGridAccessible::get_accDescription(VARIANT child, BSTR* description) {
  if (description == nullptr) return E_POINTER;
  *description = nullptr;
  grid::Cell cell;
  if (const HRESULT hr = Read(child, cell); hr != S_OK) return hr;
  // Fixed cells, and grids without a fixed row, get S_FALSE with a null description; otherwise the
  // text comes from row 0 of the cell's column.
  if (cell.IsNone() || !IsDataCell(Model(), cell) || Model().FixedRows() < 1) return S_FALSE;
  return TextOut(HeaderLabel(CellText(Model().TextMatrix(0, cell.col))), description);
}

HRESULT FlexGridAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (role == nullptr) return E_POINTER;
  ::VariantInit(role);
  grid::Cell cell;
  if (const HRESULT hr = Read(child, cell); hr != S_OK) return hr;
  LONG value = ROLE_SYSTEM_CELL;
  if (cell.IsNone()) {
    value = ROLE_SYSTEM_TABLE;
  } else if (cell.row < Model().FixedRows()) {
    value = ROLE_SYSTEM_COLUMNHEADER;
  } else if (cell.col < Model().FixedCols()) {
    value = ROLE_SYSTEM_ROWHEADER;
  }
  SetLong(role, value);
  return S_OK;
}

long FlexGridAccessible::CellState(grid::Cell cell) const {
  const grid::FlexGridModel& model = Model();
  long state = STATE_SYSTEM_READONLY;
  if (IsDataCell(model, cell)) state |= STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
  const grid::SelectionRect selected = GridAccessibleSelection(model);
  // Inclusive bounds against the reported selection.
  if (cell.row >= selected.top && cell.row <= selected.bottom && cell.col >= selected.left &&
      cell.col <= selected.right)
    state |= STATE_SYSTEM_SELECTED;
  if (::GetFocus() == Window() && cell == grid::Cell{model.Row(), model.Col()})
    state |= STATE_SYSTEM_FOCUSED;
  // A data cell scrolled out of the window.
  const grid::GridGeometry g = grid_.Geometry();
  const grid::Span rows = g.VisibleRows(), cols = g.VisibleCols();
  // Cells of fixed rows and columns are counted as shown; only data positions are tested against
  // the visible spans.
  const bool rowShown =
      cell.row < model.FixedRows() || (cell.row >= rows.first && cell.row <= rows.last);
  const bool colShown =
      cell.col < model.FixedCols() || (cell.col >= cols.first && cell.col <= cols.last);
  if (!rowShown || !colShown) state |= STATE_SYSTEM_OFFSCREEN;
  return state;
}

HRESULT FlexGridAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (state == nullptr) return E_POINTER;
  ::VariantInit(state);
  grid::Cell cell;
  if (const HRESULT hr = Read(child, cell); hr != S_OK) return hr;
  long value = 0;
  if (cell.IsNone()) {
    value = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_MULTISELECTABLE | STATE_SYSTEM_EXTSELECTABLE;
    if (::GetFocus() == Window()) value |= STATE_SYSTEM_FOCUSED;
  } else {
    value = CellState(cell);
  }
  // Applied to the table and to every cell alike.
  if (!::IsWindowVisible(Window())) value |= STATE_SYSTEM_INVISIBLE;
  SetLong(state, value);
  return S_OK;
}

HRESULT FlexGridAccessible::get_accFocus(VARIANT* focus) {
  if (focus == nullptr) return E_POINTER;
  ::VariantInit(focus);
  if (const HRESULT hr = Usable(); hr != S_OK) return hr;
  // Without the keyboard focus the answer is S_FALSE with VT_EMPTY; in a grid with no rows the
  // table itself is reported.
  if (::GetFocus() != Window()) return S_FALSE;
  const LONG id = Model().Rows() > 0 ? GridCellId(Model().Cols(), Model().Row(), Model().Col())
                                     : CHILDID_SELF;
  SetLong(focus, id);
  return S_OK;
}

// One cell as its id; more as a list that computes each id when stepped to.
HRESULT FlexGridAccessible::get_accSelection(VARIANT* selection) {
  if (selection == nullptr) return E_POINTER;
  ::VariantInit(selection);
  if (const HRESULT hr = Usable(); hr != S_OK) return hr;
  const grid::SelectionRect r = GridAccessibleSelection(Model());
  const std::int64_t count = CellCount(r);
  const int cols = Model().Cols();
  // No selection: S_FALSE and VT_EMPTY.
  if (count == 0) return S_FALSE;
  if (count == 1) {
    SetLong(selection, GridCellId(cols, r.top, r.left));
    return S_OK;
  }
  // The list is indexed row by row. With top 4, left 2 and width 3, index 4 gives row 4 + 1 = 5
  // and column 2 + 1 = 3. The rectangle is captured by value, so the list walks the selection as
  // it was when asked.
  const int width = r.right - r.left + 1;
  selection->vt = VT_UNKNOWN;
  selection->punkVal = NewChildIdEnum(
      static_cast<ULONG>(std::min<std::int64_t>(count, ULONG_MAX)),
      [r, width, cols](ULONG i) {
        const int row = r.top + static_cast<int>(i / static_cast<ULONG>(width));
        return GridCellId(cols, row, r.left + static_cast<int>(i % static_cast<ULONG>(width)));
      });
  return S_OK;
}

HRESULT FlexGridAccessible::accSelect(long flags, VARIANT child) {
  grid::Cell cell;
  if (const HRESULT hr = Read(child, cell); hr != S_OK) return hr;
  // Read has already checked Usable. Fixed cells and the table cannot be selected.
  if (cell.IsNone() || !IsDataCell(Model(), cell)) return E_INVALIDARG;
  if (flags & (SELFLAG_ADDSELECTION | SELFLAG_REMOVESELECTION)) return E_INVALIDARG;
  if (flags & SELFLAG_TAKEFOCUS) ::SetFocus(Window());
  grid::FlexGridModel& model = grid_.Model();
  // TAKEFOCUS also makes the cell current. The current cell is placed before the selection's other
  // corner is moved.
  if (flags & (SELFLAG_TAKESELECTION | SELFLAG_TAKEFOCUS)) {
    model.SetRow(cell.row);
    model.SetCol(cell.col);
  }
  if (flags & SELFLAG_EXTENDSELECTION) {
    model.SetRowSel(cell.row);
    model.SetColSel(cell.col);
  }
  // Scrolls so that the cell acted on is in view.
  grid_.EnsureVisible(cell.row, cell.col);
  return S_OK;
}

HRESULT FlexGridAccessible::accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) {
  if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
    return E_POINTER;
  *left = *top = *width = *height = 0;
  grid::Cell cell;
  if (const HRESULT hr = Read(child, cell); hr != S_OK) return hr;
  // The table reports its client area. A cell's client rectangle is mapped to screen coordinates
  // as its two corner points.
  if (cell.IsNone()) return ClientLocation(left, top, width, height);
  RECT r = grid_.CellRect(cell.row, cell.col);
  ::MapWindowPoints(Window(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  *left = r.left;
  *top = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return S_OK;
}

HRESULT FlexGridAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (end == nullptr) return E_POINTER;
  ::VariantInit(end);
  grid::Cell cell;
  if (const HRESULT hr = Read(start, cell); hr != S_OK) return hr;
  const grid::FlexGridModel& model = Model();
  const int rows = model.Rows(), cols = model.Cols();
  // An empty grid has nowhere to go.
  if (rows < 1 || cols < 1) return S_FALSE;
  grid::Cell to;
  if (cell.IsNone()) {
    if (direction == NAVDIR_FIRSTCHILD) to = {0, 0};
    else if (direction == NAVDIR_LASTCHILD) to = {rows - 1, cols - 1};
    else return DISP_E_MEMBERNOTFOUND;  // siblings: the parent's to tell
  } else {
    to = cell;
    switch (direction) {
      case NAVDIR_UP: --to.row; break;
      case NAVDIR_DOWN: ++to.row; break;
      case NAVDIR_LEFT: --to.col; break;
      case NAVDIR_RIGHT: ++to.col; break;
      // NEXT and PREVIOUS wrap across row ends in reading order; with 4 columns, NEXT from (2, 3)
      // gives (3, 0). The four arrow directions do not wrap.
      case NAVDIR_NEXT: to = to.col + 1 < cols ? grid::Cell{to.row, to.col + 1}
                                               : grid::Cell{to.row + 1, 0}; break;
      case NAVDIR_PREVIOUS: to = to.col > 0 ? grid::Cell{to.row, to.col - 1}
                                            : grid::Cell{to.row - 1, cols - 1}; break;
      default: return DISP_E_MEMBERNOTFOUND;
    }
    // Stepping off the grid gives S_FALSE.
    if (to.row < 0 || to.row >= rows || to.col < 0 || to.col >= cols) return S_FALSE;
  }
  SetLong(end, GridCellId(cols, to.row, to.col));
  return S_OK;
}

HRESULT FlexGridAccessible::accHitTest(long x, long y, VARIANT* child) {
  if (child == nullptr) return E_POINTER;
  ::VariantInit(child);
  if (const HRESULT hr = Usable(); hr != S_OK) return hr;
  POINT at{x, y};
  ::ScreenToClient(Window(), &at);
  RECT client{};
  ::GetClientRect(Window(), &client);
  // Points outside the client area are not the grid's. Inside it but on no cell, the table itself
  // is returned.
  if (!::PtInRect(&client, at)) return S_FALSE;
  const grid::Cell cell = grid_.Geometry().CellAt({at.x, at.y});
  SetLong(child, cell.IsNone() ? CHILDID_SELF : GridCellId(Model().Cols(), cell.row, cell.col));
  return S_OK;
}

}  // namespace sorvane::win32
