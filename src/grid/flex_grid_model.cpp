// Cells, shape, selection and pictures of the grid model. The generic sort
// lives in flex_grid_sort.cpp.
#include "grid/flex_grid_model.h"

#include "grid/listener_list.h"

#include <algorithm>
#include <utility>

namespace sorvane::grid {

namespace {

// Every column starts with this width, both at construction and when SetCols widens the grid, and
// ColWidth returns it for an out-of-range column.
constexpr int kDefaultWidth = -1;
// An entry whose alignment equals this and whose picture is 0 is removed by
// DropEmptyPictureEntries; PictureAlignmentAt returns it for a cell that has no entry.
constexpr int kDefaultPictureAlignment = 0;

// A negative value or an empty dimension gives 0, otherwise the value is capped at count - 1:
// ClampIndex(7, 5) is 4, ClampIndex(-2, 5) is 0, ClampIndex(3, 0) is 0. So with no rows or columns
// the selection sits at 0, outside the grid, which is why the picture setters check row_ and col_
// against the counts.
int ClampIndex(int value, int count) {
  if (value < 0 || count <= 0) return 0;
  return std::min(value, count - 1);
}

// The alignment a format-string section asks for: its first ">" or "<",
// left when it has neither.
Alignment SectionAlignment(std::string_view section) {
  // Whichever marker comes first decides: "a<b>" is left, "x>y<" is right.
  for (char ch : section) {
    if (ch == '>') return Alignment::kRight;
    if (ch == '<') return Alignment::kLeft;
  }
  return Alignment::kLeft;
}

}  // namespace

// Negative fixed counts become 0, and the column count is never below the fixed columns. filter_
// gets the fixed row count so it knows which leading rows it must never hide or reorder.
FlexGridModel::FlexGridModel(int rows, int cols, int fixedRows, int fixedCols)
    : filter_(static_cast<std::size_t>(std::max(fixedRows, 0))),
      cols_(std::max({cols, fixedCols, 0})),
      fixedRows_(std::max(fixedRows, 0)),
      fixedCols_(std::max(fixedCols, 0)),
      alignments_(static_cast<std::size_t>(cols_), Alignment::kLeft),
      widths_(static_cast<std::size_t>(cols_), kDefaultWidth),
      selChange_(std::make_shared<ListenerList>()),
      changed_(std::make_shared<ListenerList>()) {
  // The row count is raised to at least the fixed rows; the defaults give 2 rows and 2 columns
  // with one fixed row and one fixed column.
  const int count = std::max(rows, fixedRows_);
  for (int r = 0; r < count; ++r) rows_.push_back(RowAtEnd());
}

// A row last in the full order.
FlexGridModel::RowPtr FlexGridModel::RowAtEnd() {
  // The cells are sized to cols_, and the ordinal is drawn from filter_ before the row joins
  // rows_.
  auto row = std::make_unique<RowRecord>(cols_);
  row->ordinal = filter_.TakeOrdinal(rows_);
  return row;
}

// ---- Shape ------------------------------------------------------------------

void FlexGridModel::SetRows(int rows) {
  // This is tested before the clamp, so the remembered sort is forgotten even when the row count
  // does not change.
  if (rows <= fixedRows_) lastSort_.reset();
  rows = std::max(rows, fixedRows_);
  if (rows == Rows()) return;
  // Shrinking cuts shown rows off the end; hidden rows held by filter_ are untouched. Growing
  // draws each new row's ordinal from RowAtEnd.
  if (rows < Rows()) {
    rows_.resize(static_cast<std::size_t>(rows));
  } else {
    while (Rows() < rows) rows_.push_back(RowAtEnd());
  }
  // Change listeners run before any SelChange that the clamp raises.
  Changed();
  ClampSelection();
}

void FlexGridModel::SetCols(int cols) {
  cols = std::max(cols, fixedCols_);
  if (cols == cols_) return;
  cols_ = cols;
  // The same fit is applied to the hidden rows through EditHidden, so a row shown again later has
  // Cols() cells and no picture beyond the last column.
  const auto fit = [cols](RowRecord& row) {
    row.cells.resize(static_cast<std::size_t>(cols));
    std::erase_if(row.pictures, [cols](const CellPictureEntry& e) { return e.col >= cols; });
  };
  for (auto& row : rows_) fit(*row);
  filter_.EditHidden(fit);
  // New columns are left-aligned and have the default width.
  alignments_.resize(static_cast<std::size_t>(cols), Alignment::kLeft);
  widths_.resize(static_cast<std::size_t>(cols), kDefaultWidth);
  Changed();
  ClampSelection();
}

// ---- Selection ----------------------------------------------------------------

void FlexGridModel::SetRow(int row) { SetSelection(row, col_, row, col_); }
void FlexGridModel::SetCol(int col) { SetSelection(row_, col, row_, col); }
void FlexGridModel::SetRowSel(int row) { SetSelection(row_, col_, row, colSel_); }
void FlexGridModel::SetColSel(int col) { SetSelection(row_, col_, rowSel_, col); }

// Every selection change passes through here. All four values are clamped first, and SelChange
// fires only when one of them actually changed.
void FlexGridModel::SetSelection(int row, int col, int rowSel, int colSel) {
  row = ClampIndex(row, Rows());
  rowSel = ClampIndex(rowSel, Rows());
  col = ClampIndex(col, cols_);
  colSel = ClampIndex(colSel, cols_);
  if (row == row_ && col == col_ && rowSel == rowSel_ && colSel == colSel_) return;
  row_ = row;
  col_ = col;
  rowSel_ = rowSel;
  colSel_ = colSel;
  selChange_->Notify();
}

// Re-applies the current values so that the clamp in SetSelection pulls them back inside a grid
// that has shrunk.
void FlexGridModel::ClampSelection() { SetSelection(row_, col_, rowSel_, colSel_); }

// ---- Text -----------------------------------------------------------------------

const std::string& FlexGridModel::TextMatrix(int row, int col) const {
  // A static is used so that the returned reference stays valid after the call.
  static const std::string kEmpty;
  if (row < 0 || row >= Rows() || col < 0 || col >= cols_) return kEmpty;
  return rows_[static_cast<std::size_t>(row)]->cells[static_cast<std::size_t>(col)];
}

void FlexGridModel::SetTextMatrix(int row, int col, std::string text) {
  if (row < 0 || row >= Rows() || col < 0 || col >= cols_) return;
  // The remembered sort is kept, so later sorted inserts may meet rows that are no longer in
  // order.
  rows_[static_cast<std::size_t>(row)]->cells[static_cast<std::size_t>(col)] = std::move(text);
  Changed();
}

void FlexGridModel::Clear() {
  for (auto& row : rows_) {
    // Swapping with a fresh string releases the capacity, which clear() would keep.
    for (auto& cell : row->cells) std::string().swap(cell);  // give the memory back
    row->pictures.clear();
  }
  lastSort_.reset();
  Changed();
}

void FlexGridModel::SetToolTipText(std::string text) {
  toolTip_ = std::move(text);
  Changed();
}

// ---- Layout ---------------------------------------------------------------------

void FlexGridModel::SetFormatString(std::string_view format) {
  // An empty format leaves every alignment as it was.
  if (format.empty()) return;
  int col = 0;
  // With 4 columns, "<a|>b|c" sets column 0 left, column 1 right and column 2 left (it has no
  // marker), then stops at the last section; column 3 keeps its alignment. Sections beyond the
  // last column are ignored.
  while (col < cols_) {
    const std::size_t bar = format.find('|');
    alignments_[static_cast<std::size_t>(col)] = SectionAlignment(format.substr(0, bar));
    ++col;
    if (bar == std::string_view::npos) break;
    format.remove_prefix(bar + 1);
  }
  Changed();
}

Alignment FlexGridModel::ColAlignment(int col) const {
  if (col < 0 || col >= cols_) return Alignment::kLeft;
  return alignments_[static_cast<std::size_t>(col)];
}

void FlexGridModel::SetColWidth(int col, int twips) {
  if (col < 0 || col >= cols_) return;
  widths_[static_cast<std::size_t>(col)] = twips;
  Changed();
}

int FlexGridModel::ColWidth(int col) const {
  if (col < 0 || col >= cols_) return kDefaultWidth;
  return widths_[static_cast<std::size_t>(col)];
}

// ---- Pictures -------------------------------------------------------------------

void FlexGridModel::SetCellPicture(PictureHandle picture) {
  // row_ and col_ are never negative, but they can be 0 in a grid with no rows or columns, so only
  // the upper bounds need checking.
  if (row_ >= Rows() || col_ >= cols_) return;
  CurrentPictureEntry().picture = picture;
  // An entry made only to hold picture 0 is removed again, so setting the defaults back leaves no
  // entry behind.
  DropEmptyPictureEntries(row_);
  Changed();
}

void FlexGridModel::SetCellPictureAlignment(int alignment) {
  if (row_ >= Rows() || col_ >= cols_) return;
  CurrentPictureEntry().alignment = alignment;
  DropEmptyPictureEntries(row_);
  Changed();
}

// The current cell's entry, made when it has none yet.
CellPictureEntry& FlexGridModel::CurrentPictureEntry() {
  if (CellPictureEntry* entry = PictureEntry(row_, col_)) return *entry;
  auto& list = rows_[static_cast<std::size_t>(row_)]->pictures;
  // New entries start with picture 0 and the default alignment. The reference returned is to the
  // list's last element and lasts until the list next changes.
  list.push_back({col_, 0, kDefaultPictureAlignment});
  return list.back();
}

// An entry with neither a picture nor a placed alignment says nothing.
void FlexGridModel::DropEmptyPictureEntries(int row) {
  std::erase_if(rows_[static_cast<std::size_t>(row)]->pictures, [](const CellPictureEntry& e) {
    return e.picture == 0 && e.alignment == kDefaultPictureAlignment;
  });
}

PictureHandle FlexGridModel::PictureAt(int row, int col) const {
  const CellPictureEntry* entry = PictureEntry(row, col);
  return entry ? entry->picture : 0;
}

int FlexGridModel::PictureAlignmentAt(int row, int col) const {
  const CellPictureEntry* entry = PictureEntry(row, col);
  return entry ? entry->alignment : kDefaultPictureAlignment;
}

// Delegates to the const lookup and removes const from its result, so the search is written only
// once.
CellPictureEntry* FlexGridModel::PictureEntry(int row, int col) {
  const auto* self = static_cast<const FlexGridModel*>(this);
  return const_cast<CellPictureEntry*>(self->PictureEntry(row, col));
}

const CellPictureEntry* FlexGridModel::PictureEntry(int row, int col) const {
  if (row < 0 || row >= Rows()) return nullptr;
  // A linear scan; CurrentPictureEntry adds an entry only when none exists, so each column has at
  // most one.
  for (const auto& entry : rows_[static_cast<std::size_t>(row)]->pictures) {
    if (entry.col == col) return &entry;
  }
  return nullptr;
}

// ---- Rows -------------------------------------------------------------------------

void FlexGridModel::AddItem(std::string text) {
  // Moves neither the selection nor the remembered sort; with no columns the text is dropped.
  auto row = RowAtEnd();
  if (cols_ > 0) row->cells[0] = std::move(text);
  rows_.push_back(std::move(row));
  Changed();
}

void FlexGridModel::RemoveItem(int row) {
  if (row < fixedRows_ || row >= Rows()) return;
  rows_.erase(rows_.begin() + row);
  Changed();
  // The selection follows only after change listeners have run, as in the other row operations.
  FollowRowRemoved(row);
}

// Row and RowSel below the removed `row` move up with their rows.
void FlexGridModel::FollowRowRemoved(int row) {
  // Removing row 3 moves row_ 5 to 4; row_ 3 stays at 3, and SetSelection clamps it if that was
  // the last row.
  const auto follow = [row](int r) { return r > row ? r - 1 : r; };
  SetSelection(follow(row_), col_, follow(rowSel_), colSel_);
}

std::int64_t FlexGridModel::RowData(int row) const {
  if (row < 0 || row >= Rows()) return 0;
  return rows_[static_cast<std::size_t>(row)]->data;
}

void FlexGridModel::SetRowData(int row, std::int64_t value) {
  if (row < 0 || row >= Rows()) return;
  // Writing row data raises no listener.
  rows_[static_cast<std::size_t>(row)]->data = value;
}

// ---- Hidden rows ------------------------------------------------------------------

int FlexGridModel::FilterRows(const RowTest& keep) {
  filter_.Filter(rows_, keep);
  Changed();
  ClampSelection();
  // Fixed rows are never hidden, so the difference is the count of shown non-fixed rows.
  return Rows() - fixedRows_;
}

void FlexGridModel::ShowAllRows() {
  FilterRows([](const std::vector<std::string>&, std::int64_t) { return true; });
}

void FlexGridModel::ForEachRow(
    const std::function<void(const std::vector<std::string>& cells, std::int64_t rowData,
                             bool shown)>& visit) const {
  filter_.ForEach(rows_,
                  [&](const RowRecord& row, bool shown) { visit(row.cells, row.data, shown); });
}

void FlexGridModel::HideRow(int row) {
  if (row < fixedRows_ || row >= Rows()) return;
  // filter_ takes the row out of rows_ and keeps its ordinal, so ShowAllRows can put it back in
  // its full-order place.
  filter_.Hide(rows_, static_cast<std::size_t>(row));
  Changed();
  FollowRowRemoved(row);
}

void FlexGridModel::DiscardHiddenRows() {
  // The sort is forgotten even when nothing is hidden; Changed is raised only when rows were
  // actually dropped.
  lastSort_.reset();
  if (filter_.Count() == 0) return;
  filter_.Discard();
  Changed();
}

// ---- Listeners --------------------------------------------------------------------

ListenerConnection::ListenerConnection(ListenerConnection&& other) noexcept
    : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}

// Drops this object's own registration before taking over the other's. The other is left with an
// empty list and id 0, so its destructor removes nothing.
ListenerConnection& ListenerConnection::operator=(ListenerConnection&& other) noexcept {
  if (this == &other) return *this;
  Disconnect();
  list_ = std::move(other.list_);
  id_ = std::exchange(other.id_, 0);
  return *this;
}

void ListenerConnection::Disconnect() {
  // Once the model, and with it the list, is gone, lock yields null and there is nothing to
  // remove.
  if (const auto list = list_.lock()) list->Remove(id_);
  list_.reset();
  id_ = 0;
}

ListenerConnection FlexGridModel::AddSelChangeListener(std::function<void()> listener) {
  return {selChange_, selChange_->Add(std::move(listener))};
}

ListenerConnection FlexGridModel::AddChangeListener(std::function<void()> listener) {
  return {changed_, changed_->Add(std::move(listener))};
}

void FlexGridModel::SetSelChangeListener(std::function<void()> listener) {
  // The old slot listener is removed first; an empty function leaves the slot empty.
  selChangeSlot_.Disconnect();
  if (listener) selChangeSlot_ = AddSelChangeListener(std::move(listener));
}

void FlexGridModel::SetChangeListener(std::function<void()> listener) {
  changedSlot_.Disconnect();
  if (listener) changedSlot_ = AddChangeListener(std::move(listener));
}

void FlexGridModel::Changed() { changed_->Notify(); }

}  // namespace sorvane::grid
