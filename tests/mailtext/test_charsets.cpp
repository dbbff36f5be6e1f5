// The charsets as both systems read them: the generated single-byte tables
// and the multi-byte charsets whose converters every system has.
#include "mailtext/charsets.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "charset_text.h"
#include "mailtext/encoded_words.h"
#include "mailtext/job_text.h"

namespace {

namespace m = sorvane::mailtext;

std::string Decoded(const char* charset, std::string_view bytes) {
  return support::CharsetText(charset, bytes);
}

// The bytes whose place in a table is easiest to get wrong: the first and
// last of a row, holes, the C1 range and the Euro sign where a later
// edition of the code page put it. Written from the code pages' charts, so
// a table made from the wrong source, shifted, or cut short shows here.
TEST(SingleByteCharsets, TrickyBytesReadAsTheChartsSay) {
  const struct {
    const char* charset;
    unsigned char byte;
    const char* text;
  } cases[] = {
      {"windows-1252", 0x80, "\u20ac"},
      {"windows-1252", 0x9F, "\u0178"},
      // Its five holes keep their C1 code, as job text reads them.
      {"windows-1252", 0x81, "\u0081"},
      {"windows-1252", 0x8D, "\u008d"},
      {"windows-1252", 0x8F, "\u008f"},
      {"windows-1252", 0x90, "\u0090"},
      {"windows-1252", 0x9D, "\u009d"},
      {"windows-1252", 0xFF, "\u00ff"},
      // Any other code page's hole reads U+FFFD.
      {"windows-1250", 0x81, "\ufffd"},
      {"windows-1250", 0x83, "\ufffd"},
      {"windows-1250", 0xA1, "\u02c7"},
      {"windows-1251", 0x98, "\ufffd"},
      {"windows-1251", 0xAD, "\u00ad"},
      {"windows-1253", 0xA1, "\u0385"},
      {"windows-1253", 0xD2, "\ufffd"},
      {"windows-1254", 0xF0, "\u011f"},
      {"windows-1254", 0xFE, "\u015f"},
      {"windows-1255", 0xCA, "\ufffd"},
      {"windows-1255", 0xFD, "\u200e"},
      {"windows-1255", 0xFF, "\ufffd"},
      {"windows-1256", 0x81, "\u067e"},
      {"windows-1256", 0xFF, "\u06d2"},
      {"windows-1257", 0x8D, "\u00a8"},
      {"windows-1257", 0xA1, "\ufffd"},
      {"windows-1257", 0xFF, "\u02d9"},
      {"windows-1258", 0xCC, "\u0300"},
      {"windows-1258", 0xDE, "\u0303"},
      {"windows-1258", 0xF5, "\u01a1"},
      {"windows-874", 0x80, "\u20ac"},
      {"windows-874", 0xDB, "\ufffd"},
      {"iso-8859-11", 0xFF, "\ufffd"},
      {"iso-8859-2", 0xA1, "\u0104"},
      {"iso-8859-2", 0xFF, "\u02d9"},
      {"iso-8859-3", 0xA5, "\ufffd"},
      {"iso-8859-3", 0xAE, "\ufffd"},
      {"iso-8859-3", 0xC3, "\ufffd"},
      {"iso-8859-4", 0xA2, "\u0138"},
      {"iso-8859-5", 0xA0, "\u00a0"},
      {"iso-8859-5", 0xFD, "\u00a7"},
      {"iso-8859-6", 0xAC, "\u060c"},
      {"iso-8859-6", 0xC0, "\ufffd"},
      {"iso-8859-6", 0xE0, "\u0640"},
      {"iso-8859-7", 0xA4, "\u20ac"},
      {"iso-8859-7", 0xA5, "\u20af"},
      {"iso-8859-7", 0xAA, "\u037a"},
      {"iso-8859-7", 0xAE, "\ufffd"},
      {"iso-8859-8", 0xA1, "\ufffd"},
      {"iso-8859-8", 0xAA, "\u00d7"},
      {"iso-8859-8", 0xDF, "\u2017"},
      {"iso-8859-8", 0xFE, "\u200f"},
      {"iso-8859-9", 0xDD, "\u0130"},
      {"iso-8859-10", 0xBD, "\u2015"},
      {"iso-8859-10", 0xFF, "\u0138"},
      {"iso-8859-13", 0xFF, "\u2019"},
      {"iso-8859-14", 0xA1, "\u1e02"},
      {"iso-8859-15", 0xBC, "\u0152"},
      {"iso-8859-15", 0xBE, "\u0178"},
      {"iso-8859-16", 0xA5, "\u201e"},
      {"iso-8859-16", 0xFF, "\u00ff"},
      {"koi8-r", 0x80, "\u2500"},
      {"koi8-r", 0x9A, "\u00a0"},
      {"koi8-r", 0xBF, "\u00a9"},
      {"koi8-r", 0xC0, "\u044e"},
      {"koi8-r", 0xFF, "\u042a"},
      {"koi8-u", 0xAE, "\u255d"},
      {"koi8-u", 0xB4, "\u0404"},
      {"koi8-u", 0xBD, "\u0490"},
      {"ibm866", 0x80, "\u0410"},
      {"ibm866", 0xFF, "\u00a0"},
      {"macintosh", 0xD9, "\u0178"},
      {"macintosh", 0xDB, "\u20ac"},
      {"macintosh", 0xF0, "\uf8ff"},
      {"macintosh", 0xFF, "\u02c7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decoded(c.charset, std::string(1, static_cast<char>(c.byte))), c.text)
        << c.charset << " " << std::hex << int{c.byte};
  }
}

// Every name that reads a single-byte table reads bytes below 0x80 as
// ASCII, one character for each byte.
TEST(SingleByteCharsets, LowHalfIsAscii) {
  std::string ascii;
  for (int b = 0; b < 0x80; ++b) ascii.push_back(static_cast<char>(b));
  for (const char* name : {"windows-1250", "windows-1252", "iso-8859-7", "koi8-u", "cp866",
                           "macintosh", "windows-874", "iso-8859-16"}) {
    EXPECT_EQ(Decoded(name, ascii), ascii) << name;
  }
}

TEST(MultiByteCharsets, NamesOfOneCharsetFindTheSameOne) {
  const std::vector<std::vector<const char*>> groups = {
      {"Shift_JIS", "shift-jis", "SJIS", "x-sjis", "Windows-31J", "cp932", "MS_Kanji"},
      {"EUC-JP", "x-euc-jp", "ujis"},
      {"ISO-2022-JP", "csISO2022JP"},
      {"EUC-KR", "ks_c_5601-1987", "KS_C_5601-1989", "KSC5601", "cp949", "windows-949"},
      {"GB2312", "GBK", "GB18030", "cp936", "x-gbk", "EUC-CN", "gb_2312-80"},
      {"Big5", "big5-hkscs", "x-x-big5", "cp950"},
  };
  std::vector<const m::Charset*> seen;
  for (const auto& group : groups) {
    const m::Charset* first = m::FindCharset(group.front());
    ASSERT_NE(first, nullptr) << group.front();
    for (const char* name : group) EXPECT_EQ(m::FindCharset(name), first) << name;
    for (const m::Charset* other : seen) EXPECT_NE(first, other) << group.front();
    seen.push_back(first);
  }
  // Relatives these names do not stand for.
  for (const char* name : {"iso-2022-jp-2", "iso-2022-kr", "hz-gb-2312", "euc-tw", "utf-7"})
    EXPECT_EQ(m::FindCharset(name), nullptr) << name;
}

// What every system's converter reads the same way. Each supersets case
// is a character only the superset has: the name must read as the
// superset, not as the charset named.
TEST(MultiByteCharsets, DecodeToUtf8) {
  const struct {
    const char* charset;
    const char* bytes;
    const char* text;
  } cases[] = {
      {"Shift_JIS", "\x82\xa0\x83\x4a\x8a\xbf", "\u3042\u30ab\u6f22"},
      {"shift_jis", "A\x82\xa0Z", "A\u3042Z"},
      {"sjis", "\x87\x40", "\u2460"},  // NEC's circled 1: CP932 only
      {"EUC-JP", "\xa4\xa2\xb4\xc1", "\u3042\u6f22"},
      {"euc-jp", "\x8e\xb1", "\uff71"},  // half-width katakana
      {"EUC-KR", "\xc7\xd1\xb1\xdb", "\ud55c\uae00"},
      {"ks_c_5601-1987", "\x81\x41", "\uac02"},  // UHC only
      {"GB2312", "\xc4\xe3\xba\xc3", "\u4f60\u597d"},
      {"gb2312", "\x81\x40", "\u4e02"},  // GBK only
      {"Big5", "\xa4\xa4\xa4\xe5", "\u4e2d\u6587"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.charset, c.bytes), c.text) << c.charset;
}

// A sequence the double-byte charsets cannot read gives U+FFFD for its
// first byte, and the reading goes on at the next: a stray lead byte takes
// nothing after it along.
TEST(MultiByteCharsets, EachUnreadableByteIsOneReplacement) {
  EXPECT_EQ(Decoded("shift_jis", "\x82\xa0\xff\x82\xa0"), "\u3042\ufffd\u3042");
  EXPECT_EQ(Decoded("euc-kr", "\xc7\xd1\xff\xff"), "\ud55c\ufffd\ufffd");
  EXPECT_EQ(Decoded("big5", "\xa4\x20\xa4\xa4"), "\ufffd \u4e2d");
  EXPECT_EQ(Decoded("gbk", "\xc4 \xc4\xe3"), "\ufffd \u4f60");
}

// The words of the subjects East Asian mail carries, through the same
// decoding as every header, with a character cut between two words.
TEST(MultiByteCharsets, EncodedWordsDecode) {
  EXPECT_EQ(m::DecodedHeader("=?GB2312?B?xOO6ww==?="), "\u4f60\u597d");
  EXPECT_EQ(m::DecodedHeader("Re: =?Shift_JIS?B?gqCCoA==?= x"), "Re: \u3042\u3042 x");
  EXPECT_EQ(m::DecodedHeader("=?shift_jis?b?gg==?= =?shift_jis?b?oA==?="), "\u3042");
  EXPECT_EQ(m::DecodedHeader("=?EUC-KR?Q?=C7=D1=B1=DB?="), "\ud55c\uae00");
  EXPECT_EQ(m::DecodedHeader("=?big5?B?pKSk5Q==?="), "\u4e2d\u6587");
}

// Hostile bytes in any multi-byte charset: the result is valid UTF-8 of at
// most 3 bytes for each input byte, whatever the system makes of them. The
// alphabet leans on lead bytes, escapes and cut sequences.
TEST(MultiByteCharsets, AnyBytesGiveBoundedValidUtf8) {
  static constexpr std::string_view kPieces[] = {
      "\x1b$B",   "\x1b(B", "\x1b(J", "\x1b$@",   "\x1b(I",
      "\x1b$(D",  "\x1b",   "$",      "(",        "\x81",
      "\x82\xa0", "\x8e",   "\x8f",   "\xa1",     "\xa4\xa2",
      "\xfe",     "\xff",   "\x80",   "\x81\x30", "\x81\x30\x81\x30",
      "\x30",     "A",      "\r\n",   "\x00",     "\x7f",
      "\xc7\xd1"};
  std::mt19937 random(20240612);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> length(0, 30);
  for (const char* name : {"shift_jis", "euc-jp", "iso-2022-jp", "euc-kr", "gb18030", "big5"}) {
    for (int round = 0; round < 300; ++round) {
      std::string bytes;
      for (int n = length(random); n > 0; --n) bytes += kPieces[piece(random)];
      const std::string out = Decoded(name, bytes);
      ASSERT_TRUE(m::IsValidUtf8(out)) << name << " round " << round;
      ASSERT_LE(out.size(), 3 * bytes.size()) << name << " round " << round;
    }
  }
}

// A lead byte with nothing after it, and text longer than any buffer on
// the way: each is dealt with and the decoding goes on to the end.
TEST(MultiByteCharsets, CutAndLongInputsReadToTheEnd) {
  EXPECT_EQ(Decoded("shift_jis", "\x82"), "\ufffd");
  EXPECT_EQ(Decoded("big5", "\xa4"), "\ufffd");
  std::string line;
  for (int i = 0; i < 30; ++i) line += "\x82\xa0";
  std::string bytes, text;
  for (int i = 0; i < 5000; ++i) {
    bytes += line + "\r\n";
    for (int k = 0; k < 30; ++k) text += "\u3042";
    text += "\r\n";
  }
  EXPECT_EQ(Decoded("shift_jis", bytes + "\x81\x81OK"), text + "\uff1dOK");
}

}  // namespace
