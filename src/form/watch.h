// The live grid ("Watch", F9): the form's state while it watches the queue
// folder, and the comparison of a fresh listing with the grid's rows.
// The handlers themselves are SorvaneForm's (watch.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "form/job_store.h"
#include "form/queue_grid.h"
#include "grid/flex_grid_model.h"
#include "platform/folder_watch.h"
#include "platform/listing.h"

namespace sorvane::form {

// One folder the grid lists, as the watch follows it.
struct WatchedFolder {
  ServerFolder where;
  std::unique_ptr<platform::FolderWatch> watch;
  // The last listing failed: the next tick lists whatever the watch says.
  bool listAgain = false;
};

struct WatchState {
  bool on = false;
  // A watch of every folder the grid lists (one, or every server's under
  // "All"), made when the first tick finds none or the folders changed.
  std::vector<WatchedFolder> folders;
};

// What a listing says of the grid's jobs: the names listed that no row's
// job holds, and the rows (shown or hidden) whose job is no longer listed.
struct WatchDelta {
  std::vector<const platform::DirEntry*> arrived;  // in listing order
  std::unordered_set<JobStore::Id> left;           // the rows' job ids
  std::int64_t highestNumber = 0;                  // the largest N° of a row
};

// A new job's row, as the scan writes it: its cells and its job's id.
struct WatchRow {
  std::vector<std::string> cells;
  JobStore::Id data = JobStore::kNoJob;
};

// Compares `listed` with the jobs (in `jobs`) of every row of `grid`,
// hidden ones too. Folders listed as such are no jobs; rows of no job (the
// placeholder) hold none. O(rows + entries).
// With `folder` set, only the rows whose job is in that folder (its Path
// the folder, "\" and a name) count: the listing is that folder's.
WatchDelta CompareWithGrid(const grid::FlexGridModel& grid, const JobStore& jobs,
                           const std::vector<platform::DirEntry>& listed,
                           std::string_view folder = {});

}  // namespace sorvane::form
