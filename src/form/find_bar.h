// The find bar's state and the rules it applies to the queue grid: which
// rows a find shows, the note beside the field. The handlers live in
// find_bar.cpp (SorvaneForm::MnuPOPBFind_Click, txt_Find_Change,
// FindBar_Close, ReapplyFind).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "batch/find_query.h"
#include "form/job_store.h"
#include "grid/flex_grid_model.h"

namespace sorvane::form {

struct FindState {
  bool opened = false;
  std::string text;                        // txt_Find's text, as last changed
  std::optional<batch::FindQuery> query;   // the find the grid shows; nullopt
                                           // while every row is shown
  int shown = 0;                           // rows shown by it
  int total = 0;                           // rows shown and hidden
};

// Shows exactly the rows of `grid` whose job in `jobs` `query` keeps at
// `now` (its texts decoded once, when it was kept), in their full order,
// with the selection kept by job name (keep_selection.h). The placeholder
// row stays; a row of no job is found by no query. With `onlyShown`, rows
// hidden now stay hidden untested: right when `query` narrows the find
// that hid them. Returns the rows shown.
int ApplyFind(grid::FlexGridModel& grid, const JobStore& jobs, const batch::FindQuery& query,
              std::int64_t now, bool onlyShown);

// Shows every row again, with the selection kept by job name.
void ShowAllJobs(grid::FlexGridModel& grid);

// The note beside the field: "N of M" with the counters' digit groups
// ("12 345 of 100 000").
std::string FindCountNote(int shown, int total);
// The note for a text that cannot be used: "at C: why".
std::string FindErrorNote(const batch::FindParse& parse);

}  // namespace sorvane::form
