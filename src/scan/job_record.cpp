/*
 * Turns a ListedJob into the ten text values of kJobColumns and streams them through a RowWriter.
 * FillJobRecordValues does the work for both JobRecordValues and JobWriter::Record. It assigns
 * into existing strings, so a writer reusing one array keeps their room.
 */
#include "scan/job_record.h"

#include <charconv>
#include <cstdio>

namespace sorvane::scan {
namespace {

// 1970-01-01 counted in seconds from the DateTime epoch 1899-12-30.
constexpr std::int64_t kUnixEpoch = 25569LL * 86400;

void AssignIso(queue::DateTime t, const char* suffix, std::string& out) {
  const queue::DateFields f = queue::FieldsOf(t);
  // snprintf cuts the text rather than overrunning if the fields ever make it longer than 64
  // bytes.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%s", f.year, f.month,
                f.day, f.hour, f.minute, f.second, suffix);
  out.assign(buf);
}

void AssignIsoJobDate(queue::DateTime date, std::string& out) {
  if (IsPlaceholderDate(date)) out.clear();
  else AssignIso(date, "", out);
}

void AssignIsoUtc(std::int64_t seconds, std::string& out) {
  // Shifts Unix seconds onto the DateTime epoch by 25569 days, so 0 becomes 2,209,161,600 and
  // prints as 1970-01-01T00:00:00Z.
  AssignIso(queue::DateTime{seconds + kUnixEpoch}, "Z", out);
}

template <class Number>
void AssignNumber(Number n, std::string& out) {
  // 24 bytes holds the decimal form of any 64-bit integer, which is at most 20 characters with its
  // sign.
  char buf[24];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, n);
  out.assign(buf, r.ptr);
}

}  // namespace

bool IsPlaceholderDate(queue::DateTime date) {
  return date == queue::DateTime{} || date == queue::DateTimeFromFields(1601, 1, 1, 0, 0, 0);
}

std::string IsoJobDate(queue::DateTime date) {
  std::string text;
  AssignIsoJobDate(date, text);
  return text;
}

std::string IsoUtc(std::int64_t seconds) {
  std::string text;
  AssignIsoUtc(seconds, text);
  return text;
}

std::array<std::string, 10> JobRecordValues(const ListedJob& job) {
  std::array<std::string, 10> values;
  FillJobRecordValues(job, values);
  return values;
}

void FillJobRecordValues(const ListedJob& job, std::array<std::string, 10>& values) {
  const queue::QueueJobInfo& i = job.info;
  values[0].assign(job.file);
  values[1].assign(i.QifName);
  AssignNumber(i.Re, values[2]);
  AssignNumber(i.Size, values[3]);
  AssignIsoJobDate(i.Date, values[4]);
  // A job whose last write is unknown gets an empty queued field.
  if (job.queued) AssignIsoUtc(*job.queued, values[5]);
  else values[5].clear();
  values[6].assign(i.Subject);
  values[7].assign(i.From);
  values[8].assign(i.To);
  values[9].assign(i.ReturnPath);
}

JobWriter::JobWriter(RowFormat format, std::ostream& out)
    : rows_(format, kJobColumns, out) {}

void JobWriter::Record(const ListedJob& job) {
  FillJobRecordValues(job, values_);
  rows_.Row(values_);
}

}  // namespace sorvane::scan
