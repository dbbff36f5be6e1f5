// A queue folder into jobs, in listing order: the listing, then each entry
// read (by reader threads ahead of the caller, as many as the plan says),
// handed to a sink on the calling thread. Knows nothing of grids.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "queue/messages_q.h"
#include "scan/scan_readers.h"

namespace sorvane::scan {

// Where the scan's results go. Every call comes on the thread that runs
// ScanQueueFolder, in listing order.
class ScanSink {
 public:
  virtual ~ScanSink() = default;
  // A non-empty data file and its job, read into `job` (Path set; a data
  // file that vanished since the listing has its Path only; one that could
  // not be read has its Path, Size, LastWrite(Known) and ReadError, and no
  // header fields). `fileName` is the name as listed. Both are the scan's:
  // copy what you keep.
  virtual void Job(const queue::QueueJobInfo& job, std::string_view fileName) = 0;
  // A data file of length 0: not read.
  virtual void EmptyDataFile(std::string_view fileName) { (void)fileName; }
  // Runs about every 50 ms while the folder is listed or the next file is
  // still being read (a slow share).
  virtual void WhileWaiting() {}
  // Asked before the listing, during it, after each job or empty file and
  // while waiting: true ends the scan there, in order (no further call,
  // every reader joined).
  virtual bool StopRequested() { return false; }
};

struct ScanOutcome {
  bool listed = false;  // the folder could be listed (a stop before or
                        // during the listing counts as listed)
  int readers = 1;      // reader threads the scan ended with (1: none)
};

// Lists `queueFolder` (Windows form) for "*.qdf" and hands every entry that
// is a data file to `sink`: a job, or an empty data file; folders are
// skipped. The listing makes no request per entry; whether an entry is a
// folder, an empty file or a job, and its size, is found by whoever reads
// it. With plan.most above 1, and file services that allow it
// (ReadsOnSeveralThreads), reader threads read ahead (see ReadAhead and
// ReaderGrowth); the calls to `sink` are those of the scan on one thread,
// and every reader has ended when this returns.
ScanOutcome ScanQueueFolder(const std::string& queueFolder, ScanSink& sink,
                            platform::FileServices& fs, ReaderPlan plan);

}  // namespace sorvane::scan
