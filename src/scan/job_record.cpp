#include "scan/job_record.h"

#include <cstdio>

namespace sorvane::scan {
namespace {

// 1970-01-01 counted in seconds from the DateTime epoch 1899-12-30.
constexpr std::int64_t kUnixEpoch = 25569LL * 86400;

std::string Iso(queue::DateTime t, const char* suffix) {
  const queue::DateFields f = queue::FieldsOf(t);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%s", f.year, f.month,
                f.day, f.hour, f.minute, f.second, suffix);
  return buf;
}

}  // namespace

bool IsPlaceholderDate(queue::DateTime date) {
  return date == queue::DateTime{} || date == queue::DateTimeFromFields(1601, 1, 1, 0, 0, 0);
}

std::string IsoJobDate(queue::DateTime date) {
  if (IsPlaceholderDate(date)) return "";
  return Iso(date, "");
}

std::string IsoUtc(std::int64_t seconds) {
  return Iso(queue::DateTime{seconds + kUnixEpoch}, "Z");
}

std::array<std::string, 10> JobRecordValues(const ListedJob& job) {
  const queue::QueueJobInfo& i = job.info;
  return {std::string(job.file), i.QifName,           std::to_string(i.Re),
          std::to_string(i.Size), IsoJobDate(i.Date), IsoUtc(job.queued),
          i.Subject,              i.From,             i.To,
          i.ReturnPath};
}

JobWriter::JobWriter(RowFormat format, std::ostream& out)
    : rows_(format, kJobColumns, out) {}

void JobWriter::Record(const ListedJob& job) {
  const std::array<std::string, 10> values = JobRecordValues(job);
  rows_.Row(values);
}

}  // namespace sorvane::scan
