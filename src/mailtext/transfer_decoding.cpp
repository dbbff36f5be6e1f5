/*
 * Turns MIME transfer-encoded text back into bytes: base64 through a bit accumulator,
 * quoted-printable line by line through MailLines, and percent escapes. The last two share
 * AppendUnescaped, which reads a mark and two hex digits as one byte. DecodeTransfer picks the
 * decoder by the encoding's name.
 */
#include "mailtext/transfer_decoding.h"

#include <cstddef>
#include <cstdint>

#include "mailtext/encoded_words.h"
#include "mailtext/mail_lines.h"

namespace sorvane::mailtext {

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The byte of the escape `text[at]` starts ('=' or '%', two hex digits);
// -1 when no whole escape starts there.
int EscapedByte(std::string_view text, std::size_t at) {
  // Two characters must follow the mark, so "=4" at the end gives -1 (at 0, size 2).
  if (at + 2 >= text.size()) return -1;
  const int high = HexValue(text[at + 1]);
  const int low = HexValue(text[at + 2]);
  if (high < 0 || low < 0) return -1;
  return high * 16 + low;
}

// `text` with each escape that starts with `mark` read as its byte.
void AppendUnescaped(std::string_view text, char mark, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int byte = text[i] == mark ? EscapedByte(text, i) : -1;
    if (byte < 0) {
      out.push_back(text[i]);
      continue;
    }
    out.push_back(static_cast<char>(byte));
    // With the loop's ++i, this steps past the mark and both hex digits.
    i += 2;
  }
}

}  // namespace

std::string DecodeBase64(std::string_view body) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char ch : body) {
    if (ch == '=') break;
    const int value = Base64Value(ch);
    if (value < 0) continue;  // line ends, blanks, stray bytes
    // Only the low `count` bits are still unread, so bits that fall off the top of the 32-bit word
    // do no harm.
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      // Four characters take count through 6, 12→4, 10→2 and 8→0, giving three bytes.
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return out;
}

std::string DecodeQuotedPrintable(std::string_view body) {
  std::string out;
  MailLines lines(body);
  MailLine line;
  bool first = true;
  bool soft = false;
  while (lines.Next(line)) {
    // The LF goes before each line but the first, and not after a soft break, so no LF ends the
    // output.
    if (!first && !soft) out.push_back('\n');
    first = false;
    std::string_view text = line.text;
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    soft = !text.empty() && text.back() == '=';
    if (soft) text.remove_suffix(1);
    AppendUnescaped(text, '=', out);
  }
  return out;
}

std::string DecodePercent(std::string_view text) {
  std::string out;
  AppendUnescaped(text, '%', out);
  return out;
}

std::string DecodeTransfer(std::string_view encoding, std::string_view body) {
  if (encoding == "base64") return DecodeBase64(body);
  if (encoding == "quoted-printable") return DecodeQuotedPrintable(body);
  return std::string(body);
}

}  // namespace sorvane::mailtext
