// A job as a record of the tools' machine-readable output: its fields, their
// values as text, and a writer that streams records in a RowFormat.
//
// Fields, in this order:
//   file         the listed data file name
//   qif          the QIF name from the control file
//   re           the retry number (number)
//   size         the data file's length in bytes (number)
//   date         the job's "Date: " in UTC, as YYYY-MM-DDThh:mm:ssZ; missing
//                (null in JSON) where the grid shows a placeholder
//                (IsPlaceholderDate) and outside the years 1601 to 9999
//   queued       the data file's last write in UTC, as YYYY-MM-DDThh:mm:ssZ;
//                missing (null in JSON) when the file system gave none, or
//                one outside the years 1601 to 9999
//   subject, from, to, return_path   the headers' whole values (a folded
//                header unfolded, up to queue::kMaxHeaderBytes) as people
//                read them (RFC 2047 encoded words decoded), or as stored
//                with HeaderText::kRaw
//   error        why the data file could not be read (the system's words);
//                "" when it was read
//   cut          the names of the four fields above whose value was longer
//                than queue::kMaxHeaderBytes and is cut there, in that
//                order, separated by ","; "" when none is
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "mailtext/date_time.h"
#include "batch/listed_job.h"
#include "batch/row_writer.h"

namespace sorvane::batch {

inline constexpr std::size_t kJobFieldCount = 12;

inline constexpr std::array<Column, kJobFieldCount> kJobColumns = {{
    {"file"}, {"qif"}, {"re", true}, {"size", true},
    {.name = "date", .nullable = true}, {.name = "queued", .nullable = true},
    {"subject"}, {"from"}, {"to"}, {"return_path"}, {"error"}, {"cut"}}};

using JobRecord = std::array<std::string, kJobFieldCount>;

// How the header fields are written: decoded for people (the default), or
// the bytes as stored, read as UTF-8 when valid, else as Windows-1252.
enum class HeaderText { kDecoded, kRaw };

// True for the dates the grid shows in place of a job's date: the zero date
// 1899-12-30 00:00:00 (no "Date: " header) and 1601-01-01 00:00:00 (a
// "Date: " header that does not parse, file time zero).
bool IsPlaceholderDate(mailtext::DateTime date);

// `date` as YYYY-MM-DDThh:mm:ssZ, the fields the grid shows (the reader's
// dates are UTC); "" for a placeholder date and for any date outside the
// years 1601 to 9999.
std::string IsoJobDate(mailtext::DateTime date);

// `seconds` since 1970-01-01 00:00:00 UTC as YYYY-MM-DDThh:mm:ssZ; "" for
// an instant outside the years 1601 to 9999. Defined for every value.
std::string IsoUtc(std::int64_t seconds);

// The job's field values in kJobColumns order, as UTF-8 text for the
// headers unless `headers` is kRaw (then the reader's bytes: the writer
// makes them UTF-8).
JobRecord JobRecordValues(const ListedJob& job, HeaderText headers = HeaderText::kDecoded);
// The same into `values`, whose strings keep their room: for writers that
// make one record after another.
void FillJobRecordValues(const ListedJob& job, JobRecord& values,
                         HeaderText headers = HeaderText::kDecoded);

// Writes jobs as records: Header once, Record per job (written before it
// returns), End after the last one. Not for several threads at once.
class JobWriter {
 public:
  JobWriter(RowFormat format, std::ostream& out, HeaderText headers = HeaderText::kDecoded);

  void Header() { rows_.Header(); }
  void Record(const ListedJob& job);
  void End() { rows_.End(); }

 private:
  RowWriter rows_;
  HeaderText headers_;
  JobRecord values_;  // room reused from job to job
};

}  // namespace sorvane::batch
