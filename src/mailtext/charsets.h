// The charsets MIME header words and bodies are written in, decoded to
// UTF-8: UTF-8 itself, the common single-byte code pages (Windows-125x,
// ISO-8859-x, KOI8-R/U, IBM866, Macintosh; tables generated into
// charset_tables.cpp) and the East Asian multi-byte charsets, which the
// system's converters read (platform/charset_convert.h). Pure functions over
// constant tables, usable from any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/charset_convert.h"

namespace sorvane::mailtext {

enum class CharsetKind { kUtf8, kSingleByte, kSystem };

// A charset this unit decodes. Obtained only from FindCharset or
// Windows1252(); compare by address (one object per charset).
struct Charset {
  CharsetKind kind;
  // kSingleByte: code points of bytes 0x80-0xFF (bytes below read as
  // ASCII). An unassigned byte maps to U+FFFD, except in Windows-1252 where
  // the five unassigned bytes keep their C1 code as job text does.
  const char16_t* high;
  // kSystem: the system's converter that reads it.
  platform::SystemCharset system;
};

// The charset `name` stands for (an IANA name or a common alias such as
// "utf8", "latin1", "cp1252", "sjis"): letter case and the punctuation '-',
// '_', '.', ':' and blanks are ignored. US-ASCII and ISO-8859-1 give
// Windows-1252, the superset mailers mean by them; ISO-8859-11 and TIS-620
// give Windows-874. Multi-byte names give the superset the system reads:
// Shift_JIS and Windows-31J one charset (CP932), EUC-KR and
// KS_C_5601-1987 CP949, GB2312 and GBK GB18030, Big5 Big5-HKSCS where the
// system has it. Returns nullptr for a name it does not know.
const Charset* FindCharset(std::string_view name);

// Windows-1252, the reading of queue bytes that are not UTF-8.
const Charset& Windows1252();

// Appends the text of `bytes` in `charset` to `out` as UTF-8. For UTF-8,
// each maximal ill-formed subsequence becomes one U+FFFD; for a
// single-byte charset an unassigned byte becomes U+FFFD; for a multi-byte
// one, what the system's converter gives (platform/charset_convert.h), or,
// when the system has no converter for it, the bytes read as job text
// (mailtext/job_text.h: as they are when valid UTF-8, else Windows-1252).
// The appended text is always valid UTF-8, at most 3 bytes for each byte
// of `bytes`.
void AppendCharsetUtf8(const Charset& charset, std::string_view bytes, std::string& out);

}  // namespace sorvane::mailtext
