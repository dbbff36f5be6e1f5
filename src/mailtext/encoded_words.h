// Header text as a person reads it: the value of a Subject, From, To or
// Return-Path line with its RFC 2047 encoded words ("=?utf-8?B?...?=",
// "=?iso-8859-1?Q?...?=") decoded, as UTF-8.
//
// A word is recognised anywhere in the value, quoted display names and
// comments included: "=?" charset "?" B or Q "?" text "?=", letter case of
// charset and encoding ignored, an RFC 2231 language ("utf-8*en") ignored,
// the charsets of queue/charsets.h. The bytes outside encoded words read as
// job text (queue/job_text.h): UTF-8 when the whole value is valid UTF-8,
// else Windows-1252. A word that is malformed (no closing "?=", a blank or
// a byte outside printable ASCII inside it, an empty or unknown charset,
// base64 not in whole groups of four or with a foreign character, a Q '='
// without two hex digits) is kept as written and read as that text.
// Linear white space between two adjacent encoded words is dropped, white
// space between a word and other text kept. The bytes of adjacent words
// in one charset are decoded together, so a character split between two
// words comes out whole; ill-formed UTF-8 becomes U+FFFD.
//
// Linear in the input, no recursion, extra memory at most the output's
// size; the output is valid UTF-8 whatever the input holds. Pure
// functions, usable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::mailtext {

// Appends the decoded text of `value` to `out`, after what it holds.
void AppendDecodedHeader(std::string_view value, std::string& out);

// The decoded text of `value`.
std::string DecodedHeader(std::string_view value);

// The value of one base64 digit (A-Z a-z 0-9 + /), of one hex digit (either
// letter case); -1 for any other character.
int Base64Value(char ch);
int HexValue(char ch);

}  // namespace sorvane::mailtext
