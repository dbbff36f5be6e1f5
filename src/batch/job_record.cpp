/*
 * Turns a listed job into the twelve text fields of a record and writes them through a RowWriter.
 * Dates become fixed-width ISO text only within 1601 to 9999, numbers go through to_chars, headers
 * are decoded or copied, and the cut bits become a comma list. FillJobRecordValues reuses the
 * strings' room, and JobWriter fills one record per call.
 */
#include "batch/job_record.h"

#include <charconv>
#include <string_view>
#include <utility>

#include "mailtext/encoded_words.h"

namespace sorvane::batch {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// 1970-01-01 counted in seconds from the DateTime epoch 1899-12-30.
constexpr std::int64_t kUnixEpoch = 25569 * kSecondsPerDay;
// The years a record writes, as DateTime seconds: 1601-01-01 00:00:00 to
// 9999-12-31 23:59:59 (days from 1899-12-30: -109205 and 2958465).
constexpr std::int64_t kFirstDate = -109205 * kSecondsPerDay;
// The start of the last day plus one day's seconds minus one, giving 23:59:59.
constexpr std::int64_t kLastDate = 2958465 * kSecondsPerDay + kSecondsPerDay - 1;

// Writes `value` as `width` digits ending just before `end`.
void PutDigits(char* end, int value, int width) {
  for (int i = 0; i < width; ++i) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// Runs twice per job, so the digits are placed by hand. The caller keeps
// `t` within kFirstDate..kLastDate: four-digit years.
void AssignIso(mailtext::DateTime t, std::string& out) {
  const mailtext::DateFields f = mailtext::FieldsOf(t);
  // The literal supplies the separators and only digit positions are overwritten. sizeof counts
  // the terminating NUL, hence the minus one.
  char buf[] = "0000-00-00T00:00:00Z";
  PutDigits(buf + 4, f.year, 4);
  PutDigits(buf + 7, f.month, 2);
  PutDigits(buf + 10, f.day, 2);
  PutDigits(buf + 13, f.hour, 2);
  PutDigits(buf + 16, f.minute, 2);
  PutDigits(buf + 19, f.second, 2);
  out.assign(buf, sizeof buf - 1);
}

bool InRange(std::int64_t dateSeconds) {
  return dateSeconds >= kFirstDate && dateSeconds <= kLastDate;
}

void AssignIsoJobDate(mailtext::DateTime date, std::string& out) {
  // The placeholder test comes first, so kFirstDate itself is written as empty although it is in
  // range.
  if (IsPlaceholderDate(date) || !InRange(date.seconds)) out.clear();
  else AssignIso(date, out);
}

// Compared before the epoch is added, so no value overflows.
void AssignIsoUtc(std::int64_t seconds, std::string& out) {
  // Testing against the limits shifted back by the epoch keeps the addition in range for every
  // int64 input.
  if (seconds < kFirstDate - kUnixEpoch || seconds > kLastDate - kUnixEpoch) out.clear();
  else AssignIso(mailtext::DateTime{seconds + kUnixEpoch}, out);
}

template <class Number>
void AssignNumber(Number n, std::string& out) {
  // Twenty-four characters exceed a 64-bit integer's decimal digits and sign.
  char buf[24];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, n);
  out.assign(buf, r.ptr);
}

void AssignHeader(std::string_view value, HeaderText headers, std::string& out) {
  if (headers == HeaderText::kRaw) {
    out.assign(value);
    return;
  }
  // Decoding appends, so the string is emptied first while keeping its room.
  out.clear();
  mailtext::AppendDecodedHeader(value, out);
}

// The `cut` field: the names of the headers cut, in the record's order.
void AssignCut(std::uint8_t cut, std::string& out) {
  static constexpr std::pair<std::uint8_t, std::string_view> kNames[] = {
      {queue::kSubjectBit, "subject"},
      {queue::kFromBit, "from"},
      {queue::kToBit, "to"},
      {queue::kReturnPathBit, "return_path"}};
  out.clear();
  // Names follow kNames order: a cut From and Subject give "subject,from".
  for (const auto& [bit, name] : kNames) {
    if ((cut & bit) == 0) continue;
    if (!out.empty()) out.push_back(',');
    out.append(name);
  }
}

}  // namespace

bool IsPlaceholderDate(mailtext::DateTime date) {
  return date == mailtext::DateTime{} || date == mailtext::DateTime{kFirstDate};
}

std::string IsoJobDate(mailtext::DateTime date) {
  std::string text;
  AssignIsoJobDate(date, text);
  return text;
}

std::string IsoUtc(std::int64_t seconds) {
  std::string text;
  AssignIsoUtc(seconds, text);
  return text;
}

JobRecord JobRecordValues(const ListedJob& job, HeaderText headers) {
  JobRecord values;
  FillJobRecordValues(job, values, headers);
  return values;
}

void FillJobRecordValues(const ListedJob& job, JobRecord& values, HeaderText headers) {
  const queue::QueueJobInfo& i = job.info;
  values[0].assign(job.file);
  values[1].assign(i.QifName);
  AssignNumber(i.Re, values[2]);
  AssignNumber(i.Size, values[3]);
  AssignIsoJobDate(i.Date, values[4]);
  if (job.queued) AssignIsoUtc(*job.queued, values[5]);
  else values[5].clear();
  AssignHeader(queue::WholeSubject(i), headers, values[6]);
  AssignHeader(queue::WholeFrom(i), headers, values[7]);
  AssignHeader(queue::WholeTo(i), headers, values[8]);
  AssignHeader(queue::WholeReturnPath(i), headers, values[9]);
  values[10].assign(i.ReadError);
  AssignCut(i.HeadersCut, values[11]);
}

JobWriter::JobWriter(RowFormat format, std::ostream& out, HeaderText headers)
    : rows_(format, kJobColumns, out), headers_(headers) {}

void JobWriter::Record(const ListedJob& job) {
  FillJobRecordValues(job, values_, headers_);
  rows_.Row(values_);
}

}  // namespace sorvane::batch
