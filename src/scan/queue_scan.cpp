#include "scan/queue_scan.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/listing.h"
#include "platform/rtrim_null.h"
#include "scan/queue_rows.h"
#include "scan/read_ahead.h"

namespace sorvane::scan {
namespace {

// What an entry is that the open found no file at: a file that vanished
// since the listing keeps a row with its name, as a job whose data file
// vanished between the listing and the read always has; an entry of a kind
// the listing did not know that leads nowhere (a dead link) is no job; a
// hidden file is a job that reads as absent, or an empty file; a folder (a
// link to one) is no job.
ScannedEntry::Kind KindOfAbsent(const std::string& path, platform::EntryKind listed,
                                platform::FileServices& fs) {
  platform::PathFacts facts;
  if (!fs.StatPath(path, facts))
    return listed == platform::EntryKind::kFile ? ScannedEntry::Kind::kJob
                                                : ScannedEntry::Kind::kNotAJob;
  if (facts.folder) return ScannedEntry::Kind::kNotAJob;
  return facts.size == 0 ? ScannedEntry::Kind::kEmpty : ScannedEntry::Kind::kJob;
}

// A data file that exists but could not be read: what the file system told
// of it (its length, its last write, why it could not be read) and no
// header read before the failure, which may be cut short.
void KeepFileFactsOnly(queue::QueueJobInfo& job) {
  const std::uint64_t size = job.Size;
  const std::int64_t lastWrite = job.LastWrite;
  const bool lastWriteKnown = job.LastWriteKnown;
  std::string readError = std::move(job.ReadError);
  queue::ResetAllButPath(job);
  job.Size = size;
  job.LastWrite = lastWrite;
  job.LastWriteKnown = lastWriteKnown;
  job.ReadError = std::move(readError);
}

// Reads the listed entry `name` into `into`. Every request this takes (the
// open, the length from the open file, the control file) runs here, on a
// reader thread when there are readers, never in the listing.
void ScanEntry(const platform::DirEntry& entry, const std::string& queueFolder,
               platform::FileServices& fs, queue::JobScratch& scratch, ScannedEntry& into) {
  queue::QueueJobInfo& job = into.job;
  job.Path.assign(queueFolder).append(1, '\\').append(RTrimNull(entry.name));
  queue::ResetAllButPath(job);
  platform::OpenedFile data =
      fs.OpenForReading(job.Path, platform::ReadCheck::kSizeAndKind, &scratch.files);
  if (data.state == platform::OpenedFile::State::kAbsent) {
    into.kind = KindOfAbsent(job.Path, entry.kind, fs);
    return;
  }
  if (data.size == 0) {
    into.kind = ScannedEntry::Kind::kEmpty;
    return;
  }
  into.kind = ScannedEntry::Kind::kJob;
  if (queue::ReadOpenedQueueJob(job, data, fs, scratch) == queue::ReadResult::kDataFileUnreadable)
    KeepFileFactsOnly(job);
}

// The entries of one listing in listing order, each read on the calling
// thread, or by reader threads ahead of it. Folders the listing knows as
// such never reach a reader.
class JobSource {
 public:
  JobSource(const std::vector<platform::DirEntry>& entries, const std::string& queueFolder,
            platform::FileServices& fs, ReaderPlan plan)
      : queueFolder_(queueFolder), fs_(fs) {
    for (const platform::DirEntry& e : entries)
      if (e.kind != platform::EntryKind::kFolder) entries_.push_back(&e);
    if (plan.most <= 1 || entries_.size() <= 1 || !fs.ReadsOnSeveralThreads()) return;
    ahead_ = std::make_unique<ReadAhead>(
        entries_.size(), PlanForFolder(plan, fs.OnLocalFileSystem(queueFolder)),
        [this](std::size_t i, ScannedEntry& into, queue::JobScratch& scratch) {
          ScanEntry(*entries_[i], queueFolder_, fs_, scratch, into);
        });
  }

  // The next entry into `into`; false when there is none left or the scan
  // is to stop.
  bool Next(ScannedEntry& into, ScanSink& sink) {
    if (!ahead_) {
      if (next_ >= entries_.size()) return false;
      ScanEntry(*entries_[next_++], queueFolder_, fs_, scratch_, into);
      return true;
    }
    return ahead_->Take(into, [&sink] {
      sink.WhileWaiting();
      return !sink.StopRequested();
    });
  }

  // Ends the readers, if any; they are joined when this returns. The number
  // of readers the scan ended with.
  int Stop() {
    if (!ahead_) return 1;
    ahead_->Stop();
    return ahead_->ReadersStarted();
  }

 private:
  const std::string& queueFolder_;
  platform::FileServices& fs_;
  std::vector<const platform::DirEntry*> entries_;
  std::size_t next_ = 0;
  queue::JobScratch scratch_;  // for reading on the calling thread
  std::unique_ptr<ReadAhead> ahead_;
};

}  // namespace

ScanOutcome ScanQueueFolder(const std::string& queueFolder, ScanSink& sink,
                            platform::FileServices& fs, ReaderPlan plan) {
  ScanOutcome outcome;
  // A stop answered during the listing ends the scan without asking again.
  bool stopped = false;
  const auto keepGoing = [&sink, &stopped] {
    sink.WhileWaiting();
    stopped = sink.StopRequested();
    return !stopped;
  };
  // The listing is taken once; a folder that cannot be listed gives no
  // entry. A stop asked for before or during it lists nothing.
  std::vector<platform::DirEntry> entries;
  if (sink.StopRequested()) {
    outcome.listed = true;
    return outcome;
  }
  outcome.listed = fs.List(queueFolder, queue::kDataFilePattern, entries, keepGoing);
  if (stopped) {
    outcome.listed = true;
    return outcome;
  }

  JobSource source(entries, queueFolder, fs, plan);
  ScannedEntry scanned;  // one record, reused for every file
  while (!sink.StopRequested() && source.Next(scanned, sink)) {
    const std::string_view name = FileNameAfter(scanned.job.Path, queueFolder);
    switch (scanned.kind) {
      case ScannedEntry::Kind::kJob: sink.Job(scanned.job, name); break;
      case ScannedEntry::Kind::kEmpty: sink.EmptyDataFile(name); break;
      case ScannedEntry::Kind::kNotAJob: break;
    }
  }
  outcome.readers = source.Stop();
  return outcome;
}

}  // namespace sorvane::scan
