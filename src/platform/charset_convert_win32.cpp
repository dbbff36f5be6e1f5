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

}  // namespace

bool AppendSystemCharsetUtf8(SystemCharset charset, std::string_view bytes, std::string& out) {
  const UINT page = CodePage(charset);
  if (page == 0) return false;
  std::wstring wide;
  while (!bytes.empty()) {
    const std::size_t length = PieceLength(bytes);
    const int in = static_cast<int>(length);
    // No MB_ERR_INVALID_CHARS: a bad sequence gives a replacement rather
    // than failing the whole piece. A byte never gives more than one
    // UTF-16 unit, four bytes (GB18030) at most two.
    wide.resize(length);
    const int n = ::MultiByteToWideChar(page, 0, bytes.data(), in, wide.data(), in);
    if (n > 0) {
      wide.resize(static_cast<std::size_t>(n));
      out += internal::WideToUtf8(wide);
    } else {
      out += "\xEF\xBF\xBD";  // a piece the system refused: not lost without a trace
    }
    bytes.remove_prefix(length);
  }
  return true;
}

}  // namespace sorvane::platform
