/*
 * Runs one folder scan for sorvane-list and maps how a listing ended to its exit status. In Scan,
 * ToolSink wraps the selecting sink, which wraps the caller's `output`, so a job reaches `output`
 * only after ToolSink has handled it and the filter, measured at `run.now`, has taken it.
 */
#include "tools/list_run.h"

#include <cstdio>
#include <cstring>

#include "platform/file_services.h"
#include "batch/job_listing.h"
#include "scan/scan_readers.h"
#include "tools/list_usage.h"

namespace sorvane::tools::list {

scan::ScanOutcome Scan(const ScanRun& run, const std::string& folder, scan::ScanSink& output,
                       std::int64_t& unread) {
  batch::SelectingSink selecting(run.filter, run.now, output);
  ToolSink sink(selecting, run.out, run.progress, run.signals, kProgram);
  const scan::ScanOutcome outcome = scan::ScanQueueFolder(
      folder, sink, platform::RealFileServices(), scan::ScanReaderPlan());
  run.progress.Clear();
  unread = sink.Unread();
  return outcome;
}

int EndListing(Output& out, const StopSignals& signals, const ListingEnd& end) {
  // Finish is called before anything else is judged, so the rows already given are written out
  // before any status is chosen.
  if (!out.Finish()) {
    if (out.PipeClosed()) return kPipeClosedStatus;
    std::fprintf(stderr, "%s: writing the listing: %s\n", kProgram, std::strerror(out.Error()));
    return 1;
  }
  if (const int status = signals.ExitStatus(); status != 0) return status;
  if (!end.listed) {
    ReportUnlistedFolder(kProgram, end.folder);
    return 1;
  }
  return end.complete ? 0 : 1;
}

}  // namespace sorvane::tools::list
