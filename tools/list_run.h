// What the parts of one sorvane-list run share: the scan of a folder behind
// the selection, and the exit status once the output is written.
#pragma once

#include <cstdint>
#include <string>

#include "batch/job_filter.h"
#include "scan/queue_scan.h"
#include "tools/stop_signals.h"
#include "tools/tool_output.h"

namespace sorvane::tools::list {

// One run's selection, the time ages are measured to, the output the
// progress line keeps clear of, and the signals that stop it.
struct ScanRun {
  const batch::JobFilter& filter;
  std::int64_t now;
  Output& out;
  Progress& progress;
  const StopSignals& signals;
};

// Scans `folder` with `output` behind the selection; the listing's
// outcome. `unread` is set to the data files that could not be read.
scan::ScanOutcome Scan(const ScanRun& run, const std::string& folder, scan::ScanSink& output,
                       std::int64_t& unread);

// How a listing ended, for its exit status.
struct ListingEnd {
  bool listed = true;          // false: `folder` could not be listed
  std::string folder;          // the folder named when not listed (Windows form)
  bool complete = true;        // every file it was to show is in the output
};

// Ends the output and answers with the exit status, in this order: the
// closed pipe's status (quietly: a reader that has read enough, `| head`),
// 1 for another write error (named on stderr), the status of a signal
// taken (the rows so far are out), 1 for a folder not listed (named on
// stderr), 1 when not complete, else 0.
int EndListing(Output& out, const StopSignals& signals, const ListingEnd& end);

}  // namespace sorvane::tools::list
