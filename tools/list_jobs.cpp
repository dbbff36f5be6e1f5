#include "tools/list_jobs.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "batch/job_listing.h"
#include "batch/job_record.h"
#include "batch/name_list.h"
#include "batch/queue_summary.h"
#include "actions/recycle_purge.h"
#include "tools/list_printers.h"
#include "tools/list_usage.h"
#include "tools/unlisted_folder.h"

namespace sorvane::tools::list {

namespace {

// What a scan left besides the output: the folder's outcome and the data
// files not read.
struct Scanned {
  scan::ScanOutcome outcome;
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
  if (recycle.empty()) return true;
  platform::FileServices& fs = platform::RealFileServices();
  actions::RecycleUsage usage;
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
  std::vector<batch::SummaryRow> rows = summary.Summary().Rows(
      o.top.value_or(batch::kDefaultTop), run.signals.ExitStatus() != 0);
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

Scanned ListGrid(const Options& o, const ScanRun& run) {
  GridPrinter printer(run.out);
  const Scanned s = ScanInto(o, run, printer);
  printer.Finish();
  return s;
}

}  // namespace

int ListJobs(const Options& o, const ScanRun& run) {
  bool complete = true;  // every selected job is in the output
  Scanned s;
  if (o.mode == Mode::kNames) s = ListNames(o, run, complete);
  else if (o.mode == Mode::kCount) s = ListCount(o, run);
  else if (o.mode == Mode::kSummary) s = ListSummary(o, run, complete);
  else if (o.format) s = ListRecords(o, run);
  else s = ListGrid(o, run);
  return EndListing(run.out, run.signals,
                    {s.outcome.listed, o.folder, complete && s.unread == 0});
}

}  // namespace sorvane::tools::list
