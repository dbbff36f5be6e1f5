// Internet message dates (RFC 5322 / 2822 / 822) to DateTime.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "mailtext/date_time.h"

namespace sorvane::mailtext {

// Parses an RFC 5322 date-time: optional day name with comma, day, month
// name, year (2 digits: 00-49 -> 20xx, 50-99 -> 19xx; 3 digits: +1900;
// 4 digits as is), hh:mm with optional :ss, a zone (+hhmm / -hhmm, UT, GMT,
// EST, EDT, CST, CDT, MST, MDT, PST, PDT); comments in parentheses and extra
// blanks are allowed anywhere between tokens. The zone offset is applied.
// Returns the instant as a Windows file time (100 ns ticks since 1601-01-01
// 00:00:00 UTC), or nullopt when the text is not such a date or lies outside
// the years 1601 to 9999.
std::optional<std::uint64_t> ParseInternetDate(std::string_view text);

// The value of a "Date: " header as a UTC DateTime. Text that does not parse
// gives file time zero, that is 1601-01-01 00:00:00.
DateTime InternetTimeToDate(std::string_view text);

}  // namespace sorvane::mailtext
