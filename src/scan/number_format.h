// The number patterns of the window ("000", "0", "# ##0", "# ### ##0"), and
// the compact forms of durations and byte counts in tables for people.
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

// `seconds` as the two largest units that matter: "3d04h" from a day on,
// "5h02m" from an hour, "42m" from a minute (seconds dropped), else "17s".
// Units are cut, never rounded up; a negative duration gives "0s".
std::string FormatDuration(std::int64_t seconds);

// `bytes` in binary units: "512 B" below 1 KiB, then the largest unit of
// KiB, MiB, GiB, TiB, PiB or EiB that holds at least one, with one decimal
// below 10 ("1.5 KiB", "9.9 MiB") and none from 10 on ("12 MiB",
// "1023 KiB"). Cut, never rounded up, so a value never shows as the next
// unit's 1024.
std::string FormatBytes(std::uint64_t bytes);

}  // namespace sorvane::scan
