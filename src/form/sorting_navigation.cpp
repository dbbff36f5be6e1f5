// Sorting by the current column with its header marker, Select All, and the
// five navigation buttons.
#include <string>

#include "form/sorvane_form.h"

namespace sorvane::form {

namespace {

// `header` with its last character (the sort marker) replaced by `marker`.
// Header texts always end in a marker; an empty one just gets the marker.
std::string WithMarker(std::string header, char marker) {
  if (!header.empty()) header.pop_back();
  header.push_back(marker);
  return header;
}

}  // namespace

void SorvaneForm::MnuPOPHSortX_Click() {
  const std::string& header = MSFlexGrid1.TextMatrix(0, MSFlexGrid1.Col());
  if (!header.empty() && header.back() == '+') {
    MnuPOPHSortD_Click();
    return;
  }
  MnuPOPHSortA_Click();
}

void SorvaneForm::MnuPOPHSortA_Click() {
  auto& grid = MSFlexGrid1;
  grid.Sort(grid::kSortGenericAscending);
  ClearSortMarks();
  const int c = grid.Col();
  grid.SetTextMatrix(0, c, WithMarker(grid.TextMatrix(0, c), '+'));
}

void SorvaneForm::MnuPOPHSortD_Click() {
  auto& grid = MSFlexGrid1;
  grid.Sort(grid::kSortGenericDescending);
  ClearSortMarks();
  const int c = grid.Col();
  grid.SetTextMatrix(0, c, WithMarker(grid.TextMatrix(0, c), '-'));
}

void SorvaneForm::ClearSortMarks() {
  auto& grid = MSFlexGrid1;
  for (int i = 0; i < grid.Cols(); ++i) {
    grid.SetTextMatrix(0, i, WithMarker(grid.TextMatrix(0, i), ' '));
  }
}

void SorvaneForm::MnuPOPBSelectAll_Click() {
  auto& grid = MSFlexGrid1;
  grid.SetRow(grid.FixedRows());
  grid.SetCol(grid.FixedCols());
  grid.SetRowSel(grid.Rows() - 1);
  grid.SetColSel(grid.Cols() - 1);
  MSFlexGrid1_SelChange();
}

// Each button is one step and leaves exactly the new current cell selected.
// UP and LT stop at the first data row / column; HO goes to the fixed corner.

void SorvaneForm::cmd_UP_Click() {
  auto& grid = MSFlexGrid1;
  if (grid.Row() <= grid.FixedRows()) return;
  grid.SetRow(grid.Row() - 1);
  grid.SetRowSel(grid.Row());
}

void SorvaneForm::cmd_DN_Click() {
  auto& grid = MSFlexGrid1;
  if (grid.Row() >= grid.Rows() - 1) return;
  grid.SetRow(grid.Row() + 1);
  grid.SetRowSel(grid.Row());
}

void SorvaneForm::cmd_LT_Click() {
  auto& grid = MSFlexGrid1;
  if (grid.Col() <= grid.FixedCols()) return;
  grid.SetCol(grid.Col() - 1);
  grid.SetColSel(grid.Col());
}

void SorvaneForm::cmd_RT_Click() {
  auto& grid = MSFlexGrid1;
  if (grid.Col() >= grid.Cols() - 1) return;
  grid.SetCol(grid.Col() + 1);
  grid.SetColSel(grid.Col());
}

void SorvaneForm::cmd_HO_Click() {
  MSFlexGrid1.SetRow(0);
  MSFlexGrid1.SetCol(0);
}

}  // namespace sorvane::form
