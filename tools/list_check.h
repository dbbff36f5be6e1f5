// sorvane-list --check: each queue folder scanned once and judged as a
// monitoring plugin's (tools/check.h).
#pragma once

#include <string>
#include <vector>

#include "tools/check.h"
#include "tools/list_run.h"

namespace sorvane::tools::list {

// Scans `folders` in turn and writes the plugin's one line to run.out; the
// plugin's exit status (UNKNOWN when a signal stopped the scans).
int RunCheck(const ScanRun& run, const std::vector<std::string>& folders,
             const CheckLimits& limits);

}  // namespace sorvane::tools::list
