// The multi-byte charsets as Windows reads them, through the code pages of
// MultiByteToWideChar. Some code pages are missing from some systems (Wine
// has neither 50220 nor 54936): the tests look which this one has and
// expect either the decoded text or the documented fallback, and say which
// they checked.
#include <windows.h>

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

bool HasCodePage(UINT page) {
  const bool has = ::IsValidCodePage(page) != 0;
  ::testing::Test::RecordProperty("code_page_" + std::to_string(page), has ? "yes" : "no");
  std::printf("code page %u: %s\n", page, has ? "present" : "missing, fallback checked");
  return has;
}

// Without 50220 the bytes read as job text: ISO-2022-JP is 7-bit, so they
// come out as written, escapes and all.
TEST(MultiByteCharsetsWin32, Iso2022JpReadsOrFallsBackToJobText) {
  const std::string bytes = "\x1b$B$H$l$k\x1b(B";
  const std::string expected = HasCodePage(50220) ? "\u3068\u308c\u308b" : bytes;
  EXPECT_EQ(Decoded("ISO-2022-JP", bytes), expected);
  EXPECT_EQ(m::DecodedHeader("=?ISO-2022-JP?B?GyRCJEgkbCRrGyhC?="), expected);
}

// Without 54936 GB18030 reads as GBK (936): the two-byte characters all
// read, a four-byte one is two unreadable pairs.
TEST(MultiByteCharsetsWin32, Gb18030ReadsOrFallsBackToGbk) {
  const bool has = HasCodePage(54936);
  EXPECT_EQ(Decoded("GB18030", "\x81\x30\x81\x30"), has ? "\u0080" : "\ufffd0\ufffd0");
  EXPECT_EQ(Decoded("gb2312", "\x90\x30\x81\x30"), has ? "\U00010000" : "\ufffd0\ufffd0");
  EXPECT_EQ(Decoded("GBK", "\x81\x40\xc4\xe3"), "\u4e02\u4f60");
}

TEST(MultiByteCharsetsWin32, TheDoubleByteCodePagesArePresent) {
  for (UINT page : {932u, 936u, 949u, 950u, 20932u}) EXPECT_TRUE(HasCodePage(page)) << page;
}

}  // namespace
