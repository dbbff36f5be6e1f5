// sorvane-list --check: each queue folder scanned once and judged as a
// monitoring plugin's (tools/check.h).
#pragma once

#include <vector>

#include "tools/check.h"
#include "tools/list_run.h"
#include "tools/server_scan.h"

namespace sorvane::tools::list {

// The folders a check judges: as given (hosts empty), scanned in turn; or
// with `servers`, each root's, scanned at the same time and named by host.
struct CheckTargets {
  std::vector<ServerFolder> folders;
  bool servers = false;
};

// Scans the folders (and, when `limits` judge it, the \Errors folder of
// each one's root) and writes the plugin's one line to run.out; the
// plugin's exit status (UNKNOWN when a signal stopped the scans).
int RunCheck(const ScanRun& run, const CheckTargets& targets, const CheckLimits& limits);

}  // namespace sorvane::tools::list
