// Rows of named columns written as text a program reads back: tsv, csv,
// spreadsheet csv or JSON lines. The tools write job records and the queue
// summary with it.
//
// Every text value is written as UTF-8: its bytes when they are valid UTF-8,
// else read as Windows-1252 (queue/job_text.h). Number values are decimal
// digits (an optional leading '-') and are written as they are.
//
//   tsv          a header line of the column names, then one line per row,
//                values separated by TAB, lines ended by LF; a TAB, CR or
//                LF inside a value becomes a blank.
//   csv          RFC 4180: a header line, then one line per row, lines
//                ended by CRLF; a value holding '"', ',', CR or LF is
//                quoted, its '"' doubled. Nothing else is added or altered.
//   spreadsheet  csv for spreadsheet programs: a UTF-8 byte order mark
//                before the header line, and every text value that starts
//                with '=', '+', '-', '@', TAB or CR gets a leading '\'' so
//                that it reads as text, never as a formula. Number values
//                are left alone.
//   json         one JSON object per row on a line of its own (LF), members
//                in column order, text as strings (control characters as
//                \u00XX, '"' and '\' escaped), numbers as numbers; no
//                header.
//
// A missing value (an empty one in a `nullable` column) is an empty cell in
// tsv and csv and null in JSON.
//
// ASCII only (batch::SetAsciiOnly on the stream before the writer is made):
// text values are their bytes as they are, never re-read as Windows-1252,
// escaped by ascii_text.h's rules: json by its JSON rule; tsv by its text
// rule; csv and spreadsheet by the text rule, then quoted as above when
// the result holds '"' or ','. Spreadsheet has no byte order mark then.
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

namespace sorvane::batch {

// Appends `text` as one JSON string, quotes included. `text` must be UTF-8:
// bytes past 127 pass through untouched; '"', '\' and the C0 controls are
// escaped, runs that need no escape are appended whole.
void AppendJsonString(std::string_view text, std::string& line);

enum class RowFormat { kTsv, kCsv, kSpreadsheet, kJson };

// The format named "tsv", "csv", "spreadsheet" or "json" (exactly); nullopt
// for others.
std::optional<RowFormat> RowFormatNamed(std::string_view name);

struct Column {
  std::string_view name;  // ASCII, no TAB, CR, LF, '"' or ','
  bool number = false;    // written unquoted in JSON; "" stands for 0
  bool nullable = false;  // "" stands for a missing value (null in JSON)
};

// The column that names a row's server when rows of several servers are
// written together (the tools' --servers): always the last.
inline constexpr Column kServerColumn{.name = "server", .nullable = true};

// Whether rows are written with kServerColumn last.
enum class WithServer { kNo, kYes };

inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

class RowWriter {
 public:
  // `columns` must outlive the writer.
  RowWriter(RowFormat format, std::span<const Column> columns, std::ostream& out);

  // The header line (tsv, csv; spreadsheet: the byte order mark, then the
  // header line); nothing for json. Once, before any row.
  void Header();

  // One row: one value per column, in column order. A value not given is
  // taken as ""; extra values are ignored.
  void Row(std::span<const std::string> values);

  // After the last row: flushes the stream. An empty table is its header.
  void End();

 private:
  void AppendValue(const Column& column, std::string_view value, std::string& line);
  void AppendAscii(std::string_view bytes, std::string& line);

  RowFormat format_;
  std::span<const Column> columns_;
  std::ostream& out_;
  bool ascii_;
  std::string line_, text_, escaped_;  // room reused from row to row
};

}  // namespace sorvane::batch
