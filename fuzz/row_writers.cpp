// The record writers (scan/row_writer.h, scan/job_record.h) with values cut
// from the input, read back by strict readers (tests/support/record_readers.h):
//   json         one line per row that parses as a flat object with the
//                columns' names in order, each text value exactly the
//                value's UTF-8 form (queue/job_text.h), each number column
//                a JSON integer, an empty nullable value null;
//   csv          a header, then the rows, each field exactly the UTF-8 form;
//   spreadsheet  a byte order mark, then csv where a text that starts like
//                a formula has a leading '\'';
//   tsv          a header, then one line per row with one field per column,
//                each the UTF-8 form with TAB, CR and LF made blanks.
// A row given fewer values than columns has "" in the rest (0 for a number
// column); extra values are left out. A job's record (JobWriter) is read
// back the same way, its dates in their ISO forms.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "mailtext/internet_time.h"
#include "mailtext/job_text.h"
#include "batch/job_record.h"
#include "batch/row_writer.h"
#include "record_readers.h"

namespace {

using sorvane::batch::Column;
using sorvane::batch::RowFormat;

constexpr std::array<Column, 5> kColumns = {
    {{"text"}, {"count", true}, {"more"}, {.name = "when", .nullable = true}, {"last"}}};

using Table = std::vector<std::vector<std::string>>;

// What a reader must get back for `value` in a column.
std::string Expected(const Column& column, const std::string* value, RowFormat format) {
  const std::string empty;
  if (value == nullptr) value = &empty;
  if (column.number) return value->empty() ? "0" : *value;
  std::string text;
  if (format == RowFormat::kSpreadsheet && !value->empty() &&
      std::string_view("=+-@\t\r").find(value->front()) != std::string_view::npos)
    text.push_back('\'');
  text += sorvane::mailtext::JobTextUtf8(*value);
  if (format == RowFormat::kTsv)
    for (char& c : text)
      if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    fuzz::Check(lf != std::string_view::npos, "last line without its LF", text);
    lines.push_back(text.substr(0, lf));
    text.remove_prefix(lf + 1);
  }
  return lines;
}

void CheckTsv(std::string_view out, std::span<const Column> columns, const Table& rows) {
  const std::vector<std::string_view> lines = Lines(out);
  fuzz::Check(lines.size() == rows.size() + 1, "tsv: not one line per row", out);
  for (std::size_t r = 0; r < lines.size(); ++r) {
    std::vector<std::string_view> fields;
    std::string_view line = lines[r];
    for (;;) {
      const std::size_t tab = line.find('\t');
      fields.push_back(line.substr(0, tab));
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    fuzz::Check(fields.size() == columns.size(), "tsv: wrong number of fields", lines[r]);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (r == 0) {
        fuzz::Check(fields[c] == columns[c].name, "tsv: wrong header", lines[r]);
        continue;
      }
      const std::vector<std::string>& row = rows[r - 1];
      const std::string want =
          Expected(columns[c], c < row.size() ? &row[c] : nullptr, RowFormat::kTsv);
      fuzz::Check(fields[c] == want, "tsv: a value does not read back", lines[r]);
    }
  }
}

void CheckCsv(std::string_view out, std::span<const Column> columns, const Table& rows,
              RowFormat format) {
  if (format == RowFormat::kSpreadsheet) {
    fuzz::Check(out.substr(0, 3) == sorvane::batch::kUtf8Bom, "spreadsheet: no byte order mark");
    out.remove_prefix(3);
  }
  const auto records = support::ReadCsv(out);
  fuzz::Check(records.has_value(), "csv: not RFC 4180", out);
  fuzz::Check(records->size() == rows.size() + 1, "csv: not one record per row", out);
  for (std::size_t r = 0; r < records->size(); ++r) {
    const std::vector<std::string>& fields = (*records)[r];
    fuzz::Check(fields.size() == columns.size(), "csv: wrong number of fields", out);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (r == 0) {
        fuzz::Check(fields[c] == columns[c].name, "csv: wrong header", out);
        continue;
      }
      const std::vector<std::string>& row = rows[r - 1];
      const std::string want =
          Expected(columns[c], c < row.size() ? &row[c] : nullptr, format);
      fuzz::Check(fields[c] == want, "csv: a value does not read back", fields[c]);
    }
  }
}

void CheckJson(std::string_view out, std::span<const Column> columns, const Table& rows) {
  const std::vector<std::string_view> lines = Lines(out);
  fuzz::Check(lines.size() == rows.size(), "json: not one line per row", out);
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const auto members = support::ReadJsonObject(lines[r]);
    fuzz::Check(members.has_value(), "json: not a flat JSON object", lines[r]);
    fuzz::Check(members->size() == columns.size(), "json: wrong number of members", lines[r]);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const support::JsonMember& m = (*members)[c];
      fuzz::Check(m.name == columns[c].name, "json: wrong member name", lines[r]);
      const std::vector<std::string>& row = rows[r];
      const bool null = columns[c].nullable && (c >= row.size() || row[c].empty());
      fuzz::Check(m.null == null, "json: null where a value is, or the other way", lines[r]);
      if (null) continue;
      fuzz::Check(m.number == columns[c].number, "json: number and string mixed up", lines[r]);
      const std::string want =
          Expected(columns[c], c < row.size() ? &row[c] : nullptr, RowFormat::kJson);
      fuzz::Check(m.value == want, "json: a value does not read back", lines[r]);
    }
  }
}

void CheckOutput(RowFormat format, std::string_view out, std::span<const Column> columns,
                 const Table& rows) {
  switch (format) {
    case RowFormat::kTsv: return CheckTsv(out, columns, rows);
    case RowFormat::kCsv:
    case RowFormat::kSpreadsheet: return CheckCsv(out, columns, rows, format);
    case RowFormat::kJson: return CheckJson(out, columns, rows);
  }
}

// YYYY-MM-DDThh:mm:ss followed by `suffix`, the fields in their ranges.
bool IsIsoDate(std::string_view s, std::string_view suffix) {
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
  if (s.size() != kShape.size() + suffix.size() || s.substr(kShape.size()) != suffix) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = s[i] >= '0' && s[i] <= '9';
    if (kShape[i] == 'd' ? !digit : s[i] != kShape[i]) return false;
  }
  const auto num = [&](std::size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); };
  return num(5) >= 1 && num(5) <= 12 && num(8) >= 1 && num(8) <= 31 && num(11) <= 23 &&
         num(14) <= 59 && num(17) <= 59;
}

void RowsRun(FuzzedDataProvider& in, RowFormat format) {
  Table rows(in.ConsumeIntegralInRange<std::size_t>(0, 4));
  for (std::vector<std::string>& row : rows) {
    row.resize(in.ConsumeIntegralInRange<std::size_t>(0, kColumns.size() + 1));
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c < kColumns.size() && kColumns[c].number)
        row[c] = std::to_string(in.ConsumeIntegral<std::int64_t>());
      else
        row[c] = in.ConsumeRandomLengthString(4096);
    }
  }
  std::ostringstream out;
  sorvane::batch::RowWriter writer(format, kColumns, out);
  writer.Header();
  for (const std::vector<std::string>& row : rows) writer.Row(row);
  writer.End();
  CheckOutput(format, out.str(), kColumns, rows);
}

void JobRun(FuzzedDataProvider& in, RowFormat format) {
  sorvane::queue::QueueJobInfo info;
  info.QifName = in.ConsumeRandomLengthString(16);
  info.Re = in.ConsumeIntegral<std::int16_t>();
  info.Size = in.ConsumeIntegral<std::uint64_t>();
  // The job's date as the reader makes it: from a "Date: " header's text.
  info.Date = sorvane::mailtext::InternetTimeToDate(in.ConsumeRandomLengthString(64));
  info.Subject = in.ConsumeRandomLengthString(4096);
  info.From = in.ConsumeRandomLengthString(512);
  info.To = in.ConsumeRandomLengthString(512);
  info.ReturnPath = in.ConsumeRandomLengthString(512);
  const std::string file = in.ConsumeRandomLengthString(64);
  // A last write the file system can give: years 1601 to 9999.
  std::optional<std::int64_t> queued;
  if (in.ConsumeBool())
    queued = in.ConsumeIntegralInRange<std::int64_t>(-11644473600LL, 253402300799LL);
  const sorvane::batch::ListedJob job{file, info, queued};

  const sorvane::batch::HeaderText headers =
      in.ConsumeBool() ? sorvane::batch::HeaderText::kRaw : sorvane::batch::HeaderText::kDecoded;
  const sorvane::batch::JobRecord values = sorvane::batch::JobRecordValues(job, headers);
  fuzz::Check(values[2] == std::to_string(info.Re), "re is not its decimal digits", values[2]);
  fuzz::Check(values[3] == std::to_string(info.Size), "size is not its decimal digits", values[3]);
  fuzz::Check(values[4].empty() || IsIsoDate(values[4], "Z"), "date not YYYY-MM-DDThh:mm:ssZ",
              values[4]);
  fuzz::Check(queued ? IsIsoDate(values[5], "Z") : values[5].empty(),
              "queued not YYYY-MM-DDThh:mm:ssZ", values[5]);

  std::ostringstream out;
  sorvane::batch::JobWriter writer(format, out, headers);
  writer.Header();
  writer.Record(job);
  writer.Record(job);  // the writer's reused room must not leak between rows
  writer.End();
  const Table rows(2, std::vector<std::string>(values.begin(), values.end()));
  CheckOutput(format, out.str(), sorvane::batch::kJobColumns, rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider in(bytes, size);
  static constexpr RowFormat kFormats[] = {RowFormat::kTsv, RowFormat::kCsv,
                                           RowFormat::kSpreadsheet, RowFormat::kJson};
  const RowFormat format = kFormats[in.ConsumeIntegralInRange<int>(0, 3)];
  if (in.ConsumeBool()) JobRun(in, format);
  else RowsRun(in, format);
  return 0;
}
