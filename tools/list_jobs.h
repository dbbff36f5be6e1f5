// sorvane-list's listings of one queue folder's selected jobs: the grid,
// records (--format), names (--names), their number (--count) or the
// summary (--summary).
#pragma once

#include "tools/list_options.h"
#include "tools/list_run.h"

namespace sorvane::tools::list {

// Scans o.folder once and writes the listing of o.mode (kList, kNames,
// kCount or kSummary) to run.out; the exit status as EndListing gives it,
// a listing being incomplete when a data file was not read, a name was left
// out, or the recycle folder of the summary could not be listed.
int ListJobs(const Options& o, const ScanRun& run);

}  // namespace sorvane::tools::list
