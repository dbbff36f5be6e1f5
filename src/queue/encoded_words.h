// Header text as a person reads it: the value of a Subject, From, To or
// Return-Path line with its RFC 2047 encoded words ("=?utf-8?B?...?=",
// "=?iso-8859-1?Q?...?=") decoded, as UTF-8.
//
// The bytes outside encoded words read as job text (queue/job_text.h):
// UTF-8 when the whole value is valid UTF-8, else Windows-1252. An encoded
// word that is malformed, or names a charset this unit does not know, is
// kept as written. Blanks between two adjacent encoded words are dropped, as
// RFC 2047 says. Linear in the input, no recursion; the output is valid
// UTF-8 whatever the input holds. Pure functions, usable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::queue {

// Appends the decoded text of `value` to `out`.
void AppendDecodedHeader(std::string_view value, std::string& out);
std::string DecodedHeader(std::string_view value);

}  // namespace sorvane::queue
