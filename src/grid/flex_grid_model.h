// The grid control's model: a table of text cells with fixed rows and
// columns, one current cell plus a selection corner, cell pictures, and the
// generic sort. No Qt: the window's widget shows it, tests drive it headless.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grid/grid_row.h"
#include "grid/row_filter.h"

namespace sorvane::grid {

enum class Alignment { kLeft, kRight };

// Values of CellPictureAlignment used here (the control's own numbering).
constexpr int kPictureRightCenter = 7;

// Values of Sort.
constexpr int kSortGenericAscending = 1;
constexpr int kSortGenericDescending = 2;

class ListenerList;

// A listener registered with a model; moving it moves the registration, and
// destroying it or calling Disconnect removes the listener, also while the
// listeners are being called. Harmless once the model is gone.
class ListenerConnection {
 public:
  ListenerConnection() = default;
  ListenerConnection(std::weak_ptr<ListenerList> list, int id) : list_(std::move(list)), id_(id) {}
  ListenerConnection(ListenerConnection&& other) noexcept;
  ListenerConnection& operator=(ListenerConnection&& other) noexcept;
  ListenerConnection(const ListenerConnection&) = delete;
  ListenerConnection& operator=(const ListenerConnection&) = delete;
  ~ListenerConnection() { Disconnect(); }

  void Disconnect();

 private:
  std::weak_ptr<ListenerList> list_;
  int id_ = 0;
};

class FlexGridModel {
 public:
  // A grid of `rows` x `cols` empty cells with `fixedRows` / `fixedCols`.
  FlexGridModel(int rows = 2, int cols = 2, int fixedRows = 1, int fixedCols = 1);

  // Counts include the fixed rows and columns; Rows counts shown rows only
  // (see hidden rows below). Writing Rows drops or adds shown rows at the end
  // (never below FixedRows + 0); the current cell and the corner are clamped
  // into the grid. Hidden rows stay. Writing Rows <= FixedRows forgets the
  // remembered sort.
  int Rows() const { return static_cast<int>(rows_.size()); }
  void SetRows(int rows);
  int Cols() const { return cols_; }
  void SetCols(int cols);
  int FixedRows() const { return fixedRows_; }
  int FixedCols() const { return fixedCols_; }

  // The current cell. Writing Row or Col moves the current cell and collapses
  // the selection onto it (RowSel = Row, ColSel = Col). Values are clamped to
  // the grid.
  int Row() const { return row_; }
  int Col() const { return col_; }
  void SetRow(int row);
  void SetCol(int col);
  // The selection's other corner; may lie above or left of the current cell.
  int RowSel() const { return rowSel_; }
  int ColSel() const { return colSel_; }
  void SetRowSel(int row);
  void SetColSel(int col);

  // The cell under the pointer, as last reported by the view (-1 outside).
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }
  void SetMouseCell(int row, int col) {
    mouseRow_ = row;
    mouseCol_ = col;
  }

  // Any cell's text; does not move the current cell. Out-of-range reads give
  // "", out-of-range writes are ignored.
  const std::string& TextMatrix(int row, int col) const;
  void SetTextMatrix(int row, int col, std::string text);

  // Empties text and pictures of every shown cell; counts, selection, row
  // data and hidden rows stay. Forgets the remembered sort.
  void Clear();

  // One "|"-separated section per column; a section with ">" right-aligns
  // its column, "<" left-aligns it. Sections only set alignments here.
  void SetFormatString(std::string_view format);
  Alignment ColAlignment(int col) const;

  // Column width in twips; -1 (the initial value) is the view's default.
  void SetColWidth(int col, int twips);
  int ColWidth(int col) const;

  // The current cell's picture and its alignment.
  PictureHandle CellPicture() const { return PictureAt(row_, col_); }
  void SetCellPicture(PictureHandle picture);
  int CellPictureAlignment() const { return PictureAlignmentAt(row_, col_); }
  void SetCellPictureAlignment(int alignment);
  // Any cell's picture, for the view (0 and alignment 0 where none was set).
  PictureHandle PictureAt(int row, int col) const;
  int PictureAlignmentAt(int row, int col) const;

  // Sorts whole rows Row..RowSel (all non-fixed rows when Row == RowSel),
  // keyed on columns Col..ColSel left to right. kSortGenericAscending /
  // kSortGenericDescending: two texts compare as numbers when both read as
  // numbers, else as text (ASCII case ignored, then bytes); equal keys keep
  // their order. Pictures and row data move with their rows. Other values
  // do nothing.
  // Hidden rows: sorting all non-fixed rows sorts the hidden ones with them
  // (showing them again shows one sorted list) and remembers the sort for
  // InsertRowSorted; sorting a range of shown rows puts the sorted rows in
  // the full-order places those rows had, and forgets any remembered sort.
  void Sort(int setting);

  // Appends a shown row whose column 0 is `text`, last in the full order.
  void AddItem(std::string text);
  // Removes shown `row`; rows below move up. The current cell and the corner
  // follow their rows (a row below `row` keeps its place in the selection);
  // one on `row` itself stays at that index, clamped into the grid. Ignored
  // when out of range or a fixed row.
  void RemoveItem(int row);

  // Inserts a shown row of `cells` (Cols() texts: fewer are padded with "",
  // more are dropped) with `rowData`, at the place the remembered sort gives
  // it among the shown rows and in the full order (after equal keys), or
  // last when no sort is remembered. Returns its row number. Rows at and
  // below it move down and Row / RowSel follow their rows. The search
  // assumes the rows are still in the remembered order (edits since the
  // sort may leave the new row between unsorted neighbours, never lost).
  // Raises change listeners; SelChange when Row or RowSel moved.
  int InsertRowSorted(std::vector<std::string> cells, std::int64_t rowData);

  // A row for InsertRowsSorted: its cells (padded or cut as above) and its
  // row data.
  struct NewRow {
    std::vector<std::string> cells;
    std::int64_t data = 0;
  };
  // Inserts `rows` as InsertRowSorted would one after another in the order
  // given, in one pass: the remembered sort orders the new rows once
  // (equal keys keep the order given) and they are merged into the shown
  // rows and the full order, each after the equal keys already there, or
  // appended in the order given when no sort is remembered. Row and RowSel
  // follow their rows. Rows no longer in the remembered order are inserted
  // one by one (none is lost). Raises change listeners once; SelChange
  // when Row or RowSel moved. O(k log(rows) + moved rows) for k new rows.
  void InsertRowsSorted(std::vector<NewRow> rows);

  // One integer per row, 0 for a new row; travels with its row through
  // Sort, RemoveItem and hiding. Out of range: reads 0, writes are ignored.
  // Not painted: writing it raises no listener.
  std::int64_t RowData(int row) const;
  void SetRowData(int row, std::int64_t value);

  // ---- Hidden rows ----
  // Non-fixed rows can be set aside: a hidden row is not counted in Rows(),
  // no index reaches it (text, selection, pictures, RemoveItem...), it is
  // not painted; it keeps its text, pictures, row data and its place in the
  // full order (the order all rows would have if none were hidden). The
  // model's RowFilter holds them.
  using RowTest = RowFilter::RowTest;
  // Shows exactly the non-fixed rows, shown or hidden, for which `keep` is
  // true, in full order, and hides the others. `keep` is called once per row
  // in full order and must not touch the model. The current cell and the
  // corner are clamped (the caller restores a selection itself). Raises
  // change listeners once; SelChange when the selection values changed.
  // Returns the number of rows shown, fixed rows not counted.
  int FilterRows(const RowTest& keep);
  // Shows every hidden row at its full-order place (FilterRows keeping all).
  void ShowAllRows();
  int HiddenRows() const { return static_cast<int>(filter_.Count()); }
  // Calls `visit` for every non-fixed row in full order, shown or not.
  // `visit` must not touch the model.
  void ForEachRow(const std::function<void(const std::vector<std::string>& cells,
                                           std::int64_t rowData, bool shown)>& visit) const;
  // Hides shown non-fixed `row`, keeping its full-order place; rows below
  // move up and the selection follows as for RemoveItem. Ignored when out of
  // range or a fixed row.
  void HideRow(int row);
  // Drops every hidden row for good and forgets the remembered sort.
  void DiscardHiddenRows();

  const std::string& ToolTipText() const { return toolTip_; }
  void SetToolTipText(std::string text);

  // Listeners. SelChange listeners are called after any change of Row, Col,
  // RowSel or ColSel that changed a value (the control's SelChange); change
  // listeners after any change of content, shape, layout or tooltip, for a
  // view to schedule a repaint (cheap: views coalesce). Listeners run on the
  // thread that changed the model, in the order they were added.
  //
  // Add* registers one more listener for as long as the returned
  // connection lives (a view adds its own and drops them when it goes; the
  // model may go first). Set* keeps one listener of each kind in a slot of
  // the model itself: a later Set* replaces it, an empty function clears it;
  // listeners added with Add* stay either way.
  [[nodiscard]] ListenerConnection AddSelChangeListener(std::function<void()> listener);
  [[nodiscard]] ListenerConnection AddChangeListener(std::function<void()> listener);
  void SetSelChangeListener(std::function<void()> listener);
  void SetChangeListener(std::function<void()> listener);

 private:
  using RowRecord = GridRow;
  using RowPtr = GridRowPtr;

  // The last sort over all non-fixed rows, for InsertRowSorted.
  struct WholeSort {
    int left, right, setting;
  };

  void SetSelection(int row, int col, int rowSel, int colSel);
  void ClampSelection();
  void FollowRowRemoved(int row);
  RowPtr RowAtEnd();
  RowPtr NewRowOf(std::vector<std::string> cells, std::int64_t rowData) const;
  int PlaceSorted(RowPtr record);
  void FollowRowsInserted(const std::vector<std::size_t>& places);
  void SortWhole(int left, int right, bool descending);
  void SortRange(int top, int bottom, int left, int right, bool descending);
  void Changed();
  CellPictureEntry& CurrentPictureEntry();
  void DropEmptyPictureEntries(int row);
  CellPictureEntry* PictureEntry(int row, int col);
  const CellPictureEntry* PictureEntry(int row, int col) const;

  GridRows rows_;     // fixed rows, then shown rows
  RowFilter filter_;  // hidden rows, and every row's full-order place
  std::optional<WholeSort> lastSort_;
  int cols_;
  int fixedRows_;
  int fixedCols_;
  int row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
  int mouseRow_ = -1, mouseCol_ = -1;
  std::vector<Alignment> alignments_;
  std::vector<int> widths_;
  std::string toolTip_;
  std::shared_ptr<ListenerList> selChange_;
  std::shared_ptr<ListenerList> changed_;
  ListenerConnection selChangeSlot_;
  ListenerConnection changedSlot_;
};

// True when `text` reads as a number for the generic sort: optional blanks,
// optional sign, digits with at most one ".", optional exponent, optional
// blanks; at least one digit. `value` receives it.
bool ReadsAsNumber(std::string_view text, double& value);

}  // namespace sorvane::grid
