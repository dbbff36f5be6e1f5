// ASCII-only text: every byte written is below 0x80 and the bytes given come
// back exactly, read by strict decoders of the two rules written here from
// their documented form (any escape outside the rules fails the read).
#include "batch/ascii_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/row_writer.h"
#include "platform/byte_text.h"
#include "record_readers.h"

namespace {

namespace s = sorvane::batch;

// Accepts one to six capital hex digits only, so lowercase in text-rule output fails the read; six
// digits at most keep the value within uint32. "1F600" gives 0x1F600.
std::optional<std::uint32_t> Hex(std::string_view digits) {
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : digits) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return v;
}

// "\x{HH}" or "\u{H...}" at text[i] ('\' already seen): the value, with i
// moved past the '}'.
std::optional<std::uint32_t> Braced(std::string_view text, std::size_t& i, std::size_t minDigits,
                                    std::size_t maxDigits) {
  // text[i] is '\' and text[i + 1] the kind, so '{' must be at i + 2 and the digits start at i +
  // 3; for "\x{E4}" at i = 0, close is 5 and the digits are "E4".
  if (i + 2 >= text.size() || text[i + 2] != '{') return std::nullopt;
  const std::size_t close = text.find('}', i + 3);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view digits = text.substr(i + 3, close - i - 3);
  if (digits.size() < minDigits || digits.size() > maxDigits) return std::nullopt;
  i = close + 1;
  return Hex(digits);
}

// The bytes that text-rule output stands for; nullopt for anything the rule
// never writes.
std::optional<std::string> DecodeText(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The rule escapes every byte at or above 0x80, below 0x20 and 0x7F, so any of these seen raw
    // makes the read fail.
    if (b >= 0x80 || (b < 0x20 && b != 0) || b == 0x7F || b == 0) return std::nullopt;
    if (text[i] != '\\') {
      out.push_back(text[i++]);
      continue;
    }
    // A '\' as the last character escapes nothing and fails the read.
    if (i + 1 >= text.size()) return std::nullopt;
    const char kind = text[i + 1];
    const char* simple = kind == '\\' ? "\\" : kind == 't' ? "\t" : kind == 'n' ? "\n"
                       : kind == 'r'  ? "\r" : nullptr;
    if (simple != nullptr) {
      out.append(simple);
      i += 2;
      continue;
    }
    if (kind != 'x' && kind != 'u') return std::nullopt;
    const auto v = kind == 'x' ? Braced(text, i, 2, 2) : Braced(text, i, 4, 6);
    if (!v) return std::nullopt;
    // \x stands for one raw byte of any value, which is how bytes that are not valid UTF-8, and
    // the controls, come back.
    if (kind == 'x') {
      out.push_back(static_cast<char>(*v));
      continue;
    }
    if (*v < 0x80 || (*v >= 0xD800 && *v < 0xE000) || *v > 0x10FFFF) return std::nullopt;
    sorvane::platform::AppendCodePointUtf8(*v, out);
  }
  return out;
}

std::optional<std::uint32_t> Unit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text.substr(at, 2) != "\\u") return std::nullopt;
  std::uint32_t v = 0;
  for (char c : text.substr(at + 2, 4)) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return v;
}

// The bytes of one JSON string written by the JSON rule, read as
// json.loads then encode("utf-8", "surrogateescape") would.
std::optional<std::string> DecodeJson(std::string_view text) {
  // One whole JSON string: both quotes must be there, and they are stripped before the body is
  // read.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  text = text.substr(1, text.size() - 2);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Controls and a bare '"' are refused raw, but 0x7F may appear raw, as the case table expects.
    if (b >= 0x80 || b < 0x20 || text[i] == '"') return std::nullopt;
    if (text[i] != '\\') {
      out.push_back(text[i++]);
      continue;
    }
    if (i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
      out.push_back(text[i + 1]);
      i += 2;
      continue;
    }
    const auto u = Unit(text, i);
    if (!u) return std::nullopt;
    i += 6;
    if (*u >= 0xDC80 && *u <= 0xDCFF) {
      out.push_back(static_cast<char>(*u - 0xDC00));
    } else if (*u >= 0xD800 && *u < 0xDC00) {
      const auto low = Unit(text, i);
      if (!low || *low < 0xDC00 || *low >= 0xE000) return std::nullopt;
      i += 6;
      sorvane::platform::AppendCodePointUtf8(0x10000 + ((*u - 0xD800) << 10) + (*low - 0xDC00),
                                             out);
    } else if (*u >= 0xDC00 && *u < 0xE000) {
      // Reached only for DC00 to DC7F, since DC80 to DCFF were taken above.
      return std::nullopt;  // a lone surrogate the rule never writes
    } else {
      // Any other unit, ASCII included, is a code point written as UTF-8.
      sorvane::platform::AppendCodePointUtf8(*u, out);
    }
  }
  return out;
}

bool AllAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string Text(std::string_view bytes) {
  std::string out;
  // A fresh string for each call, so the output holds one rule's text only.
  s::AppendAsciiText(bytes, out);
  return out;
}

std::string Json(std::string_view bytes) {
  std::string out;
  s::AppendAsciiJsonString(bytes, out);
  return out;
}

TEST(AsciiText, WritesTheDocumentedEscapes) {
  const struct {
    std::string bytes, text, json;
  } cases[] = {
      {"plain", "plain", "\"plain\""},
      {"P:\\Q\\x{41}", "P:\\\\Q\\\\x{41}", "\"P:\\\\Q\\\\x{41}\""},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd", "\"a\\u0009b\\u000ac\\u000dd\""},
      {std::string("\0\x1f\x7f", 3), "\\x{00}\\x{1F}\\x{7F}", "\"\\u0000\\u001f\x7f\""},
      {"M\xC3\xA4rz", "M\\u{00E4}rz", "\"M\\u00e4rz\""},
      {"\xE2\x82\xAC", "\\u{20AC}", "\"\\u20ac\""},
      {"\xF0\x9F\x98\x80", "\\u{1F600}", "\"\\ud83d\\ude00\""},
      {"\xF4\x8F\xBF\xBF", "\\u{10FFFF}", "\"\\udbff\\udfff\""},
      {"M\xE4rz", "M\\x{E4}rz", "\"M\\udce4rz\""},  // Windows-1252, kept as the byte
      {"\xC3", "\\x{C3}", "\"\\udcc3\""},              // cut short
      {"\xC0\xAF", "\\x{C0}\\x{AF}", "\"\\udcc0\\udcaf\""},  // overlong '/'
      {"\xED\xB3\x80", "\\x{ED}\\x{B3}\\x{80}", "\"\\udced\\udcb3\\udc80\""},  // a surrogate
      {"say \"hi\"", "say \"hi\"", "\"say \\\"hi\\\"\""},
      // Escapes first, last and side by side.
      {"\\\t\"x\"\n\\", "\\\\\\t\"x\"\\n\\\\", "\"\\\\\\u0009\\\"x\\\"\\u000a\\\\\""},
      {"\xE4\xE4", "\\x{E4}\\x{E4}", "\"\\udce4\\udce4\""},
  };
  // The trace shows the expected text rule output of the failing case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Text(c.bytes), c.text);
    EXPECT_EQ(Json(c.bytes), c.json);
  }
}

// Random bytes, weighted towards the ones that need care: '\', the braces
// and letters of the escapes, controls, UTF-8 lead and continuation bytes.
std::string RandomBytes(std::mt19937& rng) {
  // Pieces of valid two-, three- and four-byte sequences, so random picks can join into valid,
  // cut-short or broken UTF-8.
  static const std::string kTricky = "\\{}xu\t\n\r\"\xC3\xA4\xED\xB3\x80\xF0\x9F\x98\x80\xE2";
  // Lengths run from 0 to 24; pick is 0 one time in three, so about a third of the bytes come from
  // the pool.
  std::uniform_int_distribution<int> length(0, 24), byte(0, 255), pick(0, 2);
  std::uniform_int_distribution<std::size_t> tricky(0, kTricky.size() - 1);
  std::string bytes;
  for (int n = length(rng); n > 0; --n)
    bytes.push_back(pick(rng) == 0 ? kTricky[tricky(rng)] : static_cast<char>(byte(rng)));
  return bytes;
}

TEST(AsciiText, AnyBytesComeBackFromEitherRule) {
  // A fixed seed makes any failing round come back the same on the next run.
  std::mt19937 rng(20261214);
  for (int round = 0; round < 20000; ++round) {
    const std::string bytes = RandomBytes(rng);
    const std::string text = Text(bytes), json = Json(bytes);
    ASSERT_TRUE(AllAscii(text)) << text;
    ASSERT_TRUE(AllAscii(json)) << json;
    // A decoder's nullopt compares unequal to the bytes, so an escape outside the rule fails here
    // too.
    ASSERT_EQ(DecodeText(text), bytes) << text;
    ASSERT_EQ(DecodeJson(json), bytes) << json;
  }
}

TEST(AsciiText, IsAStateOfTheStream) {
  std::ostringstream a, b;
  // The flag belongs to one stream: setting it on a leaves b unset, and it can be cleared again.
  s::SetAsciiOnly(a, true);
  EXPECT_TRUE(s::AsciiOnly(a));
  EXPECT_FALSE(s::AsciiOnly(b));
  s::SetAsciiOnly(a, false);
  EXPECT_FALSE(s::AsciiOnly(a));
}

// The "n" column is built with true; below, its cells are read back verbatim and, in JSON, without
// quotes.
const s::Column kColumns[] = {{"name"}, {"n", true}, {"text"}};

// Header, rows and End all go to a stream already marked ASCII-only, so every format is written
// under the rule.
std::string WriteAscii(s::RowFormat format, const std::vector<std::vector<std::string>>& rows) {
  std::ostringstream out;
  s::SetAsciiOnly(out, true);
  s::RowWriter writer(format, kColumns, out);
  writer.Header();
  for (const auto& row : rows) writer.Row(row);
  writer.End();
  return out.str();
}

// Whole rows of random bytes through each format: ASCII only, and each
// cell read back by the format's reader, then the rule, gives the bytes.
TEST(AsciiRows, EveryFormatGivesTheBytesBack) {
  std::mt19937 rng(7);
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 300; ++i) rows.push_back({RandomBytes(rng), std::to_string(i), RandomBytes(rng)});
  // Both "=1+2" and "-x" start with a formula character, so the spreadsheet format must guard
  // them.
  rows.push_back({"=1+2", "0", "-x"});  // spreadsheet: no formula
  for (const s::RowFormat format :
       {s::RowFormat::kTsv, s::RowFormat::kCsv, s::RowFormat::kSpreadsheet, s::RowFormat::kJson}) {
    SCOPED_TRACE(static_cast<int>(format));
    const std::string written = WriteAscii(format, rows);
    ASSERT_TRUE(AllAscii(written));
    std::vector<std::vector<std::string>> cells;
    if (format == s::RowFormat::kTsv) {
      // The output ends in a newline, so the split leaves an empty last element; splitting on tab
      // works only because the text rule escapes tab and newline inside cells.
      std::vector<std::string> lines = support::Split(written, '\n');
      ASSERT_EQ(lines.back(), "");
      for (std::size_t l = 0; l + 1 < lines.size(); ++l) cells.push_back(support::Split(lines[l], '\t'));
    } else if (format != s::RowFormat::kJson) {
      const auto records = support::ReadCsv(written);  // no byte order mark
      ASSERT_TRUE(records.has_value());
      cells = *records;
    }
    if (format == s::RowFormat::kJson) {
      std::vector<std::string> lines = support::Split(written, '\n');
      // Line r is row r, with one more element after the last row.
      ASSERT_EQ(lines.size(), rows.size() + 1);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string& line = lines[r];
        // Quotes inside values are written as \", so the key patterns cannot occur inside a value;
        // 7 is the length of "name": and 5 of ,"n":.
        const std::size_t name = line.find("\"name\":") + 7, n = line.find(",\"n\":");
        const std::size_t text = line.find(",\"text\":");
        EXPECT_EQ(DecodeJson(line.substr(name, n - name)), rows[r][0]);
        EXPECT_EQ(line.substr(n + 5, text - n - 5), rows[r][1]);
        // 9 drops the 8 characters of ,"text": and the line's closing brace.
        EXPECT_EQ(DecodeJson(line.substr(text + 8, line.size() - text - 9)), rows[r][2]);
      }
      continue;
    }
    ASSERT_EQ(cells.size(), rows.size() + 1);
    EXPECT_EQ(cells[0], (std::vector<std::string>{"name", "n", "text"}));
    // A spreadsheet's text that could start a formula has its '\'' first.
    const auto shown = [format](const std::string& bytes) {
      // The guard adds an apostrophe when the first byte is any of "=+-@\t\r"; it stays in the
      // cell and decodes to itself.
      const bool guard = format == s::RowFormat::kSpreadsheet && !bytes.empty() &&
                         std::string_view("=+-@\t\r").find(bytes[0]) != std::string_view::npos;
      return (guard ? "'" : "") + bytes;
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
      ASSERT_EQ(cells[r + 1].size(), 3u);
      EXPECT_EQ(DecodeText(cells[r + 1][0]), shown(rows[r][0]));
      EXPECT_EQ(cells[r + 1][1], rows[r][1]);
      EXPECT_EQ(DecodeText(cells[r + 1][2]), shown(rows[r][2]));
    }
  }
}

// Valid UTF-8 in ASCII-only JSON is still plain JSON: a strict reader
// gives the same text.
TEST(AsciiRows, JsonOfUtf8ReadsAsTheTextByAnyReader) {
  // Valid UTF-8 of two, three and four bytes, with a quote and a backslash that JSON must escape.
  const std::string text = "M\xC3\xA4rz \xE2\x82\xAC \xF0\x9F\x98\x80 \"q\" \\";
  const std::string written = WriteAscii(s::RowFormat::kJson, {{"a", "1", text}});
  ASSERT_TRUE(AllAscii(written));
  // The trailing newline is dropped so the reader gets one JSON object.
  const auto members = support::ReadJsonObject(written.substr(0, written.size() - 1));
  ASSERT_TRUE(members.has_value());
  ASSERT_EQ(members->size(), 3u);
  EXPECT_EQ((*members)[2].value, text);
}

}  // namespace
