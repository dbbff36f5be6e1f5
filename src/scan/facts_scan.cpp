#include "scan/facts_scan.h"

#include <string_view>
#include <vector>

#include "platform/listing.h"
#include "platform/rtrim_null.h"

namespace sorvane::scan {
namespace {

enum class Found { kJob, kEmpty, kNotAJob };

// What the one look at `job.Path` makes of the listed entry, `job` filled
// as a scan fills it for the same entry without its header.
Found LookAt(const platform::DirEntry& entry, std::string_view name,
             platform::FileServices& fs, queue::QueueJobInfo& job) {
  queue::ResetAllButPath(job);
  platform::PathFacts facts;
  if (!fs.StatPath(job.Path, facts))
    return entry.kind == platform::EntryKind::kFile ? Found::kJob : Found::kNotAJob;
  if (facts.folder) return Found::kNotAJob;
  if (facts.size == 0) return Found::kEmpty;
  // The scan's open finds no file under a hidden name: its row has the
  // name alone.
  if (!name.empty() && name.front() == '.') return Found::kJob;
  job.Size = facts.size;
  job.LastWrite = facts.lastWrite;
  job.LastWriteKnown = facts.lastWriteKnown;
  return Found::kJob;
}

}  // namespace

ScanOutcome ScanQueueFolderFacts(const std::string& queueFolder, ScanSink& sink,
                                 platform::FileServices& fs) {
  ScanOutcome outcome;
  outcome.listed = true;
  if (sink.StopRequested()) return outcome;
  bool stopped = false;
  const auto keepGoing = [&sink, &stopped] {
    sink.WhileWaiting();
    stopped = sink.StopRequested();
    return !stopped;
  };
  std::vector<platform::DirEntry> entries;
  outcome.listed = fs.List(queueFolder, queue::kDataFilePattern, entries, keepGoing);
  if (stopped) {
    outcome.listed = true;
    return outcome;
  }
  queue::QueueJobInfo job;  // one record, reused for every entry
  for (const platform::DirEntry& entry : entries) {
    if (sink.StopRequested()) break;
    if (entry.kind == platform::EntryKind::kFolder) continue;
    const std::string name = RTrimNull(entry.name);
    job.Path.assign(queueFolder).append(1, '\\').append(name);
    switch (LookAt(entry, name, fs, job)) {
      case Found::kJob: sink.Job(job, name); break;
      case Found::kEmpty: sink.EmptyDataFile(name); break;
      case Found::kNotAJob: break;
    }
  }
  return outcome;
}

}  // namespace sorvane::scan
