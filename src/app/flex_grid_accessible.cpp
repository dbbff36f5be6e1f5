// The grid as an accessible table (flex_grid_accessible.h). Rows and columns
// of the table interface count data rows and non-fixed columns; children
// and the cells' own coordinates are the model's, fixed cells included.
#include "app/flex_grid_accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "app/flex_grid_widget.h"
#include "form/accessible_name.h"
#include "grid/selection.h"

namespace sorvane::app {

namespace {

namespace grid = sorvane::grid;

// The selected data cells: the commands' selection (a lone current cell
// counts, as the commands act on its row) within the non-fixed columns.
grid::SelectionRect SelectedData(const grid::FlexGridModel& model) {
  grid::SelectionRect r = grid::CommandSelection(model);
  r.left = std::max(r.left, model.FixedCols());
  r.bottom = std::min(r.bottom, model.Rows() - 1);
  r.right = std::min(r.right, model.Cols() - 1);
  if (r.left > r.right) r.bottom = r.top - 1;  // no data column: nothing selected
  return r;
}

bool Contains(const grid::SelectionRect& r, int row, int col) {
  return row >= r.top && row <= r.bottom && col >= r.left && col <= r.right;
}

// Rows from the top one shown that Seen takes in: more than a screen holds.
constexpr int kRowsSeen = 200;

std::size_t Mix(std::size_t hash, std::size_t value) {
  return hash ^ (value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
}

// What a reader of the table sees, as one number: the shape, the header
// row and the rows from the top one shown. A change out of sight with the
// same shape goes untold; the cells answer from the model all the same.
std::size_t Seen(const FlexGridWidget& grid) {
  const grid::FlexGridModel& m = grid.model();
  std::size_t hash = 0;
  for (const int n : {m.Rows(), m.Cols(), m.FixedRows(), m.FixedCols()})
    hash = Mix(hash, static_cast<std::size_t>(n));
  const auto take = [&](int first, int last) {
    for (int r = first; r <= last; ++r)
      for (int c = 0; c < m.Cols(); ++c)
        hash = Mix(hash, std::hash<std::string>{}(m.TextMatrix(r, c)));
  };
  take(0, m.FixedRows() - 1);
  const int top = m.FixedRows() + grid.verticalScrollBar()->value();
  take(top, std::min(m.Rows() - 1, top + kRowsSeen - 1));
  return hash;
}

class FlexGridAccessible;

// Grids whose table interface exists now; the interface enters and leaves
// itself. Never destroyed: Qt's cache deletes interfaces at exit.
QHash<const FlexGridWidget*, FlexGridAccessible*>& LiveTables() {
  static auto* tables = new QHash<const FlexGridWidget*, FlexGridAccessible*>;
  return *tables;
}

// One cell, at model coordinates; its text, state and place are read from
// the widget and its model whenever asked.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  GridCell(FlexGridWidget* grid, int row, int col) : grid_(grid), row_(row), col_(col) {}

  int Row() const { return row_; }
  int Col() const { return col_; }
  const FlexGridWidget* Grid() const { return grid_.data(); }

  bool isValid() const override {
    return grid_ != nullptr && row_ < grid_->model().Rows() && col_ < grid_->model().Cols();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return grid_ != nullptr ? grid_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return grid_ != nullptr ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return {};
    return DecodeCellText(grid_->model().TextMatrix(row_, col_));
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = grid_->CellRect(row_, col_);
    return QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }

  QAccessible::Role role() const override {
    const grid::FlexGridModel* m = isValid() ? &grid_->model() : nullptr;
    if (m == nullptr || IsData()) return QAccessible::Cell;
    return row_ < m->FixedRows() ? QAccessible::ColumnHeader : QAccessible::RowHeader;
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    if (!grid_->viewport()->rect().intersects(grid_->CellRect(row_, col_))) s.offscreen = true;
    if (!IsData()) return s;
    const grid::FlexGridModel& m = grid_->model();
    s.selectable = true;
    s.focusable = true;
    s.selected = Contains(SelectedData(m), row_, col_);
    if (row_ == m.Row() && col_ == m.Col()) {
      s.active = true;
      s.focused = grid_->hasFocus();
    }
    return s;
  }

  // Header cells are no table cells: they are reached through the cells.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface && isValid() && IsData())
      return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  bool isSelected() const override { return isValid() && state().selected; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override { return isValid() ? col_ - grid_->model().FixedCols() : -1; }
  int rowIndex() const override { return isValid() ? row_ - grid_->model().FixedRows() : -1; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  bool IsData() const {
    return row_ >= grid_->model().FixedRows() && col_ >= grid_->model().FixedCols();
  }
  FlexGridAccessible* Table() const;

  QPointer<FlexGridWidget> grid_;
  int row_, col_;
};

class FlexGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit FlexGridAccessible(FlexGridWidget* grid)
      : QAccessibleWidget(grid, QAccessible::Table), grid_(grid) {
    LiveTables().insert(grid, this);
  }
  ~FlexGridAccessible() override {
    LiveTables().remove(grid_);
    DropCells();
  }

  // The cell at model coordinates, made and cached on first use; null
  // outside the model.
  QAccessibleInterface* Cell(int row, int col) const {
    const grid::FlexGridModel& m = grid_->model();
    if (row < 0 || col < 0 || row >= m.Rows() || col >= m.Cols()) return nullptr;
    const quint64 key = (static_cast<quint64>(row) << 32) | static_cast<quint32>(col);
    if (const auto found = cells_.constFind(key); found != cells_.constEnd()) {
      if (QAccessibleInterface* known = QAccessible::accessibleInterface(*found)) return known;
    }
    MakeRoom(1);
    auto* cell = new GridCell(grid_, row, col);
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }

  // Forgets every cached cell; Qt deletes them.
  void DropCells() const {
    const QHash<quint64, QAccessible::Id> cells = std::exchange(cells_, {});
    for (const QAccessible::Id id : cells) QAccessible::deleteAccessibleInterface(id);
  }

  int CachedCells() const { return static_cast<int>(cells_.size()); }

  // ---- QAccessibleInterface ----
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return QAccessibleWidget::text(t);
    const QString name = widget()->accessibleName();
    return name.isEmpty() ? QString::fromLatin1(form::kGridAccessibleName) : name;
  }
  // The cells row by row, fixed ones included; the scroll bars are left out
  // as the table's own parts.
  int childCount() const override {
    const grid::FlexGridModel& m = grid_->model();
    return m.Rows() * m.Cols();
  }
  QAccessibleInterface* child(int index) const override {
    const int cols = grid_->model().Cols();
    if (index < 0 || cols <= 0) return nullptr;
    return Cell(index / cols, index % cols);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* cell = dynamic_cast<const GridCell*>(child);
    if (cell == nullptr || cell->Grid() != grid_ || !cell->isValid()) return -1;
    return cell->Row() * grid_->model().Cols() + cell->Col();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = grid_->viewport()->mapFromGlobal(QPoint(x, y));
    const grid::Cell cell = grid_->CellAt(at);
    return cell.IsNone() ? nullptr : Cell(cell.row, cell.col);
  }
  QAccessibleInterface* focusChild() const override {
    const grid::FlexGridModel& m = grid_->model();
    if (!grid_->hasFocus() || m.Row() < m.FixedRows()) return nullptr;
    return Cell(m.Row(), m.Col());
  }

  // ---- QAccessibleTableInterface: data rows and columns ----
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
    return Cell(row + FixedRows(), column + FixedCols());
  }
  int rowCount() const override { return std::max(0, grid_->model().Rows() - FixedRows()); }
  int columnCount() const override { return std::max(0, grid_->model().Cols() - FixedCols()); }
  QString columnDescription(int column) const override {
    if (FixedRows() == 0 || column < 0 || column >= columnCount()) return {};
    return DecodeCellText(grid_->model().TextMatrix(FixedRows() - 1, column + FixedCols()));
  }
  QString rowDescription(int row) const override {
    if (FixedCols() == 0 || row < 0 || row >= rowCount()) return {};
    return DecodeCellText(grid_->model().TextMatrix(row + FixedRows(), FixedCols() - 1));
  }

  int selectedCellCount() const override {
    const grid::SelectionRect r = Selected();
    return r.Empty() ? 0 : (r.bottom - r.top + 1) * (r.right - r.left + 1);
  }
  // At most kMaxCachedGridCells of them, top row first: a selection of a
  // whole large queue would otherwise make an object per cell.
  QList<QAccessibleInterface*> selectedCells() const override {
    const grid::SelectionRect r = Selected();
    QList<QAccessibleInterface*> cells;
    if (r.Empty()) return cells;
    const int count = std::min(selectedCellCount(), kMaxCachedGridCells);
    MakeRoom(count);
    for (int row = r.top; row <= r.bottom && cells.size() < count; ++row) {
      for (int col = r.left; col <= r.right && cells.size() < count; ++col)
        cells.append(Cell(row, col));
    }
    return cells;
  }
  // A row counts as selected when the commands act on it.
  int selectedRowCount() const override {
    const grid::SelectionRect r = Selected();
    return r.Empty() ? 0 : r.bottom - r.top + 1;
  }
  QList<int> selectedRows() const override {
    const grid::SelectionRect r = Selected();
    QList<int> rows;
    for (int row = r.top; row <= r.bottom; ++row) rows.append(row - FixedRows());
    return rows;
  }
  bool isRowSelected(int row) const override {
    const grid::SelectionRect r = Selected();
    return row >= 0 && row + FixedRows() >= r.top && row + FixedRows() <= r.bottom;
  }
  // A column counts as selected when every data row is.
  int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
  QList<int> selectedColumns() const override {
    const grid::SelectionRect r = Selected();
    QList<int> cols;
    if (r.Empty() || r.top != FixedRows() || r.bottom != grid_->model().Rows() - 1) return cols;
    for (int col = r.left; col <= r.right; ++col) cols.append(col - FixedCols());
    return cols;
  }
  bool isColumnSelected(int column) const override {
    return selectedColumns().contains(column);
  }
  // The grid holds one selection: selecting a row makes it the selection,
  // the current cell at its first data column, as a click on it would.
  bool selectRow(int row) override {
    if (row < 0 || row >= rowCount() || columnCount() == 0) return false;
    const int at = row + FixedRows();
    grid::RestoreSelection(grid_->model(), {at, at, FixedCols(), grid_->model().Cols() - 1});
    return true;
  }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override { DropCells(); }

 private:
  int FixedRows() const { return grid_->model().FixedRows(); }
  int FixedCols() const { return grid_->model().FixedCols(); }
  grid::SelectionRect Selected() const { return SelectedData(grid_->model()); }

  // Empties the cache when `more` cells would pass its bound; cells handed
  // out before then answer until Qt deletes them, never after.
  void MakeRoom(int more) const {
    if (cells_.size() + more > kMaxCachedGridCells) DropCells();
  }

  FlexGridWidget* grid_;
  mutable QHash<quint64, QAccessible::Id> cells_;
};

FlexGridAccessible* GridCell::Table() const {
  return grid_ != nullptr ? LiveTables().value(grid_.data()) : nullptr;
}

QList<QAccessibleInterface*> GridCell::columnHeaderCells() const {
  FlexGridAccessible* table = isValid() ? Table() : nullptr;
  if (table == nullptr || grid_->model().FixedRows() == 0) return {};
  return {table->Cell(grid_->model().FixedRows() - 1, col_)};
}

QList<QAccessibleInterface*> GridCell::rowHeaderCells() const {
  FlexGridAccessible* table = isValid() ? Table() : nullptr;
  if (table == nullptr || grid_->model().FixedCols() == 0) return {};
  return {table->Cell(row_, grid_->model().FixedCols() - 1)};
}

}  // namespace

QAccessibleInterface* FlexGridAccessibleFactory(const QString&, QObject* object) {
  auto* grid = qobject_cast<FlexGridWidget*>(object);
  return grid != nullptr ? new FlexGridAccessible(grid) : nullptr;
}

int CachedGridCells(const FlexGridWidget* grid) {
  const FlexGridAccessible* table = LiveTables().value(grid);
  return table != nullptr ? table->CachedCells() : 0;
}

void GridAccessibleEvents::Send(FlexGridWidget* grid) {
  const bool reset = std::exchange(reset_, false);
  const bool selection = std::exchange(selection_, false);
  if (!reset && !selection) return;
  FlexGridAccessible* table = LiveTables().value(grid);
  if (table == nullptr && !QAccessible::isActive()) return;
  const std::size_t seen = reset ? Seen(*grid) : seen_;
  if (seen != std::exchange(seen_, seen)) {
    // Dropped here too: Qt hands the reset to the table only while a
    // client is active, and rows may have gone.
    if (table != nullptr) table->DropCells();
    QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
  }
  if (!selection) return;
  QAccessibleEvent changed(grid, QAccessible::SelectionWithin);
  QAccessible::updateAccessibility(&changed);
  const grid::FlexGridModel& m = grid->model();
  if (!grid->hasFocus() || m.Row() < m.FixedRows()) return;
  QAccessibleEvent focus(grid, QAccessible::Focus);
  focus.setChild(m.Row() * m.Cols() + m.Col());
  QAccessible::updateAccessibility(&focus);
}

}  // namespace sorvane::app
