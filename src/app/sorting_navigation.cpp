// Sorting by the current column with its header marker, Select All, and the
// five navigation buttons.
#include "app/frm_sorvane.h"

#include <string>

namespace {

// `header` with its last character (the sort marker) replaced by `marker`.
// Header texts always end in a marker; an empty one just gets the marker.
std::string WithMarker(std::string header, char marker) {
  if (!header.empty()) header.pop_back();
  header.push_back(marker);
  return header;
}

}  // namespace

void frm_Sorvane::MnuPOPHSortX_Click() {
  const std::string& header = Grid().TextMatrix(0, Grid().Col());
  if (!header.empty() && header.back() == '+') {
    MnuPOPHSortD_Click();
    return;
  }
  MnuPOPHSortA_Click();
}

void frm_Sorvane::MnuPOPHSortA_Click() {
  auto& grid = Grid();
  grid.Sort(sorvane::grid::kSortGenericAscending);
  ClearSortMarks();
  const int c = grid.Col();
  grid.SetTextMatrix(0, c, WithMarker(grid.TextMatrix(0, c), '+'));
}

void frm_Sorvane::MnuPOPHSortD_Click() {
  auto& grid = Grid();
  grid.Sort(sorvane::grid::kSortGenericDescending);
  ClearSortMarks();
  const int c = grid.Col();
  grid.SetTextMatrix(0, c, WithMarker(grid.TextMatrix(0, c), '-'));
}

void frm_Sorvane::ClearSortMarks() {
  auto& grid = Grid();
  for (int i = 0; i < grid.Cols(); ++i) {
    grid.SetTextMatrix(0, i, WithMarker(grid.TextMatrix(0, i), ' '));
  }
}

void frm_Sorvane::MnuPOPBSelectAll_Click() {
  auto& grid = Grid();
  grid.SetRow(grid.FixedRows());
  grid.SetCol(grid.FixedCols());
  grid.SetRowSel(grid.Rows() - 1);
  grid.SetColSel(grid.Cols() - 1);
  MSFlexGrid1_SelChange();
}

// Each button is one step and leaves exactly the new current cell selected.
// UP and LT stop at the first data row / column; HO goes to the fixed corner.

void frm_Sorvane::cmd_UP_Click() {
  auto& grid = Grid();
  if (grid.Row() <= grid.FixedRows()) return;
  grid.SetRow(grid.Row() - 1);
  grid.SetRowSel(grid.Row());
}

void frm_Sorvane::cmd_DN_Click() {
  auto& grid = Grid();
  if (grid.Row() >= grid.Rows() - 1) return;
  grid.SetRow(grid.Row() + 1);
  grid.SetRowSel(grid.Row());
}

void frm_Sorvane::cmd_LT_Click() {
  auto& grid = Grid();
  if (grid.Col() <= grid.FixedCols()) return;
  grid.SetCol(grid.Col() - 1);
  grid.SetColSel(grid.Col());
}

void frm_Sorvane::cmd_RT_Click() {
  auto& grid = Grid();
  if (grid.Col() >= grid.Cols() - 1) return;
  grid.SetCol(grid.Col() + 1);
  grid.SetColSel(grid.Col());
}

void frm_Sorvane::cmd_HO_Click() {
  auto& grid = Grid();
  grid.SetRow(0);
  grid.SetCol(0);
}
