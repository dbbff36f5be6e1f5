// A strict reader of one JSON value with nesting (RFC 8259), for output
// that nests (sorvane-list --show --format json); record_readers.h reads
// the flat records. Nesting is bounded (kMaxDepth), so the recursion is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool flag = false;   // kBool
  std::string text;    // kString: the text, escapes decoded (UTF-8); kNumber: its digits
  std::vector<JsonValue> items;                              // kArray
  std::vector<std::pair<std::string, JsonValue>> members;    // kObject, in order

  // The member `name` of an object; null when there is none (or no object).
  const JsonValue* Find(std::string_view name) const;
  // The member `name`, which the caller expects: a null value when absent.
  const JsonValue& operator[](std::string_view name) const;
  // The number's value (integers only); 0 for anything else.
  long long Integer() const;
};

inline constexpr std::size_t kMaxJsonDepth = 32;

// The one JSON value of `text` (blanks around it allowed); nullopt on text
// that is not UTF-8, a raw control character in a string, an unknown
// escape, a lone surrogate, a fraction or exponent, a leading zero,
// nesting deeper than kMaxJsonDepth, or anything after the value.
std::optional<JsonValue> ReadJson(std::string_view text);

}  // namespace support
