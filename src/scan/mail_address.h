// The address a header names first and its domain, for grouping jobs by
// sender or recipient. Header values are bytes as read from the files;
// nothing here needs them to be valid text.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::scan {

// The first address of a header value such as "To: " holds: the value is
// cut at the first ',' that lies outside a quoted string ("..."), a comment
// ((...)) and angle brackets; of that first part, the text inside the first
// <...> outside quotes and comments (up to the next ',' when '>' is
// missing), else the whole part without its comments. Blanks around it are
// dropped.
//   "Doe, John" <jd@a.example>, x@b.example   ->  jd@a.example
//   jd@a.example (Doe, John), x@b.example     ->  jd@a.example
std::string FirstAddress(std::string_view value);

// The domain of the first address: what follows its last '@', blanks
// dropped, ASCII letters in lower case; "(none)" when there is no '@' or
// nothing follows it.
std::string DomainOf(std::string_view value);

inline constexpr char kNoDomain[] = "(none)";

}  // namespace sorvane::scan
