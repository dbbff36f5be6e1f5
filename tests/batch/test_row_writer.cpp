// Rows written as tsv, csv and JSON lines, read back with strict readers:
// every value must come back as the text it stands for, whatever bytes it
// holds.
#include "batch/row_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mailtext/job_text.h"
#include "record_readers.h"

namespace {

namespace s = sorvane::batch;

// The second field marks "n" as a number column; the other two columns hold text.
const s::Column kColumns[] = {{"name"}, {"n", true}, {"text"}};

// Bytes that are not UTF-8 are taken as Windows-1252, and an unassigned byte such as 0x81 comes
// out as the code point of that value. Valid UTF-8, control bytes and NUL pass through as they
// are.
struct TextCase {
  const char* name;
  std::string bytes;  // as read from a queue file
  std::string utf8;   // the text they stand for
};

const std::vector<TextCase>& TrickyValues() {
  // The control-byte value is built with length 11 so that the NUL inside it is kept.
  static const std::vector<TextCase> cases = {
      {"plain", "hello", "hello"},
      {"empty", "", ""},
      {"quotes", "say \"hi\"", "say \"hi\""},
      {"lone quote", "\"", "\""},
      {"comma", "a, b", "a, b"},
      {"CRLF", "a\r\nb", "a\r\nb"},
      {"LF", "a\nb", "a\nb"},
      {"CR", "a\rb", "a\rb"},
      {"tab", "a\tb", "a\tb"},
      {"backslashes", "P:\\Mercury\\Queue\\", "P:\\Mercury\\Queue\\"},
      {"control bytes", std::string("\x01 \x1f \x7f \0 end", 11),
       std::string("\x01 \x1f \x7f \0 end", 11)},
      {"cp1252 e acute", "caf\xe9", "caf\xc3\xa9"},
      {"cp1252 euro and quotes", "\x80 \x93q\x94", "\xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d"},
      {"cp1252 unassigned", "\x81", "\xc2\x81"},
      {"utf-8", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"json lookalike", "\"},{\"n\":1", "\"},{\"n\":1"},
      {"blanks around", "  x  ", "  x  "},
      // Escaped bytes first, last and side by side, and nothing else.
      {"escapes at the ends", "\t\"a,b\"\n", "\t\"a,b\"\n"},
      {"escapes only", "\"\"\t\r\n\\\"", "\"\"\t\r\n\\\""},
  };
  return cases;
}

std::string Write(s::RowFormat format, const std::vector<std::vector<std::string>>& rows,
                  std::span<const s::Column> columns = kColumns) {
  std::ostringstream out;
  s::RowWriter writer(format, columns, out);
  // Calls Header, each Row and then End on one string stream, so the result is every byte the
  // writer produced.
  writer.Header();
  for (const auto& row : rows) writer.Row(row);
  writer.End();
  return out.str();
}

std::vector<std::vector<std::string>> TrickyRows() {
  std::vector<std::vector<std::string>> rows;
  int n = 0;
  // The n column runs from -3 upward, so negative numbers, zero and positive numbers are all
  // written.
  for (const TextCase& c : TrickyValues()) rows.push_back({c.name, std::to_string(n++ - 3), c.bytes});
  return rows;
}

TEST(RowWriter, CsvReadsBackAsTheText) {
  // The strict reader gives nullopt for text it refuses, so has_value shows the output is well
  // formed before any value is compared.
  const auto records = support::ReadCsv(Write(s::RowFormat::kCsv, TrickyRows()));
  ASSERT_TRUE(records.has_value());
  ASSERT_EQ(records->size(), TrickyValues().size() + 1);
  EXPECT_EQ((*records)[0], (std::vector<std::string>{"name", "n", "text"}));
  for (std::size_t i = 0; i < TrickyValues().size(); ++i) {
    const TextCase& c = TrickyValues()[i];
    EXPECT_EQ((*records)[i + 1],
              (std::vector<std::string>{c.name, std::to_string(static_cast<int>(i) - 3), c.utf8}))
        << c.name;
  }
}

TEST(RowWriter, JsonLinesReadBackAsTheText) {
  const std::string text = Write(s::RowFormat::kJson, TrickyRows());
  ASSERT_FALSE(text.empty());
  ASSERT_EQ(text.back(), '\n');
  // The last LF is cut before splitting, so no empty piece follows the last row. JSON has no
  // header line, and each line must be one whole object: an LF inside a value must never end a
  // line.
  const std::vector<std::string> lines = support::Split(text.substr(0, text.size() - 1), '\n');
  ASSERT_EQ(lines.size(), TrickyValues().size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextCase& c = TrickyValues()[i];
    const std::vector<support::JsonMember> expected = {
        {"name", c.name, false},
        {"n", std::to_string(static_cast<int>(i) - 3), true},
        {"text", c.utf8, false}};
    EXPECT_EQ(support::ReadJsonObject(lines[i]), expected) << c.name;
  }
}

// TSV has no quoting: TAB, CR and LF become blanks, the rest is the text.
TEST(RowWriter, TsvKeepsOneLinePerRowAndOneCellPerColumn) {
  const std::string text = Write(s::RowFormat::kTsv, TrickyRows());
  ASSERT_EQ(text.back(), '\n');
  const std::vector<std::string> lines = support::Split(text.substr(0, text.size() - 1), '\n');
  ASSERT_EQ(lines.size(), TrickyValues().size() + 1);
  EXPECT_EQ(lines[0], "name\tn\ttext");
  for (std::size_t i = 0; i < TrickyValues().size(); ++i) {
    const TextCase& c = TrickyValues()[i];
    // Blanking each TAB, CR and LF of the expected text gives one line per row and three cells per
    // line.
    std::string blanked = c.utf8;
    for (char& ch : blanked)
      if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
    EXPECT_EQ(support::Split(lines[i + 1], '\t'),
              (std::vector<std::string>{c.name, std::to_string(static_cast<int>(i) - 3), blanked}))
        << c.name;
  }
}

// The bytes themselves: header, separators, quoting, line ends, and an
// empty table.
TEST(RowWriter, ExactOutput) {
  const std::vector<std::vector<std::string>> one = {{"a,b", "7", "x\ty"}};
  const struct {
    s::RowFormat format;
    std::string empty, one;
  } cases[] = {
      {s::RowFormat::kTsv, "name\tn\ttext\n", "name\tn\ttext\na,b\t7\tx y\n"},
      {s::RowFormat::kCsv, "name,n,text\r\n", "name,n,text\r\n\"a,b\",7,x\ty\r\n"},
      {s::RowFormat::kSpreadsheet, "\xEF\xBB\xBFname,n,text\r\n",
       "\xEF\xBB\xBFname,n,text\r\n\"a,b\",7,x\ty\r\n"},
      {s::RowFormat::kJson, "", "{\"name\":\"a,b\",\"n\":7,\"text\":\"x\\u0009y\"}\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Write(c.format, {}), c.empty);
    EXPECT_EQ(Write(c.format, one), c.one);
  }
}

// Each row is in the stream when Row returns, so a reader at the other end
// of a pipe sees jobs as they are listed.
TEST(RowWriter, WritesEachRowAtOnce) {
  for (s::RowFormat format : {s::RowFormat::kTsv, s::RowFormat::kCsv, s::RowFormat::kSpreadsheet,
                              s::RowFormat::kJson}) {
    std::ostringstream out;
    s::RowWriter writer(format, kColumns, out);
    writer.Header();
    // The size is taken after the header, so the checks below see bytes that Row added before any
    // End call.
    const std::size_t afterHeader = out.str().size();
    writer.Row(std::vector<std::string>{"first", "1", "x"});
    EXPECT_NE(out.str().find("first"), std::string::npos);
    EXPECT_GT(out.str().size(), afterHeader);
    writer.Row(std::vector<std::string>{"second", "2", "y"});
    EXPECT_NE(out.str().find("second"), std::string::npos);
  }
}

TEST(RowWriter, FormatNames) {
  EXPECT_EQ(s::RowFormatNamed("tsv"), s::RowFormat::kTsv);
  EXPECT_EQ(s::RowFormatNamed("csv"), s::RowFormat::kCsv);
  EXPECT_EQ(s::RowFormatNamed("spreadsheet"), s::RowFormat::kSpreadsheet);
  EXPECT_EQ(s::RowFormatNamed("json"), s::RowFormat::kJson);
  // Names must match exactly: no other case, no trimmed blanks, no other format names.
  for (const char* bad : {"", "JSON", "table", "tsv ", "Spreadsheet", "xlsx"})
    EXPECT_EQ(s::RowFormatNamed(bad), std::nullopt) << bad;
}

// An empty value in a nullable column is missing: null in JSON, an empty
// cell elsewhere; in other columns "" stays "" (text) or 0 (number).
TEST(RowWriter, MissingValues) {
  const s::Column columns[] = {{"t"},
                               {"n", true},
                               {.name = "tn", .nullable = true},
                               {.name = "nn", .number = true, .nullable = true}};
  // The third row has no values at all and is written as if every value were "".
  const std::vector<std::vector<std::string>> rows = {{"", "", "", ""}, {"a", "1", "b", "-2"}, {}};
  const struct {
    s::RowFormat format;
    std::string out;
  } cases[] = {
      {s::RowFormat::kTsv, "t\tn\ttn\tnn\n\t0\t\t\na\t1\tb\t-2\n\t0\t\t\n"},
      {s::RowFormat::kCsv, "t,n,tn,nn\r\n,0,,\r\na,1,b,-2\r\n,0,,\r\n"},
      {s::RowFormat::kSpreadsheet, "\xEF\xBB\xBFt,n,tn,nn\r\n,0,,\r\na,1,b,-2\r\n,0,,\r\n"},
      {s::RowFormat::kJson,
       "{\"t\":\"\",\"n\":0,\"tn\":null,\"nn\":null}\n"
       "{\"t\":\"a\",\"n\":1,\"tn\":\"b\",\"nn\":-2}\n"
       "{\"t\":\"\",\"n\":0,\"tn\":null,\"nn\":null}\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Write(c.format, rows, columns), c.out);
  // The first JSON line is read back strictly: empty nullable columns are JSON null, while "n"
  // comes back as the number 0.
  const auto members = support::ReadJsonObject(support::Split(Write(s::RowFormat::kJson, rows, columns), '\n')[0]);
  const std::vector<support::JsonMember> expected = {
      {"t", "", false}, {"n", "0", true}, {"tn", "", false, true}, {"nn", "", false, true}};
  EXPECT_EQ(members, expected);
}

// Text a spreadsheet would run as a formula gets a leading apostrophe in
// the spreadsheet format only; numbers, and text that merely holds such a
// character, are left alone.
TEST(RowWriter, SpreadsheetMakesFormulasInert) {
  const struct {
    std::string value;
    std::string cell;  // as the spreadsheet format writes it, read back
  } cases[] = {
      {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
      {"+1", "'+1"},
      {"-1+2", "'-1+2"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1", "'\t=1"},
      {"\r=1", "'\r=1"},
      {"\r\n=1", "'\r\n=1"},
      {"a=1", "a=1"},
      {" =1", " =1"},
      {"\n=1", "\n=1"},
      {"'=1", "'=1"},
      {"", ""},
      {"=caf\xe9", "'=caf\xc3\xa9"},
  };
  std::vector<std::vector<std::string>> rows;
  // The middle value "-5" sits in the number column and must never get the apostrophe.
  for (const auto& c : cases) rows.push_back({c.value, "-5", c.value});
  const auto sheet = support::ReadSpreadsheetCsv(Write(s::RowFormat::kSpreadsheet, rows));
  ASSERT_TRUE(sheet.has_value());
  ASSERT_EQ(sheet->size(), std::size(cases) + 1);
  EXPECT_EQ((*sheet)[0], (std::vector<std::string>{"name", "n", "text"}));
  const auto plain = support::ReadCsv(Write(s::RowFormat::kCsv, rows));
  ASSERT_TRUE(plain.has_value());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // Only a first byte of =, +, -, @, TAB or CR gets the apostrophe; a blank, LF or apostrophe in
    // first place does not. In the last case the apostrophe stands before the text's UTF-8 form.
    EXPECT_EQ((*sheet)[i + 1], (std::vector<std::string>{c.cell, "-5", c.cell})) << c.value;
    const std::string text = sorvane::mailtext::JobTextUtf8(c.value);
    // Plain CSV gives each value exactly as JobTextUtf8 makes it, with nothing added.
    EXPECT_EQ((*plain)[i + 1], (std::vector<std::string>{text, "-5", text})) << c.value;
  }
}

// Random values of the bytes that make CSV hard read back exactly through
// a strict RFC 4180 reader: plain csv alters nothing, and the spreadsheet
// format adds only its apostrophe.
TEST(RowWriter, CsvOfRandomValuesReadsBackExactly) {
  static constexpr char kHard[] = {'"', ',', '\r', '\n', '=', '+', '-', '@', '\t', ' ', '\'', 'a'};
  // The fixed seed makes the same 2000 rows on each run.
  std::mt19937 random(20240229);
  const auto value = [&] {
    std::string v;
    const std::size_t length = random() % 12;
    for (std::size_t i = 0; i < length; ++i) {
      // One byte in three is any byte value; the rest come from kHard.
      if (random() % 3 == 0) v.push_back(static_cast<char>(random() % 256));
      else v.push_back(kHard[random() % std::size(kHard)]);
    }
    return v;
  };
  std::vector<std::vector<std::string>> rows;
  // The number column runs from -1000 to 999.
  for (int r = 0; r < 2000; ++r) rows.push_back({value(), std::to_string(r - 1000), value()});

  const auto plain = support::ReadCsv(Write(s::RowFormat::kCsv, rows));
  const auto sheet = support::ReadSpreadsheetCsv(Write(s::RowFormat::kSpreadsheet, rows));
  ASSERT_TRUE(plain.has_value());
  ASSERT_TRUE(sheet.has_value());
  ASSERT_EQ(plain->size(), rows.size() + 1);
  ASSERT_EQ(sheet->size(), rows.size() + 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<std::string> text, cells;
    for (const std::string& v : rows[r]) text.push_back(sorvane::mailtext::JobTextUtf8(v));
    cells = text;
    // Only the two text columns may get the apostrophe, and only when their UTF-8 text starts with
    // a formula byte; column 1 is a number.
    for (std::size_t c : {0u, 2u})
      if (!text[c].empty() && std::string_view("=+-@\t\r").find(text[c][0]) != std::string_view::npos)
        cells[c].insert(0, 1, '\'');
    ASSERT_EQ((*plain)[r + 1], text) << r;
    ASSERT_EQ((*sheet)[r + 1], cells) << r;
  }
}

}  // namespace
