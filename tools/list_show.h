// sorvane-list --show: the story of each named job (batch/job_story.h), as
// text for people or as one JSON object per job per line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "tools/stop_signals.h"
#include "tools/tool_output.h"

namespace sorvane::tools::list {

struct ShowRequest {
  std::vector<std::string> names;  // data file names, checked (CheckNameLine)
  std::string folder;              // the queue folder (Windows form)
  std::vector<std::string> logFolders;  // where the log lines are looked for
  bool json = false;
};

// Writes the story of each name of `request` to `out`, in the order given,
// a story's text followed by an empty line, or its JSON line. A name whose
// data file is not in the folder is named on `err` ("PROGRAM: NAME is not
// in FOLDER") and skipped. SIGINT or SIGTERM stops the log search and the
// run after the story being written. True when every name was there.
bool ShowJobs(const ShowRequest& request, Output& out, std::FILE* err,
              platform::FileServices& files, const StopSignals& signals);

}  // namespace sorvane::tools::list
