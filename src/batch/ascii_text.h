// Text written in ASCII only (sorvane-list --ascii): every byte out is below
// 0x80, and the bytes in come back exactly from what was written, whatever
// they are (a name on the share may be any bytes, UTF-8 or not). Nothing is
// re-read as Windows-1252 on the way: the escape keeps the bytes, not a
// guess at the text they stand for.
//
// Text rule (tsv, csv, the grid):
//   '\'                 \\  (doubled)
//   TAB, LF, CR         \t, \n, \r
//   other C0, DEL       \x{HH}        (two upper-case hex digits)
//   a strict UTF-8      \u{HHHH}      (the code point, upper-case hex, four
//   character past 0x7F               to six digits: \u{00E4}, \u{1F600})
//   any other byte      \x{HH}        (not part of strict UTF-8)
//   the rest            as it is
// Every '\' written starts an escape, so text that already holds a '\' can
// never be taken for one.
//
// JSON rule: a string's usual escapes ('"', '\', C0 as \u00XX), and each
// strict UTF-8 character past 0x7F as \uXXXX (a surrogate pair above
// U+FFFF); a byte that is not part of strict UTF-8 as the lone surrogate
// \udcXX, as Python's "surrogateescape" reads it:
//   json.loads(line)[k].encode("utf-8", "surrogateescape")
// gives the bytes back. Strict UTF-8 never holds a surrogate, so the two
// cannot be confused.
//
// Pure functions, linear in the input, usable from any thread.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace sorvane::batch {

// Appends `bytes` escaped by the text rule.
void AppendAsciiText(std::string_view bytes, std::string& out);

// Appends `bytes` as one JSON string by the JSON rule, quotes included.
void AppendAsciiJsonString(std::string_view bytes, std::string& out);

// Whether the writers of this layer that are given `out` write ASCII only
// (row_writer.h): a state of the stream, set once by the program that owns
// it, as std::hex is. Off unless set.
void SetAsciiOnly(std::ostream& out, bool on);
bool AsciiOnly(std::ostream& out);

}  // namespace sorvane::batch
