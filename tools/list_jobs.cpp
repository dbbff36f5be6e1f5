/*
 * Carries out sorvane-list's listing modes. ListJobs streams one folder's scan straight into the
 * mode's sink (names, count, summary, records or grid). When Options::Held holds, or for servers,
 * ListHeld scans every folder first, keeps the jobs AllServersJobs returns under the plan's order
 * and limit, and replays them into a sink built afterwards. ListServerJobs counts or summarizes
 * many servers with one sink per folder and merges the results. Every path ends in EndListing,
 * which is told whether the folder was listed and whether the output is complete: no name left
 * out, no data file unread, and no recycle or server folder that could not be listed.
 */
#include "tools/list_jobs.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "batch/job_listing.h"
#include "batch/job_record.h"
#include "batch/name_list.h"
#include "batch/queue_summary.h"
#include "actions/recycle_purge.h"
#include "tools/list_printers.h"
#include "tools/server_scan.h"
#include "tools/list_usage.h"
#include "tools/unlisted_folder.h"

namespace sorvane::tools::list {

namespace {

// What a scan left besides the output: the folder's outcome and the data
// files not read.
struct Scanned {
  scan::ScanOutcome outcome;
  // Scan adds to it; any unread data file makes the listing count as incomplete.
  std::int64_t unread = 0;
};

Scanned ScanInto(const Options& o, const ScanRun& run, scan::ScanSink& output) {
  Scanned s;
  s.outcome = Scan(run, o.folder, output, s.unread);
  return s;
}

// With a recycle folder set, its row after the TOTAL; false, naming the
// folder on stderr, when it exists but cannot be listed (no row then). A
// recycle folder not made yet holds nothing.
bool AddRecycleRow(std::vector<batch::SummaryRow>& rows) {
  const std::string recycle = queue::RecycleFolderSetting();
  // No recycle folder is set: no row, and nothing is left out.
  if (recycle.empty()) return true;
  platform::FileServices& fs = platform::RealFileServices();
  actions::RecycleUsage usage;
  // A recycle folder that does not exist leaves usage default-constructed, and the row is inserted
  // all the same.
  if (fs.PathExists(recycle)) {
    usage = actions::MeasureRecycle(recycle, fs);
    if (!usage.listed) {
      ReportUnlistableFolder(stderr, kProgram, "recycle folder", recycle);
      return false;
    }
  }
  batch::InsertRecycleRow(rows, usage.files, static_cast<std::uint64_t>(usage.bytes));
  return true;
}

Scanned ListNames(const Options& o, const ScanRun& run, bool& complete) {
  NamePrinter names(run.out.Stream(), o.folder,
                    o.null ? batch::NameSeparator::kNul : batch::NameSeparator::kLine);
  const Scanned s = ScanInto(o, run, names);
  complete = names.LeftOut() == 0;
  return s;
}

Scanned ListCount(const Options& o, const ScanRun& run) {
  batch::CountSink count;
  const Scanned s = ScanInto(o, run, count);
  run.out.Put(std::to_string(count.Count()));
  run.out.EndLine();
  return s;
}

Scanned ListSummary(const Options& o, const ScanRun& run, bool& complete) {
  batch::SummarySink summary(o.by, run.now);
  const Scanned s = ScanInto(o, run, summary);
  // Rows is told the summary is partial when a signal stopped the scan; with no top given,
  // kDefaultTop is used.
  std::vector<batch::SummaryRow> rows = summary.Summary().Rows(
      o.top.value_or(batch::kDefaultTop), run.signals.ExitStatus() != 0);
  // Here complete depends only on whether the recycle folder could be listed.
  complete = AddRecycleRow(rows);
  if (o.format) batch::WriteSummaryRows(rows, *o.format, run.out.Stream());
  else batch::WriteSummaryTable(rows, run.out.Stream());
  return s;
}

Scanned ListRecords(const Options& o, const ScanRun& run) {
  batch::RecordSink records(*o.format, run.out.Stream(),
                            o.raw ? batch::HeaderText::kRaw : batch::HeaderText::kDecoded);
  const Scanned s = ScanInto(o, run, records);
  records.End();
  return s;
}

scan::HeaderCells HeaderCellsOf(const Options& o) {
  return o.decoded ? scan::HeaderCells::kDecoded : scan::HeaderCells::kRaw;
}

Scanned ListGrid(const Options& o, const ScanRun& run) {
  GridPrinter printer(run.out, batch::WithServer::kNo, HeaderCellsOf(o));
  const Scanned s = ScanInto(o, run, printer);
  printer.Finish();
  return s;
}

// --sort, --limit, --servers: the jobs kept from every folder's scan, in
// the order asked, then written as the mode's sink takes them.
struct Held {
  std::vector<ServerFolder> folders;
  std::vector<ServerScan> scans;
  // Already ordered and cut to the limit by AllServersJobs; each job carries its server.
  std::vector<batch::HeldJob> jobs;
  // Empty data files summed over every scan; only the grid shows them.
  std::int64_t empty = 0;
};

std::vector<ServerFolder> FoldersOf(const Options& o,
                                    const std::vector<batch::RemailerRoot>& roots) {
  if (o.servers) return ServerFolders(roots, o.part);
  return {{"", o.folder}};
}

ServerScanPlan PlanOf(const Options& o, const ScanRun& run) {
  return {o.filter, run.now, o.order.value_or(batch::JobOrder{}), o.limit, run.signals, kProgram};
}

template <class Sink>
void Replay(const Held& held, const ScanRun& run, Sink& sink) {
  for (const batch::HeldJob& job : held.jobs) {
    // Stops at the first failed write rather than feeding more jobs to an output that has failed.
    if (run.out.Failed()) return;
    // Only sinks with a SetServer member are told the job's host; the requires-expression lets
    // sinks without one share this loop.
    if constexpr (requires { sink.SetServer(job.server); }) sink.SetServer(job.server);
    sink.Job(job.info, job.file);
  }
}

// The held listing of o.mode; false when a name was left out.
bool WriteHeld(const Options& o, const ScanRun& run, const Held& held) {
  const batch::WithServer server = o.servers ? batch::WithServer::kYes : batch::WithServer::kNo;
  if (o.mode == Mode::kNames) {
    NamePrinter names(run.out.Stream(), o.folder,
                      o.null ? batch::NameSeparator::kNul : batch::NameSeparator::kLine);
    Replay(held, run, names);
    return names.LeftOut() == 0;
  }
  if (o.format) {
    batch::RecordSink records(*o.format, run.out.Stream(),
                              o.raw ? batch::HeaderText::kRaw : batch::HeaderText::kDecoded,
                              server);
    Replay(held, run, records);
    records.End();
    // Records leave no job out, so this mode always counts as complete.
    return true;
  }
  GridPrinter printer(run.out, server, HeaderCellsOf(o));
  // One empty-file row per empty data file, each with an empty name, written before the jobs.
  for (std::int64_t i = 0; i < held.empty; ++i) printer.EmptyDataFile("");
  Replay(held, run, printer);
  printer.Finish();
  return true;
}

// Names each folder not listed on stderr; true when all were, and every
// data file was read.
bool AllRead(const std::vector<ServerFolder>& folders, const std::vector<ServerScan>& scans) {
  bool all = true;
  for (std::size_t i = 0; i < scans.size(); ++i) {
    if (!scans[i].listed) ReportUnlistedFolder(kProgram, folders[i].folder);
    // The report comes first, so every unlisted folder is named even once all is false.
    all = all && scans[i].listed && scans[i].unread == 0;
  }
  return all;
}

int ListHeld(const Options& o, const ScanRun& run, const std::vector<batch::RemailerRoot>& roots) {
  Held held;
  held.folders = FoldersOf(o, roots);
  const ServerScanPlan plan = PlanOf(o, run);
  held.scans = ScanServers(held.folders, plan, platform::RealFileServices());
  for (const ServerScan& s : held.scans) held.empty += s.empty;
  held.jobs = AllServersJobs(held.scans, plan);
  const bool written = WriteHeld(o, run, held);
  const bool read = AllRead(held.folders, held.scans);
  // listed is passed as true because unlisted folders already count against completeness through
  // AllRead.
  return EndListing(run.out, run.signals, {true, o.folder, written && read});
}

// --count and --summary over every server: one sink each, no job kept.
template <class Sink, class Make>
std::vector<ServerScan> ScanEachServer(const Options& o, const ScanRun& run,
                                       const std::vector<ServerFolder>& folders,
                                       std::vector<std::unique_ptr<Sink>>& each, Make make) {
  std::vector<scan::ScanSink*> sinks;
  for (const ServerFolder& f : folders) {
    // make builds one sink per folder; each owns it, and sinks holds the same objects in folder
    // order for ScanServersInto.
    each.push_back(make(f));
    sinks.push_back(each.back().get());
  }
  return ScanServersInto(folders, PlanOf(o, run), sinks, platform::RealFileServices());
}

int CountServers(const Options& o, const ScanRun& run, const std::vector<ServerFolder>& folders) {
  std::vector<std::unique_ptr<batch::CountSink>> counts;
  const std::vector<ServerScan> scans =
      ScanEachServer(o, run, folders, counts, [](const ServerFolder&) {
        return std::make_unique<batch::CountSink>();
      });
  std::int64_t total = 0;
  // The counts of all folders add up; counts of 3 and 5 print 8.
  for (const auto& c : counts) total += c->Count();
  run.out.Put(std::to_string(total));
  run.out.EndLine();
  const bool read = AllRead(folders, scans);
  return EndListing(run.out, run.signals, {true, o.folder, read});
}

// Each server's rows, its host in them, after one TOTAL over all.
int SummarizeServers(const Options& o, const ScanRun& run,
                     const std::vector<ServerFolder>& folders) {
  std::vector<std::unique_ptr<batch::SummarySink>> summaries;
  const std::vector<ServerScan> scans =
      ScanEachServer(o, run, folders, summaries, [&](const ServerFolder&) {
        return std::make_unique<batch::SummarySink>(o.by, run.now);
      });
  const bool partial = run.signals.ExitStatus() != 0;
  // rows starts with one default row that gathers the TOTAL over all servers.
  std::vector<batch::SummaryRow> rows(1);
  for (std::size_t i = 0; i < summaries.size(); ++i) {
    std::vector<batch::SummaryRow> its =
        summaries[i]->Summary().Rows(o.top.value_or(batch::kDefaultTop), partial);
    // Each server's first row is merged into that total before the host is set on all of its rows,
    // including that first one.
    rows.front().Merge(its.front());
    for (batch::SummaryRow& row : its) row.server = folders[i].host;
    rows.insert(rows.end(), its.begin(), its.end());
  }
  // The total row is labelled partial when a signal cut the scans short.
  rows.front().domain = partial ? batch::kPartialTotalRow : batch::kTotalRow;
  bool complete = AddRecycleRow(rows);
  if (o.format) batch::WriteSummaryRows(rows, *o.format, run.out.Stream(), batch::WithServer::kYes);
  else batch::WriteSummaryTable(rows, run.out.Stream(), batch::WithServer::kYes);
  // AllRead comes first in the &&, so it reports unlisted folders even when the recycle row
  // already failed.
  complete = AllRead(folders, scans) && complete;
  return EndListing(run.out, run.signals, {true, o.folder, complete});
}

}  // namespace

int ListServerJobs(const Options& o, const ScanRun& run,
                   const std::vector<batch::RemailerRoot>& roots) {
  // Count and summary keep no jobs and take one sink per server; every other mode goes through the
  // held listing.
  if (o.mode == Mode::kCount) return CountServers(o, run, ServerFolders(roots, o.part));
  if (o.mode == Mode::kSummary) return SummarizeServers(o, run, ServerFolders(roots, o.part));
  return ListHeld(o, run, roots);
}

int ListJobs(const Options& o, const ScanRun& run) {
  // Held listings go through ListHeld with no roots.
  if (o.Held()) return ListHeld(o, run, {});
  bool complete = true;  // every selected job is in the output
  Scanned s;
  if (o.mode == Mode::kNames) s = ListNames(o, run, complete);
  else if (o.mode == Mode::kCount) s = ListCount(o, run);
  else if (o.mode == Mode::kSummary) s = ListSummary(o, run, complete);
  else if (o.format) s = ListRecords(o, run);
  else s = ListGrid(o, run);
  // complete also needs every data file read; listed comes from the scan's outcome.
  return EndListing(run.out, run.signals,
                    {s.outcome.listed, o.folder, complete && s.unread == 0});
}

}  // namespace sorvane::tools::list
