/*
 * Implements the filtering and record sinks: SelectingSink hands a job on only when the filter is
 * empty or keeps it, and RecordSink turns each job into one written row.
 */
#include "batch/job_listing.h"

namespace sorvane::batch {
namespace {

std::vector<Column> ColumnsOf(WithServer withServer) {
  std::vector<Column> columns(kJobColumns.begin(), kJobColumns.end());
  if (withServer == WithServer::kYes) columns.push_back(kServerColumn);
  return columns;
}

}  // namespace

void SelectingSink::Job(const queue::QueueJobInfo& job, std::string_view fileName) {
  if (filter_.Empty() || filter_.Matches(ListedJobOf(job, fileName), now_))
    next_.Job(job, fileName);
}

RecordSink::RecordSink(RowFormat format, std::ostream& out, HeaderText headers,
                       WithServer withServer)
    : columns_(ColumnsOf(withServer)),
      rows_(format, columns_, out),
      headers_(headers) {
  // Written from the constructor, so the header line comes before any job's row.
  rows_.Header();
}

void RecordSink::Job(const queue::QueueJobInfo& job, std::string_view fileName) {
  ListedJob listed = ListedJobOf(job, fileName);
  listed.server = server_;
  FillJobRecordValues(listed, record_, headers_);
  values_.assign(record_.begin(), record_.end());
  // columns_ outgrows the record only when ColumnsOf appended the server column, so the server
  // goes last exactly then.
  if (columns_.size() > kJobFieldCount) values_.emplace_back(server_);
  rows_.Row(values_);
}

}  // namespace sorvane::batch
