// The bytes behind a MIME part's Content-Transfer-Encoding, and behind the
// percent escapes of an RFC 2231 parameter value. Forgiving, as a reader
// of a queue must be: nothing is refused, nothing is reported.
//
// Base64: characters outside A-Z a-z 0-9 + / (line ends, blanks, stray
// bytes) are skipped; the first '=' ends the data, whatever follows it; a
// last group short of four characters gives the whole bytes it holds (two
// characters one byte, three two), a lone sixth of a byte gives none.
// Quoted-printable: "=XX" (hex, either case) is that byte; an '=' that is
// not followed by two hex digits is kept as written; blanks at the end of a
// line are dropped; a line ending in '=' runs on into the next (a soft
// break, at the end of the body too); lines end in LF, CR LF or CR and come
// out ended by LF, with no line end after the last one.
// Percent escapes: "%XX" (hex) is that byte, a '%' without two hex digits
// is kept.
//
// Linear in the input, no recursion, output at most the input's size.
// Pure functions, usable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::mailtext {

std::string DecodeBase64(std::string_view body);
std::string DecodeQuotedPrintable(std::string_view body);
std::string DecodePercent(std::string_view text);

// The bytes of `body` written in the transfer encoding `encoding` (its
// name in lower case): "base64" and "quoted-printable" decoded, any other
// (7bit, 8bit, binary, none, unknown) as the bytes are.
std::string DecodeTransfer(std::string_view encoding, std::string_view body);

}  // namespace sorvane::mailtext
