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

#include "grid/flex_grid_model.h"
#include "platform/folder_watch.h"
#include "platform/listing.h"

namespace sorvane::form {

struct WatchState {
  bool on = false;
  // The watch of `folder`, made when the first tick finds it missing or
  // the queue folder changed since.
  std::unique_ptr<platform::FolderWatch> watch;
  std::string folder;
  // The last listing failed: the next tick lists whatever the watch says.
  bool listAgain = false;
};

// What a listing says of the grid's jobs: the names listed that no row
// holds, and the rows (shown or hidden, by file name) whose job is no longer
// listed.
struct WatchDelta {
  std::vector<const platform::DirEntry*> arrived;  // in listing order
  std::unordered_set<std::string> left;            // file names
  std::int64_t highestNumber = 0;                  // the largest N° of a row
};

// A new job's row, as the scan writes it: its cells and its row data.
struct WatchRow {
  std::vector<std::string> cells;
  std::int64_t data = 0;
};

// Compares `listed` with every row of `grid` (hidden ones too). Folders
// listed as such are no jobs. O(rows + entries).
WatchDelta CompareWithGrid(const grid::FlexGridModel& grid,
                           const std::vector<platform::DirEntry>& listed);

}  // namespace sorvane::form
