// Header values as a person reads them: RFC 2047 encoded words decoded in
// the charsets mailers use, the rest read as job text, malformed words kept
// as written, and always valid UTF-8, whatever the bytes.
#include "mailtext/encoded_words.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "mailtext/charsets.h"
#include "mailtext/job_text.h"

namespace {

namespace q = sorvane::mailtext;

struct Case {
  const char* name;
  std::string value;
  std::string text;  // UTF-8
};

void ExpectDecoded(const Case& c) {
  const std::string got = q::DecodedHeader(c.value);
  EXPECT_EQ(got, c.text) << c.name;
  EXPECT_TRUE(q::IsValidUtf8(got)) << c.name;
}

TEST(DecodedHeader, TextOutsideWordsReadsAsJobText) {
  const Case cases[] = {
      {"ascii unchanged", "Re: lunch at 12?", "Re: lunch at 12?"},
      {"empty", "", ""},
      {"lone =? and ?=", "a =? b ?= c", "a =? b ?= c"},
      {"utf-8 kept", "Caf\xc3\xa9", "Caf\u00e9"},
      {"latin-1 byte", "Caf\xe9", "Caf\u00e9"},
      {"cp1252 euro and quotes", "\x80 \x93off\x94", "\u20ac \u201coff\u201d"},
      // One reading for the whole value: a UTF-8 looking part of a value
      // that is not UTF-8 reads byte by byte too.
      {"whole value decides", "\xc3\xa9 \xe9", "\u00c3\u00a9 \u00e9"},
      {"latin-1 beside a word", "\xe9 =?utf-8?q?=C3=A9?=", "\u00e9 \u00e9"},
      {"whole value decides around a word", "\xc3\xa9 =?utf-8?q?a?= \xe9",
       "\u00c3\u00a9 a \u00e9"},
      {"utf-8 beside a word", "\xc3\xa9 =?utf-8?q?=C3=A9?=", "\u00e9 \u00e9"},
  };
  for (const auto& c : cases) ExpectDecoded(c);
}

TEST(DecodedHeader, Words) {
  const Case cases[] = {
      {"base64", "=?utf-8?B?UsOpdW5pb24=?=", "R\u00e9union"},
      {"base64 no padding", "=?utf-8?B?w6nDqcOp?=", "\u00e9\u00e9\u00e9"},
      {"q with underscore", "=?iso-8859-1?Q?Caf=E9_cr=E8me?=", "Caf\u00e9 cr\u00e8me"},
      {"q encoded underscore and equals", "=?us-ascii?q?a=5Fb=3Dc?=", "a_b=c"},
      {"q lower-case hex", "=?utf-8?q?=c3=a9?=", "\u00e9"},
      {"upper-case charset, lower b", "=?UTF-8?b?UsOpdW5pb24=?=", "R\u00e9union"},
      {"mixed case", "=?uTf-8?Q?ok?=", "ok"},
      {"alias without hyphen", "=?utf8?q?=C3=A9?=", "\u00e9"},
      {"alias latin1", "=?LATIN1?q?=E9?=", "\u00e9"},
      {"alias cp1252", "=?cp1252?q?=80?=", "\u20ac"},
      {"language suffix", "=?utf-8*en?q?hi?=", "hi"},
      {"language with region", "=?UTF-8*fr-CA?B?UsOpdW5pb24=?=", "R\u00e9union"},
      {"empty q text", "a =?utf-8?q?" "?= b", "a  b"},
      {"empty b text", "=?utf-8?b?" "?=", ""},
      {"greek b", "=?iso-8859-7?B?xevr3OTh?=", "\u0395\u03bb\u03bb\u03ac\u03b4\u03b1"},
      {"koi8-r b", "=?koi8-r?B?8NLJ18XU?=", "\u041f\u0440\u0438\u0432\u0435\u0442"},
      {"cyrillic utf-8 b", "=?utf-8?B?0J/RgNC40LLQtdGC?=", "\u041f\u0440\u0438\u0432\u0435\u0442"},
      {"prefix text", "Re: =?utf-8?q?caf=C3=A9?=", "Re: caf\u00e9"},
      {"quoted display name", "\"=?utf-8?q?Ren=C3=A9?=\" <r@example.com>",
       "\"Ren\u00e9\" <r@example.com>"},
      {"comment", "j@example.com (=?iso-8859-1?q?J=F6rg?=)", "j@example.com (J\u00f6rg)"},
      {"glued to text", "x=?utf-8?q?a?=y", "xay"},
      {"a stray =? before a word", "=?=?utf-8?q?a?=", "=?a"},
      {"a stray ? before a word", "?=?utf-8?q?a?=?", "?a?"},
  };
  for (const auto& c : cases) ExpectDecoded(c);
}

TEST(DecodedHeader, AdjacentWordsJoinTextBetweenStays) {
  const Case cases[] = {
      {"blank", "=?utf-8?q?a?= =?utf-8?q?b?=", "ab"},
      {"no blank", "=?utf-8?q?a?==?utf-8?q?b?=", "ab"},
      {"tabs and blanks", "=?utf-8?q?a?= \t =?utf-8?q?b?=", "ab"},
      {"folded line", "=?utf-8?q?a?=\r\n =?utf-8?q?b?=", "ab"},
      {"bare LF fold", "=?utf-8?q?a?=\n\t=?utf-8?q?b?=", "ab"},
      {"different charsets", "=?iso-8859-1?q?=E9?= =?utf-8?q?=C3=A9?=", "\u00e9\u00e9"},
      {"b then q", "=?utf-8?b?YQ==?= =?utf-8?q?b?=", "ab"},
      {"encoded space kept", "=?utf-8?q?a_?= =?utf-8?q?b?=", "a b"},
      {"three words", "=?utf-8?q?a?= =?utf-8?q?b?=  =?utf-8?q?c?=", "abc"},
      {"text between", "=?utf-8?q?a?= and =?utf-8?q?b?=", "a and b"},
      {"blank after last word", "=?utf-8?q?a?= x", "a x"},
      {"blank before first word", " =?utf-8?q?a?=", " a"},
      {"trailing blank", "=?utf-8?q?a?= ", "a "},
      {"malformed word between keeps its blanks",
       "=?utf-8?q?a?= =?bogus?q?x?= =?utf-8?q?b?=", "a =?bogus?q?x?= b"},
  };
  for (const auto& c : cases) ExpectDecoded(c);
}

TEST(DecodedHeader, CharactersSplitBetweenWordsComeOutWhole) {
  const Case cases[] = {
      {"q", "=?utf-8?q?=C3?= =?utf-8?q?=A9?=", "\u00e9"},
      {"b", "=?UTF-8?B?4oI=?= =?UTF-8?B?rA==?=", "\u20ac"},
      {"b, words in other letter case", "=?utf-8?B?WsM=?=\r\n =?UTF8?b?vHJpY2g=?=",
       "Z\u00fcrich"},
      {"b then q", "=?utf-8?b?4oI=?= =?utf-8?q?=AC?=", "\u20ac"},
      {"3 words", "=?utf-8?q?=F0?= =?utf-8?q?=9F=98?= =?utf-8?q?=80?=", "\U0001F600"},
      // Only adjacent words in one charset share their bytes.
      {"charset changes", "=?utf-8?q?=C3?= =?iso-8859-1?q?x?=", "\ufffdx"},
      {"text between", "=?utf-8?q?=C3?= x =?utf-8?q?=A9?=", "\ufffd x \ufffd"},
      {"cut at the end", "=?utf-8?q?a=E2=82?=", "a\ufffd"},
  };
  for (const auto& c : cases) ExpectDecoded(c);
}

TEST(DecodedHeader, IllFormedUtf8InWordsBecomesReplacement) {
  const Case cases[] = {
      {"lone byte", "=?utf-8?q?a=FFb?=", "a\ufffdb"},
      {"continuation alone", "=?utf-8?q?=80?=", "\ufffd"},
      {"overlong", "=?utf-8?q?=C0=AF?=", "\ufffd\ufffd"},
      {"overlong 3 bytes", "=?utf-8?q?=E0=80=AF?=", "\ufffd\ufffd\ufffd"},
      {"surrogate", "=?utf-8?q?=ED=A0=80?=", "\ufffd\ufffd\ufffd"},
      {"above U+10FFFF", "=?utf-8?q?=F4=90=80=80?=", "\ufffd\ufffd\ufffd\ufffd"},
      {"truncated then ascii", "=?utf-8?q?=E2=82A?=", "\ufffdA"},
      {"truncated then lead", "=?utf-8?q?=E2=C3=A9?=", "\ufffd\u00e9"},
      {"lowest of each width", "=?utf-8?q?=C2=80=E0=A0=80=F0=90=80=80?=",
       "\u0080\u0800\U00010000"},
      {"last before surrogates", "=?utf-8?q?=ED=9F=BF?=", "\ud7ff"},
      {"highest code point", "=?utf-8?q?=F4=8F=BF=BF?=", "\U0010FFFF"},
      {"nul byte", "=?utf-8?q?a=00b?=", std::string("a\0b", 3)},
  };
  for (const auto& c : cases) ExpectDecoded(c);
}

TEST(DecodedHeader, MalformedWordsKeptAsWritten) {
  const char* const words[] = {
      "=?utf-8?q?abc",             // no end
      "=?utf-8?q?abc?",            // '?' without '='
      "=?utf-8?q",                 // cut in the encoding
      "=?utf-8?",                  // cut after the charset
      "=?utf-8",                   // cut in the charset
      "=?utf-8?q?a b?=",           // blank inside
      "=?utf-8?q?a\tb?=",          // tab inside
      "=?utf 8?q?ab?=",            // blank in the charset
      "=?x-unknown?q?abc?=",       // unknown charset
      "=?iso-2022-kr?b?gqA=?=",    // a multi-byte charset this unit lacks
      "=??q?abc?=",                // empty charset
      "=?*en?q?abc?=",             // only a language
      "=?utf-8??abc?=",            // no encoding
      "=?utf-8?x?abc?=",           // unknown encoding
      "=?utf-8?bq?abc?=",          // two letters
      "=?utf-8?b?UsOpdW5pb24?=",   // base64 of 11 characters
      "=?utf-8?b?UsO?=",           // of 3
      "=?utf-8?b?U?=",             // of 1
      "=?utf-8?b?UsOp*W5p?=",      // foreign character
      "=?utf-8?b?U=Op?=",          // padding inside
      "=?utf-8?b?UsO=cA==?=",      // padding in the middle
      "=?utf-8?b?Us=p?=",          // '=' then a letter
      "=?utf-8?b?====?=",          // all padding
      "=?utf-8?q?a=ZZ?=",          // '=' without hex
      "=?utf-8?q?a=C?=",           // '=' with one hex digit
      "=?utf-8?q?a=?=",            // '=' at the end
      "=?utf-8?q?a\x7f?=",         // control character
      "=?a-very-long-name-that-no-charset-has-utf-8?q?a?=",
  };
  for (const char* word : words) {
    const std::string value = std::string("x ") + word + " y";
    EXPECT_EQ(q::DecodedHeader(value), value) << word;
  }
  // A byte outside ASCII inside a word: the word is kept and, the value not
  // being UTF-8, read as Windows-1252 like the rest.
  EXPECT_EQ(q::DecodedHeader("=?utf-8?q?caf\xe9?="), "=?utf-8?q?caf\u00e9?=");
  EXPECT_EQ(q::DecodedHeader("=?utf-8?q?a b?= =?utf-8?q?c?="), "=?utf-8?q?a b?= c");
}

TEST(AppendDecodedHeader, KeepsWhatTheStringHeld) {
  std::string out = "Subject: ";
  q::AppendDecodedHeader("=?utf-8?q?=C3=A9?=", out);
  EXPECT_EQ(out, "Subject: \u00e9");
}

// Test-side base64, to wrap a byte of each charset in a B word.
std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned group = 0;
    const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    for (std::size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k)
      out.push_back(k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=');
  }
  return out;
}

// Known code points of each charset, written from the code pages' charts:
// a wrong row or a shifted table shows here.
TEST(Charsets, KnownCodePoints) {
  const struct {
    const char* charset;
    unsigned char byte;
    const char* text;
  } cases[] = {
      {"utf-8", 'A', "A"},
      {"us-ascii", 'z', "z"},
      {"US-ASCII", 0x80, "\u20ac"},  // 8-bit text labelled ASCII: Windows-1252
      {"iso-8859-1", 0xE9, "\u00e9"},
      {"ISO-8859-1", 0x93, "\u201c"},
      {"windows-1252", 0x80, "\u20ac"},
      {"windows-1252", 0x9F, "\u0178"},
      {"windows-1252", 0x81, "\u0081"},  // unassigned: its C1 code, as job text
      {"iso-8859-15", 0xA4, "\u20ac"},
      {"iso-8859-15", 0xBD, "\u0153"},
      {"latin9", 0xA6, "\u0160"},
      {"iso-8859-2", 0xA3, "\u0141"},
      {"iso-8859-2", 0xB1, "\u0105"},
      {"latin2", 0xE6, "\u0107"},
      {"windows-1250", 0x8A, "\u0160"},
      {"windows-1250", 0xB9, "\u0105"},
      {"windows-1250", 0xA5, "\u0104"},
      {"windows-1251", 0xC0, "\u0410"},
      {"windows-1251", 0xFF, "\u044f"},
      {"windows-1251", 0xA8, "\u0401"},
      {"cp1251", 0x88, "\u20ac"},
      {"koi8-r", 0xC1, "\u0430"},
      {"koi8-r", 0xE1, "\u0410"},
      {"koi8-r", 0xA3, "\u0451"},
      {"KOI8-R", 0xFF, "\u042a"},
      {"koi8-u", 0xA4, "\u0454"},
      {"koi8-u", 0xA6, "\u0456"},
      {"koi8-u", 0xAD, "\u0491"},
      {"iso-8859-5", 0xB0, "\u0410"},
      {"iso-8859-5", 0xF0, "\u2116"},
      {"iso-8859-7", 0xC1, "\u0391"},
      {"iso-8859-7", 0xF9, "\u03c9"},
      {"iso-8859-7", 0xFF, "\ufffd"},  // unassigned
      {"windows-1253", 0xC1, "\u0391"},
      {"windows-1253", 0xA2, "\u0386"},
      {"windows-1253", 0xAA, "\ufffd"},  // unassigned
      {"iso-8859-9", 0xD0, "\u011e"},
      {"iso-8859-9", 0xFD, "\u0131"},
      {"iso-8859-9", 0xDD, "\u0130"},
      {"iso-8859-9", 0xE9, "\u00e9"},
      {"windows-1254", 0xD0, "\u011e"},
      {"windows-1254", 0x80, "\u20ac"},
      {"iso-8859-3", 0xA1, "\u0126"},
      {"iso-8859-3", 0xA5, "\ufffd"},  // unassigned
      {"iso-8859-4", 0xA1, "\u0104"},
      {"iso-8859-6", 0xC7, "\u0627"},
      {"iso-8859-8", 0xE0, "\u05d0"},
      {"iso-8859-8-i", 0xFA, "\u05ea"},
      {"iso-8859-10", 0xA1, "\u0104"},
      {"iso-8859-13", 0xA1, "\u201d"},
      {"iso-8859-14", 0xA1, "\u1e02"},
      {"iso-8859-16", 0xA4, "\u20ac"},
      {"iso-8859-16", 0xAA, "\u0218"},
      {"windows-1255", 0xE0, "\u05d0"},
      {"windows-1255", 0xA4, "\u20aa"},
      {"windows-1256", 0xC7, "\u0627"},
      {"windows-1257", 0xE0, "\u0105"},
      {"windows-1258", 0xC3, "\u0102"},
      {"windows-874", 0xA1, "\u0e01"},
      {"tis-620", 0xA1, "\u0e01"},
      {"ibm866", 0x80, "\u0410"},
      {"cp866", 0xE0, "\u0440"},
      {"cp866", 0xF0, "\u0401"},
      {"macintosh", 0x80, "\u00c4"},
      {"macintosh", 0x8E, "\u00e9"},
      {"x-mac-roman", 0xDB, "\u20ac"},
  };
  for (const auto& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    const q::Charset* charset = q::FindCharset(c.charset);
    ASSERT_NE(charset, nullptr) << c.charset;
    std::string direct;
    q::AppendCharsetUtf8(*charset, byte, direct);
    EXPECT_EQ(direct, c.text) << c.charset << " " << int{c.byte};

    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", c.byte);
    const std::string q_word = std::string("=?") + c.charset + "?Q?=" + hex + "?=";
    const std::string b_word = std::string("=?") + c.charset + "?B?" + Base64(byte) + "?=";
    EXPECT_EQ(q::DecodedHeader(q_word), c.text) << q_word;
    EXPECT_EQ(q::DecodedHeader(b_word), c.text) << b_word;
  }
}

TEST(Charsets, Names) {
  const struct {
    const char* a;
    const char* b;  // the same charset, or nullptr for an unknown name
  } cases[] = {
      {"UTF-8", "utf8"},
      {"utf_8", "utf-8"},
      {"ISO_8859-15", "iso-8859-15"},
      {"ISO8859-2", "latin2"},
      {"ISO_8859-1:1987", "windows-1252"},
      {"x-cp1252", "windows-1252"},
      {"Windows-1251", "cp1251"},
      {"KOI8-R", "koi8r"},
      {"iso-8859-1", "us-ascii"},
      {"utf-7", nullptr},
      {"utf-16", nullptr},
      {"iso-8859-12", nullptr},
      {"windows-1259", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const q::Charset* a = q::FindCharset(c.a);
    EXPECT_EQ(a, c.b ? q::FindCharset(c.b) : nullptr) << c.a;
    if (c.b) {
      EXPECT_NE(a, nullptr) << c.a;
    }
  }
  // The ISO parts that differ from their Windows page are not merged with
  // it, nor with one another.
  EXPECT_NE(q::FindCharset("iso-8859-2"), q::FindCharset("windows-1250"));
  EXPECT_NE(q::FindCharset("iso-8859-15"), q::FindCharset("iso-8859-1"));
  EXPECT_NE(q::FindCharset("iso-8859-9"), q::FindCharset("windows-1254"));
  EXPECT_EQ(q::FindCharset("Windows-1252"), &q::Windows1252());
}

// Any bytes give valid UTF-8, and a value without "=?" reads exactly as job
// text. The alphabet leans on the bytes words are made of.
TEST(DecodedHeader, RandomBytesGiveValidUtf8) {
  static constexpr std::string_view kPieces[] = {
      "=?", "?=", "?", "=", "utf-8", "iso-8859-1", "koi8-r", "?q?", "?B?", "?b?",
      "=C3", "=A9", "=E2", "=82", "=FF", "_", " ", "\t", "\r\n ", "w6k=", "4oI=",
      "rA==", "*en", "a", "Z", "\xc3", "\xa9", "\xe9", "\x80", "\xff", "\xf0\x9f",
      "\x98\x80", "\xed\xa0\x80", "\"", "(", ")"};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 4000; ++round) {
    std::string value;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      if (round % 2 == 0) value.append(kPieces[piece(random)]);
      else value.push_back(static_cast<char>(byte(random)));
    }
    const std::string text = q::DecodedHeader(value);
    ASSERT_TRUE(q::IsValidUtf8(text)) << testing::PrintToString(value);
    if (value.find("=?") == std::string::npos) {
      ASSERT_EQ(text, q::JobTextUtf8(value)) << testing::PrintToString(value);
    }
  }
}

// Long and hostile values: the result is checked, the time left to the
// benchmarks (a quadratic scan would still show as a stalled test).
TEST(DecodedHeader, LongValues) {
  std::string openers;
  for (int i = 0; i < 200000; ++i) openers += "=?";
  EXPECT_EQ(q::DecodedHeader(openers), openers);

  // Word starts that never end, most with no "?=" after them at all: a
  // search for the end of each would read the rest of the value each time.
  for (const std::string_view start : {"=?utf-8?q?", "=?a", "=?utf-8?q?a", "=?utf-8?b?QUJD"}) {
    std::string starts;
    for (int i = 0; i < 100000; ++i) starts += start;
    EXPECT_EQ(q::DecodedHeader(starts), starts) << start;
  }

  // A 1 MB base64 word of "ééé" groups.
  std::string big = "=?utf-8?B?";
  std::string expected;
  for (int i = 0; i < 131072; ++i) {
    big += "w6nDqcOp";
    expected += "\u00e9\u00e9\u00e9";
  }
  big += "?=";
  EXPECT_EQ(q::DecodedHeader(big), expected);

  // The same word without its end is kept as written.
  big.resize(big.size() - 2);
  EXPECT_EQ(q::DecodedHeader(big), big);

  // Many adjacent words, each holding half a character.
  std::string halves;
  std::string joined;
  for (int i = 0; i < 50000; ++i) {
    halves += "=?utf-8?q?=C3?= =?utf-8?q?=A9?=\r\n ";
    joined += "\u00e9";
  }
  EXPECT_EQ(q::DecodedHeader(halves), joined + "\r\n ");
}

}  // namespace
