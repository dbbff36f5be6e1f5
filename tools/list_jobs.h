// sorvane-list's listings of one queue folder's selected jobs: the grid,
// records (--format), names (--names), their number (--count) or the
// summary (--summary).
#pragma once

#include <vector>

#include "batch/remailer_roots.h"
#include "tools/list_options.h"
#include "tools/list_run.h"

namespace sorvane::tools::list {

// Scans o.folder once and writes the listing of o.mode (kList, kNames,
// kCount or kSummary) to run.out; the exit status as EndListing gives it,
// a listing being incomplete when a data file was not read, a name was left
// out, or the recycle folder of the summary could not be listed.
// With --sort or --limit the jobs are kept, put in order and cut before
// they are written.
int ListJobs(const Options& o, const ScanRun& run);

// --servers: the listing of o.mode over the queue folders of `roots` (not
// empty), scanned at the same time; with --count the sum, with --summary
// one TOTAL over all, then each server's rows; else as ListJobs, each job
// with its host. A folder not listed is named on stderr, the others
// listed, and the exit status 1.
int ListServerJobs(const Options& o, const ScanRun& run,
                   const std::vector<batch::RemailerRoot>& roots);

}  // namespace sorvane::tools::list
