// sorvane-queue undo RUN | --last [--dry-run] [--journal-optional]: moves
// back the jobs one journalled run moved or recycled (queue/job_undo.h),
// last first, each reported on its own line.
#pragma once

#include "tools/tool_args.h"

namespace sorvane::tools {

// Runs the undo given by argv[2..] (argv[1] is "undo") through the one
// undo run (actions/undo_run.h). On stderr first what it undoes in the
// words of the window's Undo item ("Undo Delete of 300 jobs (22:01)",
// actions/undo_target.h), the run ("undoing run RUN: ACTION of N jobs in
// FOLDER at TIME by USER on MACHINE") and any warning (a run not sealed with the user's key, lines
// left out); lines on stdout "undo TAB JOB TAB moved back to PATH|back at
// PATH|gone|changed since|refused: REASON|failed: REASON"; skipped journal
// lines (a torn last line as a note) and a summary on stderr. The exit
// status: 0 when every job moved back or was gone, or the run was already
// undone ("run RUN already undone by UNDORUN; nothing moved"), 1 otherwise
// (a run not in the journal, a journal that cannot be read or written), 2
// for a usage error; `texts` give --help and the usage line.
int RunUndo(int argc, char** argv, const ToolTexts& texts);

}  // namespace sorvane::tools
