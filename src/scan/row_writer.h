// Rows of named columns written as text a program reads back: tsv, csv or
// JSON lines. The tools write job records and the queue summary with it.
//
// Every text value is written as UTF-8: its bytes when they are valid UTF-8,
// else read as Windows-1252 (queue/job_text.h). Number values are decimal
// digits (an optional leading '-') and are written as they are.
//
//   tsv   a header line of the column names, then one line per row, values
//         separated by TAB, lines ended by LF; a TAB, CR or LF inside a value
//         becomes a blank.
//   csv   RFC 4180: a header line, then one line per row, lines ended by
//         CRLF; a value holding '"', ',', CR or LF is quoted, its '"'
//         doubled.
//   json  one JSON object per row on a line of its own (LF), members in
//         column order, text as strings (control characters as \u00XX, '"'
//         and '\' escaped), numbers as numbers; no header.
//
// Streaming: each row goes to the stream before Row returns; no state but
// the columns is kept between rows (only room for the next line). Not for
// several threads at once.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace sorvane::scan {

enum class RowFormat { kTsv, kCsv, kJson };

// The format named "tsv", "csv" or "json" (exactly); nullopt for others.
std::optional<RowFormat> RowFormatNamed(std::string_view name);

struct Column {
  std::string_view name;  // ASCII, no TAB, CR, LF, '"' or ','
  bool number = false;    // written unquoted in JSON
};

class RowWriter {
 public:
  // `columns` must outlive the writer.
  RowWriter(RowFormat format, std::span<const Column> columns, std::ostream& out);

  // The header line (tsv, csv); nothing for json. Once, before any row.
  void Header();

  // One row: one value per column, in column order. A missing value is
  // written as empty text (as 0 for a number column); extra values are
  // ignored.
  void Row(std::span<const std::string> values);

  // After the last row: flushes the stream. An empty table is its header.
  void End();

 private:
  void AppendValue(std::size_t column, std::string_view value, std::string& line);

  RowFormat format_;
  std::span<const Column> columns_;
  std::ostream& out_;
  std::string line_, text_;  // room reused from row to row
};

}  // namespace sorvane::scan
