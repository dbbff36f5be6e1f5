// The queue folders of several servers scanned into one sink at once: each
// folder is listed and read on a thread of its own (with its own readers,
// as scan::ScanQueueFolder runs them), so that slow shares overlap; the
// jobs reach the sink on the calling thread. Knows no grid.
#pragma once

#include <cstddef>
#include <vector>

#include "form/queue_grid.h"
#include "platform/file_services.h"
#include "scan/scan_readers.h"

namespace sorvane::form {

struct ServerScanOutcome {
  std::vector<bool> listed;  // per folder of the scan: it could be listed
  int readers = 1;           // the most reader threads one folder's scan ended with
};

// Scans every folder of scan.Folders() into `scan`: before each Job or
// EmptyDataFile it calls scan.SetCurrentFolder with the entry's folder.
// The entries of one folder come in its listing order; those of different
// folders interleave as they are read. StopRequested and WhileWaiting are
// asked on the calling thread as a single scan asks them; a stop ends every
// folder's scan. With file services that do not read on several threads,
// the folders are scanned one after another on the calling thread. At most
// kServerScanBuffer entries wait for the sink at any time: a slow sink
// holds the threads back. Every thread has ended when this returns.
inline constexpr std::size_t kServerScanBuffer = 1024;
ServerScanOutcome ScanServerFolders(QueueGridScan& scan, platform::FileServices& fs,
                                    scan::ReaderPlan readers);

}  // namespace sorvane::form
