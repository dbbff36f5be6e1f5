// The charsets MIME header words are written in, decoded to UTF-8: UTF-8
// itself and the common single-byte code pages (Windows-125x, ISO-8859-x,
// KOI8-R/U, IBM866, Macintosh). Multi-byte East Asian charsets are not
// known here. Pure functions over constant tables, usable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::mailtext {

// A charset this unit decodes. Obtained only from FindCharset or
// Windows1252(); compare by address (one object per charset).
struct Charset {
  // Code points of bytes 0x80-0xFF (bytes below read as ASCII); nullptr
  // for UTF-8. An unassigned byte maps to U+FFFD, except in Windows-1252
  // where the five unassigned bytes keep their C1 code as job text does.
  const char16_t* high;
};

// The charset `name` stands for (an IANA name or a common alias such as
// "utf8", "latin1", "cp1252"): letter case and the punctuation '-', '_',
// '.', ':' and blanks are ignored. US-ASCII and ISO-8859-1 give
// Windows-1252, the superset mailers mean by them; ISO-8859-11 and TIS-620
// give Windows-874. Returns nullptr for a name it does not know.
const Charset* FindCharset(std::string_view name);

// Windows-1252, the reading of queue bytes that are not UTF-8.
const Charset& Windows1252();

// Appends the text of `bytes` in `charset` to `out` as UTF-8. For UTF-8,
// each maximal ill-formed subsequence becomes one U+FFFD; for a
// single-byte charset an unassigned byte becomes U+FFFD. The appended text
// is always valid UTF-8.
void AppendCharsetUtf8(const Charset& charset, std::string_view bytes, std::string& out);

}  // namespace sorvane::mailtext
