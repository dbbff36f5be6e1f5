// sorvane-queue undo RUN | --last [--dry-run] [--journal-optional]: moves
// back the jobs one journalled run moved or recycled (queue/job_undo.h),
// last first, each reported on its own line.
#pragma once

#include "tools/tool_args.h"

namespace sorvane::tools {

// Runs the undo given by argv[2..] (argv[1] is "undo"). Lines on stdout
// "undo TAB JOB TAB moved back to PATH|gone|changed since|failed: REASON",
// torn journal lines and a summary on stderr. The exit status: 0 when
// every job moved back or was gone, 1 otherwise (a run not in the journal,
// a journal that cannot be read or written), 2 for a usage error; `texts`
// give --help and the usage line.
int RunUndo(int argc, char** argv, const ToolTexts& texts);

}  // namespace sorvane::tools
