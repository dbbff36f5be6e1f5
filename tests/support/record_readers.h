// Strict readers of the tools' machine-readable output, so that tests and
// the round-trip fuzz target compare what a program would read back rather
// than the bytes written: each accepts only what its format allows, so a
// writer's slip shows as a failed read. Flat records only: nothing nests,
// so nothing here recurses. Standard C++ only (the fuzz build uses it too).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// True when `bytes` is UTF-8 as RFC 3629 has it: shortest forms, no
// surrogates, nothing above U+10FFFF, no cut sequence.
bool IsStrictUtf8(std::string_view bytes);

// RFC 4180 text: records each ended by CRLF, fields separated by ','; a
// field is either free of '"', ',', CR and LF, or quoted with its '"'
// doubled. Fails on a bare CR or LF outside quotes, a quote inside an
// unquoted field, anything between a closing quote and the next ',' or
// CRLF, an unclosed quote, or a last record without its CRLF.
std::optional<std::vector<std::vector<std::string>>> ReadCsv(std::string_view text);

struct JsonMember {
  std::string name;
  std::string value;  // a string's text (UTF-8), or a number's digits; ""
                      // for null
  bool number = false;
  bool null = false;

  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

// One JSON object (RFC 8259) whose members are strings, integers or null,
// with only blanks around it: its members in order, escapes decoded
// (\uXXXX pairs to one code point in UTF-8). Fails (nullopt) on text that
// is not UTF-8, a raw control character in a string, an unknown escape, a
// lone or reversed surrogate, a fraction, an exponent, a leading zero, any
// other kind of value, or anything after the object.
std::optional<std::vector<JsonMember>> ReadJsonObject(std::string_view text);

// Spreadsheet CSV: a UTF-8 byte order mark, then RFC 4180 text as ReadCsv
// reads it; nullopt without the mark.
std::optional<std::vector<std::vector<std::string>>> ReadSpreadsheetCsv(std::string_view text);

// `text` cut at each `separator`; "" gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator);

}  // namespace support
