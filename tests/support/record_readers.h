// Strict readers of the tools' machine-readable output, so that tests
// compare what a program would read back rather than the bytes written.
// Anything the formats do not allow makes them fail.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// RFC 4180 text: every record ended by CRLF, fields unquoted (no '"', ',',
// CR or LF) or quoted with '"' doubled inside. The records' fields.
std::optional<std::vector<std::vector<std::string>>> ReadCsv(std::string_view text);

struct JsonMember {
  std::string name;
  std::string value;  // a string's text (UTF-8), or a number's digits; ""
                      // for null
  bool number = false;
  bool null = false;

  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

// One flat JSON object whose values are strings, integers or null, with
// nothing after it: its members in order. Escapes are decoded (\uXXXX pairs to one
// code point in UTF-8); raw control characters, lone surrogates, bad
// escapes, fractions and exponents fail.
std::optional<std::vector<JsonMember>> ReadJsonObject(std::string_view text);

// Spreadsheet CSV: a UTF-8 byte order mark, then RFC 4180 text as ReadCsv
// reads it; nullopt without the mark.
std::optional<std::vector<std::vector<std::string>>> ReadSpreadsheetCsv(std::string_view text);

// `text` cut at each `separator`; "" gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator);

}  // namespace support
