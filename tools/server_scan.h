// --servers: the queue folders of every root of [Remailers], scanned at the
// same time (one thread each, a share's latency paid once), each one's
// selected jobs kept in the order and up to the limit asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/job_filter.h"
#include "batch/job_order.h"
#include "batch/remailer_roots.h"
#include "scan/queue_scan.h"
#include "tools/stop_signals.h"

namespace sorvane::tools {

// Which of a root's three folders: ROOT\Queue, ROOT\Queue\Wait, ROOT\Queue\Errors.
enum class QueuePart { kQueue, kWait, kErrors };

struct ServerFolder {
  std::string host;    // the root's host, the jobs' server field
  std::string folder;  // the queue folder (Windows form)
};

// The queue folder of each root, in [Remailers] order: ROOT (one trailing
// '\' or '/' dropped, '/' taken as '\') + "\Queue" + "\Wait" or "\Errors".
std::vector<ServerFolder> ServerFolders(const std::vector<batch::RemailerRoot>& roots,
                                        QueuePart part);

// What one server's scan gave.
struct ServerScan {
  bool listed = false;               // false: its folder could not be listed
  std::vector<batch::HeldJob> jobs;  // selected, in the order asked, at most the limit
  std::int64_t unread = 0;           // data files that could not be read (named on stderr)
  std::int64_t empty = 0;            // empty data files
};

// How the servers are scanned: the selection (ages to `now`), the order
// and limit of the jobs kept, the signals that stop every scan, and the
// program that names unread files on stderr.
struct ServerScanPlan {
  const batch::JobFilter& filter;
  std::int64_t now;
  batch::JobOrder order;
  std::optional<std::size_t> limit;
  const StopSignals& signals;
  const char* program;
};

// Scans every folder of `servers` on a thread of its own, with `fs`, the
// jobs `plan` selects going to the sink of the same index (on that thread
// only); one ServerScan per server, its jobs left empty, in their order,
// once every scan has ended.
std::vector<ServerScan> ScanServersInto(const std::vector<ServerFolder>& servers,
                                        const ServerScanPlan& plan,
                                        const std::vector<scan::ScanSink*>& sinks,
                                        platform::FileServices& fs);

// ScanServersInto, each server's selected jobs kept (in the order, up to
// the limit of `plan`) in its ServerScan's jobs, their source its index.
std::vector<ServerScan> ScanServers(const std::vector<ServerFolder>& servers,
                                    const ServerScanPlan& plan, platform::FileServices& fs);

// The jobs of every scan, each with its server, in the order asked and up
// to the limit over all of them.
std::vector<batch::HeldJob> AllServersJobs(std::vector<ServerScan>& scans,
                                           const ServerScanPlan& plan);

}  // namespace sorvane::tools
