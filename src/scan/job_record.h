// A job as a record of the tools' machine-readable output: its fields, their
// values as text, and a writer that streams records in a RowFormat.
//
// Fields, in this order:
//   file         the listed data file name
//   qif          the QIF name from the control file
//   re           the retry number (number)
//   size         the data file's length in bytes (number)
//   date         the job's date as the grid shows it, as YYYY-MM-DDThh:mm:ss;
//                empty where the grid shows a placeholder (IsPlaceholderDate)
//   queued       the data file's last write, as YYYY-MM-DDThh:mm:ssZ (UTC)
//   subject, from, to, return_path   the headers' values
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "queue/date_time.h"
#include "scan/listed_job.h"
#include "scan/row_writer.h"

namespace sorvane::scan {

inline constexpr std::array<Column, 10> kJobColumns = {{
    {"file"}, {"qif"}, {"re", true}, {"size", true}, {"date"}, {"queued"},
    {"subject"}, {"from"}, {"to"}, {"return_path"}}};

// True for the dates the grid shows in place of a job's date: the zero date
// 1899-12-30 00:00:00 (no "Date: " header) and 1601-01-01 00:00:00 (a
// "Date: " header that does not parse, file time zero).
bool IsPlaceholderDate(queue::DateTime date);

// `date` as YYYY-MM-DDThh:mm:ss, the fields the grid shows; "" for a
// placeholder date.
std::string IsoJobDate(queue::DateTime date);

// `seconds` since 1970-01-01 00:00:00 UTC as YYYY-MM-DDThh:mm:ssZ.
std::string IsoUtc(std::int64_t seconds);

// The job's field values in kJobColumns order; text fields hold the reader's
// bytes (the writer decodes them).
std::array<std::string, 10> JobRecordValues(const ListedJob& job);
// The same into `values`, whose strings keep their room: for writers that
// make one record after another.
void FillJobRecordValues(const ListedJob& job, std::array<std::string, 10>& values);

// Writes jobs as records: Header once, Record per job (written before it
// returns), End after the last one. Not for several threads at once.
class JobWriter {
 public:
  JobWriter(RowFormat format, std::ostream& out);

  void Header() { rows_.Header(); }
  void Record(const ListedJob& job);
  void End() { rows_.End(); }

 private:
  RowWriter rows_;
  std::array<std::string, 10> values_;  // room reused from job to job
};

}  // namespace sorvane::scan
