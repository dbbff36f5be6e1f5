// The grid's selection kept by job name across a change of the rows shown
// (a find narrowing or widening the grid, the watch adding and removing
// rows), so that it lands on the same jobs and never on others.
#pragma once

#include <string>
#include <vector>

#include "grid/flex_grid_model.h"

namespace sorvane::form {

struct KeptSelection {
  std::vector<std::string> jobs;  // file names (column kFileName) of the
                                  // selected data rows, top to bottom
  std::string current;            // file name of the current row; "" when
                                  // it is not a data row
  int col = 0, colSel = 0;        // the selection's columns
  bool any = false;               // the selection held a data row
};

// The selection of `grid` as the commands see it (grid::CommandSelection):
// the names of its data rows and of the current row, and its columns.
// Rows of no name (the scan's placeholder) are left out. O(selected rows).
KeptSelection KeepSelection(const grid::FlexGridModel& grid);

// Selects again in `grid`, with the kept columns:
//  - when the kept jobs still shown form one contiguous run of rows, that
//    run, with the current cell on the kept current job when it is at an
//    end of the run (else on the run's top);
//  - otherwise the kept current job's row alone when it is shown: never
//    rows in between that were not selected, so that a later Delete cannot
//    reach a job the user did not select;
//  - otherwise the first data row, collapsed.
// Returns true when every kept job still shown is selected (also when none
// is shown), false when some had to be left out. O(rows), one hash lookup
// per row.
bool RestoreSelection(grid::FlexGridModel& grid, const KeptSelection& kept);

}  // namespace sorvane::form
