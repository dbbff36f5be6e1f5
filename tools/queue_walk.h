// How sorvane-queue walks the jobs of one folder for its selection: a
// selection that judges headers reads every job (the scan); one by name,
// size or age alone takes the listing and one look at each data file, and
// opens none (an action needs no more: a delete learns its QIF name itself).
#pragma once

#include <string>

#include "batch/job_filter.h"
#include "platform/file_services.h"
#include "scan/queue_scan.h"

namespace sorvane::tools {

// Hands `sink` the jobs of `queueFolder` in listing order:
// scan::ScanQueueFolder (with the reader plan of the settings) when
// `filter` needs headers, else scan::ScanQueueFolderFacts.
scan::ScanOutcome WalkQueueFolder(const std::string& queueFolder, const batch::JobFilter& filter,
                                  scan::ScanSink& sink, platform::FileServices& fs);

}  // namespace sorvane::tools
