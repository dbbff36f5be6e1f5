#include <windows.h>

#include <cstddef>
#include <string>

#include "platform/charset_convert.h"
#include "platform/text_win32.h"

namespace sorvane::platform {
namespace {

// The code page that reads `charset`, or 0 when this Windows has none.
// 54936 (GB18030) and 50220 (ISO-2022-JP) are missing from some systems
// (Wine among them); GBK, which GB2312 text also reads in, stands in for
// the first.
UINT CodePage(SystemCharset charset) {
  UINT pages[2] = {0, 0};
  switch (charset) {
    case SystemCharset::kShiftJis: pages[0] = 932; break;
    case SystemCharset::kEucJp: pages[0] = 20932; break;
    case SystemCharset::kIso2022Jp: pages[0] = 50220; break;
    case SystemCharset::kUhc: pages[0] = 949; break;
    case SystemCharset::kGb18030: pages[0] = 54936, pages[1] = 936; break;
    case SystemCharset::kBig5: pages[0] = 950; break;
  }
  for (UINT page : pages) {
    if (page != 0 && ::IsValidCodePage(page)) return page;
  }
  return 0;
}

// Input is converted in pieces of about this many bytes, so that the
// UTF-16 in between stays small whatever the input's length.
constexpr std::size_t kPiece = 1 << 16;

// The length of the next piece of `bytes`: all of it when short, else up to
// and with the last line feed in the first kPiece bytes. A line feed is never
// part of a double-byte character, and ISO-2022-JP lines end back in ASCII,
// so a piece cut there leaves no character split; a piece without one is
// cut anywhere (hostile input; at worst one character lost).
std::size_t PieceLength(std::string_view bytes) {
  if (bytes.size() <= kPiece) return bytes.size();
  const std::size_t feed = bytes.substr(0, kPiece).rfind('\n');
  return feed == std::string_view::npos ? kPiece : feed + 1;
}

// The UTF-16 of `bytes` in code page `page`, into `wide`; false when the
// code page cannot read them (with MB_ERR_INVALID_CHARS in `flags`: a
// sequence it has no character for, or one cut short).
bool ToWide(UINT page, DWORD flags, std::string_view bytes, std::wstring& wide) {
  // A byte never gives more than one UTF-16 unit, four bytes (GB18030) at
  // most two.
  const int in = static_cast<int>(bytes.size());
  wide.resize(bytes.size());
  const int n = ::MultiByteToWideChar(page, flags, bytes.data(), in, wide.data(), in);
  wide.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return n > 0;
}

bool IsDoubleByte(UINT page) { return page == 932 || page == 936 || page == 949 || page == 950; }

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// A piece that did not read whole, one character at a time: a lead byte
// and the byte after it, or a single byte; what does not read gives U+FFFD
// and only its first byte is skipped, as iconv does, so that a stray lead
// byte takes nothing after it along.
void AppendByCharacter(UINT page, std::string_view bytes, std::string& out) {
  std::wstring wide;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<BYTE>(bytes[i]);
    const std::size_t length = ::IsDBCSLeadByteEx(page, b) && i + 1 < bytes.size() ? 2 : 1;
    if (ToWide(page, MB_ERR_INVALID_CHARS, bytes.substr(i, length), wide)) {
      out += internal::WideToUtf8(wide);
      i += length;
    } else {
      out += kReplacement;
      ++i;
    }
  }
}

// The double-byte code pages say which sequences they cannot read, so that
// those give U+FFFD as with iconv; the others give whatever the code page
// puts in their place.
void AppendPiece(UINT page, std::string_view bytes, std::string& out) {
  std::wstring wide;
  if (!IsDoubleByte(page)) {
    if (ToWide(page, 0, bytes, wide)) out += internal::WideToUtf8(wide);
    else out += kReplacement;  // refused whole: not lost without a trace
    return;
  }
  if (ToWide(page, MB_ERR_INVALID_CHARS, bytes, wide)) out += internal::WideToUtf8(wide);
  else AppendByCharacter(page, bytes, out);
}

}  // namespace

bool AppendSystemCharsetUtf8(SystemCharset charset, std::string_view bytes, std::string& out) {
  const UINT page = CodePage(charset);
  if (page == 0) return false;
  while (!bytes.empty()) {
    const std::size_t length = PieceLength(bytes);
    AppendPiece(page, bytes.substr(0, length), out);
    bytes.remove_prefix(length);
  }
  return true;
}

}  // namespace sorvane::platform
