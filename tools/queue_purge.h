// sorvane-queue purge-recycle --older-than D [--dry-run]: empties the
// recycle folder ([Delete] RecycleFolder) of the runs older than D.
#pragma once

#include "tools/tool_args.h"

namespace sorvane::tools {

// Runs the purge given by argv[2..] (argv[1] is "purge-recycle"). A line
// per file or folder on stdout, "purge-recycle TAB PATH TAB deleted|failed:
// REASON" ("would delete" in a dry run), a summary on stderr. The exit
// status: 0 when everything purged went, 1 when anything failed or the
// recycle folder could not be listed, 2 for a usage error or no recycle
// folder set; `texts` give --help and the usage line.
int RunPurge(int argc, char** argv, const ToolTexts& texts);

}  // namespace sorvane::tools
