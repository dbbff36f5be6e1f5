// A queue folder into jobs without reading them: the listing, then each
// data file's length and last write from one look at it, handed to the
// same sinks as a scan's. For runs that select by name, size or age alone
// (sorvane-queue --all): no data or control file is opened.
#pragma once

#include <string>

#include "platform/file_services.h"
#include "scan/queue_scan.h"

namespace sorvane::scan {

// Lists `queueFolder` (Windows form) for "*.qdf" as ScanQueueFolder does
// and hands `sink` the same entries in the same order, each judged as the
// scan judges it, from fs.StatPath alone: folders skipped, an entry that
// vanished since the listing a job (its Path only) when the listing knew
// it for a file, a data file of length 0 an empty data file, a hidden one
// (name starting with ".") a job of its Path only, as a scan that cannot
// open it sees it; every other a job with Path, Size, LastWrite and
// LastWriteKnown, and no header, QifName or Re (they stay empty). Every
// call runs on the calling thread, which a stop asked for through the
// sink ends between two entries. `outcome.readers` is 1.
ScanOutcome ScanQueueFolderFacts(const std::string& queueFolder, ScanSink& sink,
                                 platform::FileServices& fs);

}  // namespace sorvane::scan
