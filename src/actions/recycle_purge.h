// Emptying the recycle folder (sorvane-queue purge-recycle) and measuring
// it (sorvane-list --summary): the run folders a recycle made
// (RECYCLE\YYYY-MM-DD\RUN, queue::RecycleRunFolder), walked alike by both.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/file_services.h"
#include "queue/job_ops.h"
#include "queue/job_recycle.h"

namespace sorvane::actions {

struct PurgeLine {
  std::string path;     // a file, or a folder removed once empty
  std::string outcome;  // "deleted" (a dry run: "would delete"), "failed: REASON"
};

// Deletes what purge-recycle removes: every file directly inside a run
// folder (RECYCLE\YYYY-MM-DD\RUN, names as RecycleRunFolder makes them)
// whose run time is before `cutoff` (seconds since 1970-01-01 UTC), then
// that run folder and its date folder once empty. Anything else under
// RECYCLE (other names, folders inside a run folder) is left alone.
// `report` is called once per file or folder, after it was handled.
// False, with `why`, when RECYCLE cannot be listed; nothing is touched
// then. kDryRun deletes nothing.
bool PurgeRecycle(const std::string& recycleRoot, std::int64_t cutoff,
                  platform::FileServices& fs, queue::RunMode mode,
                  const std::function<void(const PurgeLine&)>& report, std::string& why);

// What the recycle folder holds, for the summary.
struct RecycleUsage {
  bool listed = false;  // RECYCLE could be listed
  std::int64_t files = 0, bytes = 0, runs = 0;
};
// Counts the files in the run folders of RECYCLE, as PurgeRecycle sees them.
RecycleUsage MeasureRecycle(const std::string& recycleRoot, platform::FileServices& fs);

}  // namespace sorvane::actions
