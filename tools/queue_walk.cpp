/*
 * Chooses how a folder is walked: the header-reading scan, with a default reader plan, when the
 * filter needs headers; otherwise the facts-only scan.
 */
#include "tools/queue_walk.h"

#include "scan/facts_scan.h"
#include "scan/scan_readers.h"

namespace sorvane::tools {

scan::ScanOutcome WalkQueueFolder(const std::string& queueFolder, const batch::JobFilter& filter,
                                  scan::ScanSink& sink, platform::FileServices& fs) {
  if (filter.NeedsHeaders())
    return scan::ScanQueueFolder(queueFolder, sink, fs, scan::ScanReaderPlan());
  return scan::ScanQueueFolderFacts(queueFolder, sink, fs);
}

}  // namespace sorvane::tools
