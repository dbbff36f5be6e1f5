// The multi-byte charsets as iconv reads them: ISO-2022-JP and the four-byte
// GB18030 characters, which not every Windows has a code page for, and
// iconv's own handling of bytes it cannot read.
#include <gtest/gtest.h>

#include <string>

#include "mailtext/charsets.h"
#include "charset_text.h"
#include "mailtext/encoded_words.h"

namespace {

namespace m = sorvane::mailtext;

std::string Decoded(const char* charset, std::string_view bytes) {
  return support::CharsetText(charset, bytes);
}

TEST(MultiByteCharsetsPosix, DecodeToUtf8) {
  const struct {
    const char* charset;
    const char* bytes;
    const char* text;
  } cases[] = {
      {"ISO-2022-JP", "\x1b$B$H$l$k\x1b(B", "\u3068\u308c\u308b"},
      {"iso-2022-jp", "a\x1b$B$\"\x1b(Bb\x1b(Jc", "a\u3042bc"},
      {"GB18030", "\x81\x30\x81\x30", "\u0080"},
      {"gb2312", "\x90\x30\x81\x30", "\U00010000"},  // read as GB18030
      {"big5", "\x88\x40", "\u31c0"},                // Big5-HKSCS
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.charset, c.bytes), c.text) << c.charset;
}

// A byte iconv cannot read becomes one U+FFFD and the reading goes on
// after it, in the state it was in.
TEST(MultiByteCharsetsPosix, UnreadableBytesInStatefulAndFourByteCharsets) {
  EXPECT_EQ(Decoded("iso-2022-jp", "\x1b$B$H\x80$l\x1b(B"), "\u3068\ufffd\u308c");
  EXPECT_EQ(Decoded("gb18030", "\x81\x30\x81"), "\ufffd0\ufffd");
}

TEST(MultiByteCharsetsPosix, EncodedWordsDecode) {
  EXPECT_EQ(m::DecodedHeader("=?ISO-2022-JP?B?GyRCJEgkbCRrGyhC?="), "\u3068\u308c\u308b");
  // Each word back in ASCII at its end, as mailers write them.
  EXPECT_EQ(m::DecodedHeader("=?ISO-2022-JP?B?GyRCJEgbKEI=?= =?ISO-2022-JP?B?GyRCJGwkaxsoQg==?="),
            "\u3068\u308c\u308b");
  EXPECT_EQ(m::DecodedHeader("=?GB18030?B?gTCBMA==?="), "\u0080");
}

}  // namespace
