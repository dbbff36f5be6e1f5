// sorvane-list --leftovers: the files no job listing shows, in the three
// folders of a queue folder's root, as a table or as records.
#pragma once

#include <optional>
#include <string>

#include "batch/row_writer.h"
#include "tools/stop_signals.h"
#include "tools/tool_output.h"

namespace sorvane::tools::list {

// Lists the leftovers of the root of `folder` (ROOT\Queue, its Wait or
// Errors, else a usage error: 2) into `out`: without `format` as the grid
// (a line of field names, a line per leftover, then "#" TAB leftovers TAB
// bytes), else as records. Warns on stderr when a data file under a
// collision name makes the control files' judgement unsure. The exit
// status as EndListing (list_run.h) gives it.
int PrintLeftovers(const std::string& folder, std::optional<batch::RowFormat> format,
                   Output& out, const StopSignals& signals);

}  // namespace sorvane::tools::list
