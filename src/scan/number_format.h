// The number patterns of the window: "000", "0", "# ##0", "# ### ##0".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::scan {

// Formats a non-negative `value` with `pattern`: "0" is a digit always
// written, "#" a digit written only when the number has one in that place,
// any other character is written as it is, always. Digits beyond the
// pattern's places are all written at the first digit place.
// Examples: ("000", 1) -> "001"; ("# ##0", 7) -> " 7"; ("# ##0", 12345) ->
// "12 345"; ("# ### ##0", 1500) -> " 1 500"; ("# ### ##0", 0) -> "  0".
// A negative value is written with a leading "-" before the formatted magnitude.
std::string FormatNumber(std::int64_t value, std::string_view pattern);

}  // namespace sorvane::scan
