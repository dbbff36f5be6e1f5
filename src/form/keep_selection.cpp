/*
 * Saves the selection as file names before the rows change, then finds those names again by
 * scanning every data row, since row numbers do not survive the change. KeepSelection is called
 * before the change and RestoreSelection after it, and the kept columns are put back as they were.
 */
#include "form/keep_selection.h"

#include <string_view>
#include <unordered_set>

#include "grid/selection.h"
#include "scan/queue_rows.h"

namespace sorvane::form {
namespace {

using scan::QueueCol;

// An empty name marks the scan's placeholder row, which both functions skip.
const std::string& NameOf(const grid::FlexGridModel& grid, int row) {
  return grid.TextMatrix(row, QueueCol::kFileName);
}

bool IsDataRow(const grid::FlexGridModel& grid, int row) {
  return row >= grid.FixedRows() && row < grid.Rows();
}

// Row, Col, RowSel, ColSel in that order: `row` becomes the current row.
void Select(grid::FlexGridModel& grid, int row, int rowSel, const KeptSelection& kept) {
  grid.SetRow(row);
  grid.SetCol(kept.col);
  grid.SetRowSel(rowSel);
  grid.SetColSel(kept.colSel);
}

}  // namespace

KeptSelection KeepSelection(const grid::FlexGridModel& grid) {
  KeptSelection kept;
  kept.col = grid.Col();
  kept.colSel = grid.ColSel();
  if (IsDataRow(grid, grid.Row())) kept.current = NameOf(grid, grid.Row());
  const grid::SelectionRect s = grid::CommandSelection(grid);
  // The bound on Rows() stops a selection whose bottom lies past the last row.
  for (int r = s.top; r <= s.bottom && r < grid.Rows(); ++r) {
    const std::string& name = NameOf(grid, r);
    if (name.empty()) continue;
    kept.jobs.push_back(name);
  }
  kept.any = !kept.jobs.empty();
  return kept;
}

bool RestoreSelection(grid::FlexGridModel& grid, const KeptSelection& kept) {
  std::unordered_set<std::string_view> names(kept.jobs.begin(), kept.jobs.end());
  int first = -1, last = -1, shown = 0, currentRow = -1;
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
    const std::string& name = NameOf(grid, r);
    if (name.empty()) continue;
    // Only the first row that carries the current name becomes the current row.
    if (!kept.current.empty() && currentRow < 0 && name == kept.current) currentRow = r;
    if (!names.contains(name)) continue;
    if (first < 0) first = r;
    last = r;
    ++shown;
  }
  // Matches at rows 3, 4 and 5 give 5 - 3 + 1 = 3, which equals shown, so the run is selected.
  // Matches at 3 and 5 give 3, not 2, so the code falls to the branches below.
  if (shown > 0 && last - first + 1 == shown) {
    // Setting Row to last and RowSel to first puts the current cell at the bottom of the same run.
    if (currentRow == last) Select(grid, last, first, kept);
    else Select(grid, first, last, kept);
    return true;
  }
  if (currentRow >= 0) {
    Select(grid, currentRow, currentRow, kept);
    // Here shown is either 0 or at least 2 rows not in one run, so true means that no kept job was
    // shown.
    return shown <= 1;
  }
  Select(grid, grid.FixedRows(), grid.FixedRows(), kept);
  return shown == 0;
}

}  // namespace sorvane::form
