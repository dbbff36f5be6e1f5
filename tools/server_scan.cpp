/*
 * Scans the queue folders of several servers at once, one thread per folder, each through its own
 * chain of sinks. A ServerSink heads each chain: it counts unread and empty data files into that
 * server's ServerScan, passes on only jobs the filter matches, and stops on a signal. In
 * ScanServers a KeepingSink ends each chain, and once all threads are joined its jobs move into
 * the server's ServerScan for AllServersJobs to merge.
 */
#include "tools/server_scan.h"

#include <cstdio>
#include <memory>
#include <thread>
#include <utility>

#include "batch/job_listing.h"
#include "batch/name_list.h"

namespace sorvane::tools {
namespace {

// Between one server's scan and its sink: the selection, the data files
// not read (counted, named on stderr) and empty, the stop on a signal.
class ServerSink : public scan::ScanSink {
 public:
  ServerSink(const ServerScanPlan& plan, scan::ScanSink& next, ServerScan& into)
      : plan_(plan), next_(next), into_(into) {}

  void Job(const queue::QueueJobInfo& job, std::string_view fileName) override {
    // A job that could not be read is reported and still judged by the filter below.
    if (!job.ReadError.empty()) ReportUnread(job, fileName);
    // An empty filter lets every job through without building its listing.
    if (plan_.filter.Empty() || plan_.filter.Matches(batch::ListedJobOf(job, fileName), plan_.now))
      next_.Job(job, fileName);
  }
  void EmptyDataFile(std::string_view fileName) override {
    ++into_.empty;
    next_.EmptyDataFile(fileName);
  }
  // Also asks the rest of the chain, so a full KeepingSink ends this server's scan.
  bool StopRequested() override { return plan_.signals.Signal() != 0 || next_.StopRequested(); }

 private:
  void ReportUnread(const queue::QueueJobInfo& job, std::string_view fileName) {
    ++into_.unread;
    // One call a line: the lines of the servers' threads do not mix.
    std::fprintf(stderr, "%s: cannot read %s: %s\n", plan_.program,
                 batch::EscapedName(fileName).c_str(), job.ReadError.c_str());
  }

  const ServerScanPlan& plan_;
  scan::ScanSink& next_;
  ServerScan& into_;
};

// Keeps a server's selected jobs, each with its host.
class KeepingSink : public scan::ScanSink {
 public:
  KeepingSink(const ServerScanPlan& plan, const std::string& host, std::size_t source)
      : host_(host), source_(source), keeper_(plan.order, plan.limit) {}

  void Job(const queue::QueueJobInfo& job, std::string_view fileName) override {
    // A failed Add marks the keeper full; StopRequested then reports it up the chain.
    if (!keeper_.Add({job, std::string(fileName), host_, source_})) full_ = true;
  }
  // The limit is reached in listing order: no later job is kept.
  bool StopRequested() override { return full_; }

  std::vector<batch::HeldJob> Take() { return keeper_.Take(); }

 private:
  // Refers to the ServerFolder's host, which must outlive this sink.
  const std::string& host_;
  std::size_t source_;
  batch::JobKeeper keeper_;
  bool full_ = false;
};

void ScanOne(const ServerFolder& server, const ServerScanPlan& plan, scan::ScanSink& sink,
             platform::FileServices& fs, ServerScan& into) {
  ServerSink selecting(plan, sink, into);
  // Only `listed` is taken from the outcome; `unread` and `empty` were filled in by the ServerSink
  // during the scan.
  into.listed = scan::ScanQueueFolder(server.folder, selecting, fs, scan::ScanReaderPlan()).listed;
}

}  // namespace

std::vector<ServerFolder> ServerFolders(const std::vector<batch::RemailerRoot>& roots,
                                        QueuePart part) {
  std::vector<ServerFolder> folders;
  for (const batch::RemailerRoot& r : roots) {
    std::string folder = r.root;
    for (char& c : folder)
      if (c == '/') c = '\\';
    // Drops one trailing separator and leaves a one-character root as it is.
    if (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
    // For example, root "P:/Mercury/" becomes "P:\Mercury" and then "P:\Mercury\Queue", plus
    // "\Wait" for kWait.
    folder += "\\Queue";
    if (part == QueuePart::kWait) folder += "\\Wait";
    if (part == QueuePart::kErrors) folder += "\\Errors";
    folders.push_back({r.host, std::move(folder)});
  }
  return folders;
}

std::vector<ServerScan> ScanServersInto(const std::vector<ServerFolder>& servers,
                                        const ServerScanPlan& plan,
                                        const std::vector<scan::ScanSink*>& sinks,
                                        platform::FileServices& fs) {
  // Sized before any thread starts and never resized, so each thread's reference to its entry
  // stays valid; `sinks` must hold one sink per server.
  std::vector<ServerScan> scans(servers.size());
  std::vector<std::thread> threads;
  threads.reserve(servers.size());
  for (std::size_t i = 0; i < servers.size(); ++i)
    threads.emplace_back(ScanOne, std::cref(servers[i]), std::cref(plan), std::ref(*sinks[i]),
                         std::ref(fs), std::ref(scans[i]));
  // Joined before returning, so `scans` is complete and no thread still uses `plan`, `fs` or a
  // sink.
  for (std::thread& t : threads) t.join();
  return scans;
}

std::vector<ServerScan> ScanServers(const std::vector<ServerFolder>& servers,
                                    const ServerScanPlan& plan, platform::FileServices& fs) {
  // The keepers are on the heap, so the pointers in `sinks` stay valid as the vector grows.
  std::vector<std::unique_ptr<KeepingSink>> keepers;
  std::vector<scan::ScanSink*> sinks;
  for (std::size_t i = 0; i < servers.size(); ++i) {
    keepers.push_back(std::make_unique<KeepingSink>(plan, servers[i].host, i));
    sinks.push_back(keepers.back().get());
  }
  std::vector<ServerScan> scans = ScanServersInto(servers, plan, sinks, fs);
  // Runs only after every thread has ended, so no sink is still being written.
  for (std::size_t i = 0; i < scans.size(); ++i) scans[i].jobs = keepers[i]->Take();
  return scans;
}

std::vector<batch::HeldJob> AllServersJobs(std::vector<ServerScan>& scans,
                                           const ServerScanPlan& plan) {
  std::vector<std::vector<batch::HeldJob>> lists;
  // Moves each scan's jobs out; they are not to be read from `scans` afterwards.
  for (ServerScan& s : scans) lists.push_back(std::move(s.jobs));
  // Applies the order and limit across all servers: with a limit of 50 and three servers each
  // keeping up to 50, the merge of up to 150 is cut to 50.
  return batch::MergeKept(std::move(lists), plan.order, plan.limit);
}

}  // namespace sorvane::tools
