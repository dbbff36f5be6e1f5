// Strict readers of the records the tools write, for the round-trip fuzz
// target: each accepts only what its format allows and fails on anything
// else, so a writer's slip shows as a failed read rather than passing by.
// Flat records only: nothing nests, so nothing here recurses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// True when `bytes` is UTF-8 as RFC 3629 has it: shortest forms, no
// surrogates, nothing above U+10FFFF, no cut sequence.
bool IsStrictUtf8(std::string_view bytes);

struct JsonMember {
  std::string name;
  std::string value;    // a string's UTF-8 text, or an integer's characters
  bool number = false;  // the value was an integer, not a string
  bool null = false;    // the value was null (`value` empty)
};

// One JSON object (RFC 8259) whose members are strings, integers or null, with
// only blanks around it: its members in order. Fails (nullopt) on text that
// is not UTF-8, a raw control character in a string, an unknown escape, a
// lone or reversed surrogate, a fraction, an exponent, a leading zero, any
// other kind of value, or anything after the object.
std::optional<std::vector<JsonMember>> ReadFlatJsonObject(std::string_view text);

// RFC 4180 text: records each ended by CRLF, fields separated by ','; a
// field is either free of '"', ',', CR and LF, or quoted with its '"'
// doubled. Fails on a bare CR or LF outside quotes, a quote inside an
// unquoted field, anything between a closing quote and the next ',' or
// CRLF, an unclosed quote, or a last record without its CRLF.
std::optional<std::vector<std::vector<std::string>>> ReadCsvRecords(std::string_view text);

}  // namespace fuzz
