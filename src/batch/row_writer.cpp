#include "batch/row_writer.h"

#include "batch/ascii_text.h"
#include "mailtext/job_text.h"

namespace sorvane::batch {
namespace {

// A text value in TSV: TAB, CR and LF would split the line or the value.
// The bytes between two such go in one append.
void AppendTsv(std::string_view text, std::string& line) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\t' && c != '\r' && c != '\n') continue;
    line.append(text.substr(start, i - start)).push_back(' ');
    start = i + 1;
  }
  line.append(text.substr(start));
}

void AppendCsv(std::string_view text, std::string& line) {
  if (text.find_first_of("\",\r\n") == std::string_view::npos) {
    line.append(text);
    return;
  }
  line.push_back('"');
  // Each quote is doubled: the run up to it and it, then the second one.
  std::size_t start = 0;
  for (std::size_t q = text.find('"'); q != std::string_view::npos; q = text.find('"', q + 1)) {
    line.append(text.substr(start, q + 1 - start)).push_back('"');
    start = q + 1;
  }
  line.append(text.substr(start));
  line.push_back('"');
}

// A text that a spreadsheet would take for a formula (or, after TAB or CR,
// for the start of one) if it started the cell.
bool LooksLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  const char c = text.front();
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

bool IsCsv(RowFormat format) {
  return format == RowFormat::kCsv || format == RowFormat::kSpreadsheet;
}

char Separator(RowFormat format) {
  if (format == RowFormat::kTsv) return '\t';
  return ',';
}

std::string_view LineEnd(RowFormat format) {
  return IsCsv(format) ? "\r\n" : "\n";
}

bool NeedsJsonEscape(char c) {
  return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

}  // namespace

void AppendJsonString(std::string_view text, std::string& line) {
  static constexpr char kHex[] = "0123456789abcdef";
  line.push_back('"');
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!NeedsJsonEscape(c)) continue;
    line.append(text.substr(start, i - start));
    start = i + 1;
    if (c == '"' || c == '\\') {
      line.push_back('\\');
      line.push_back(c);
    } else {
      const auto b = static_cast<unsigned char>(c);
      line.append("\\u00");
      line.push_back(kHex[b >> 4]);
      line.push_back(kHex[b & 0xF]);
    }
  }
  line.append(text.substr(start));
  line.push_back('"');
}

std::optional<RowFormat> RowFormatNamed(std::string_view name) {
  if (name == "tsv") return RowFormat::kTsv;
  if (name == "csv") return RowFormat::kCsv;
  if (name == "spreadsheet") return RowFormat::kSpreadsheet;
  if (name == "json") return RowFormat::kJson;
  return std::nullopt;
}

RowWriter::RowWriter(RowFormat format, std::span<const Column> columns, std::ostream& out)
    : format_(format), columns_(columns), out_(out), ascii_(AsciiOnly(out)) {}

void RowWriter::Header() {
  if (format_ == RowFormat::kJson) return;
  std::string line;
  if (format_ == RowFormat::kSpreadsheet && !ascii_) line.append(kUtf8Bom);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) line.push_back(Separator(format_));
    line.append(columns_[i].name);
  }
  line.append(LineEnd(format_));
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void RowWriter::AppendValue(const Column& column, std::string_view value, std::string& line) {
  if (value.empty() && column.nullable) {
    if (format_ == RowFormat::kJson) line.append("null");
    return;
  }
  if (column.number) {
    line.append(value.empty() ? std::string_view("0") : value);
    return;
  }
  text_.clear();
  if (format_ == RowFormat::kSpreadsheet && LooksLikeFormula(value)) text_.push_back('\'');
  if (ascii_) {
    text_.append(value);
    return AppendAscii(text_, line);
  }
  mailtext::AppendJobTextUtf8(value, text_);
  const std::string_view text = text_;
  switch (format_) {
    case RowFormat::kTsv: return AppendTsv(text, line);
    case RowFormat::kCsv:
    case RowFormat::kSpreadsheet: return AppendCsv(text, line);
    case RowFormat::kJson: return AppendJsonString(text, line);
  }
}

// The bytes as they are, escaped so that no byte written is past 0x7F
// (ascii_text.h); a TAB, CR or LF is escaped too, so csv needs no quotes
// for them.
void RowWriter::AppendAscii(std::string_view bytes, std::string& line) {
  if (format_ == RowFormat::kJson) return AppendAsciiJsonString(bytes, line);
  if (format_ == RowFormat::kTsv) return AppendAsciiText(bytes, line);
  escaped_.clear();
  AppendAsciiText(bytes, escaped_);
  AppendCsv(escaped_, line);
}

void RowWriter::Row(std::span<const std::string> values) {
  std::string& line = line_;
  line.clear();
  if (format_ == RowFormat::kJson) line.push_back('{');
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) line.push_back(Separator(format_));
    if (format_ == RowFormat::kJson) {
      AppendJsonString(columns_[i].name, line);
      line.push_back(':');
    }
    AppendValue(columns_[i], i < values.size() ? std::string_view(values[i]) : std::string_view(), line);
  }
  if (format_ == RowFormat::kJson) line.push_back('}');
  line.append(LineEnd(format_));
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void RowWriter::End() { out_.flush(); }

}  // namespace sorvane::batch
