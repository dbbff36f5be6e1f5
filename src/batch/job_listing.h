// The pieces sorvane-list puts behind a scan: a sink that passes on only
// the jobs a filter keeps, and the sinks of its outputs other than the
// grid (records, names, a count, the summary). Each output sink writes a
// job to its stream before Job returns; what the stream does with it
// (buffering, when it reaches the reader) is the caller's.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "batch/job_filter.h"
#include "batch/job_record.h"
#include "scan/queue_scan.h"
#include "batch/queue_summary.h"

namespace sorvane::batch {

// The job of a scan's Job call as the tools see it.
inline ListedJob ListedJobOf(const queue::QueueJobInfo& job, std::string_view fileName) {
  return ListedJob{fileName, job,
                   job.LastWriteKnown ? std::optional<std::int64_t>(job.LastWrite) : std::nullopt};
}

// Passes to `next` the jobs `filter` keeps (ages counted to `now`), in
// the scan's order; empty data files, waits and stop requests go through
// as they are. `filter` and `next` must outlive it.
class SelectingSink : public scan::ScanSink {
 public:
  SelectingSink(const JobFilter& filter, std::int64_t now, scan::ScanSink& next)
      : filter_(filter), now_(now), next_(next) {}

  void Job(const queue::QueueJobInfo& job, std::string_view fileName) override;
  void EmptyDataFile(std::string_view fileName) override { next_.EmptyDataFile(fileName); }
  void WhileWaiting() override { next_.WhileWaiting(); }
  bool StopRequested() override { return next_.StopRequested(); }

 private:
  const JobFilter& filter_;
  std::int64_t now_;
  scan::ScanSink& next_;
};

// Every job as a record (job_record.h), its headers decoded unless
// `headers` is kRaw; the header line when made, End after the scan. With
// WithServer::kYes each record has the column "server" last, the host
// SetServer gave before the job.
class RecordSink : public scan::ScanSink {
 public:
  RecordSink(RowFormat format, std::ostream& out, HeaderText headers = HeaderText::kDecoded,
             WithServer withServer = WithServer::kNo);
  void Job(const queue::QueueJobInfo& job, std::string_view fileName) override;
  void SetServer(std::string_view host) { server_ = host; }
  void End() { rows_.End(); }

 private:
  std::vector<Column> columns_;
  RowWriter rows_;
  HeaderText headers_;
  JobRecord record_;                // room reused from job to job
  std::vector<std::string> values_;  // the record and the server
  std::string_view server_;
};

// Counts the jobs.
class CountSink : public scan::ScanSink {
 public:
  void Job(const queue::QueueJobInfo&, std::string_view) override { ++count_; }
  std::int64_t Count() const { return count_; }

 private:
  std::int64_t count_ = 0;
};

// Adds every job to a QueueSummary.
class SummarySink : public scan::ScanSink {
 public:
  SummarySink(SummaryBy by, std::int64_t now) : summary_(by, now) {}
  void Job(const queue::QueueJobInfo& job, std::string_view fileName) override {
    summary_.Add(ListedJobOf(job, fileName));
  }
  const QueueSummary& Summary() const { return summary_; }

 private:
  QueueSummary summary_;
};

}  // namespace sorvane::batch
