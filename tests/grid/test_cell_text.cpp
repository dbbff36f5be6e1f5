// The text of a cell's bytes: strict UTF-8 as UTF-8, anything else as
// Windows-1252, as UTF-16.
#include "grid/cell_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace g = sorvane::grid;

struct DecodeCase {
  const char* name;
  std::string bytes;
  bool utf8;  // read as UTF-8, not byte by byte
  std::u16string text;
};

// If the bytes fail the strict UTF-8 check anywhere, the whole string is read one byte per
// character, 0x80..0x9F through Windows-1252 and other bytes as the same code point; overlong
// forms, surrogates, truncated sequences and values past U+10FFFF all fall back, even after a
// valid prefix.
TEST(DecodeCellText, Table) {
  const DecodeCase cases[] = {
      {"ascii", "Subject: hi", true, u"Subject: hi"},
      {"empty", "", true, u""},
      {"utf-8", "\xc3\xa9t\xc3\xa9", true, u"\u00e9t\u00e9"},
      {"utf-8 4 bytes", "\xf0\x9f\x98\x80", true, u"\U0001F600"},  // a surrogate pair
      {"utf-8 highest", "\xf4\x8f\xbf\xbf", true, u"\U0010FFFF"},
      {"utf-8 U+FFFF", "\xef\xbf\xbf", true, u"\uffff"},
      {"latin-1 e acute", "\xe9", false, u"\u00e9"},
      {"cp1252 word", "\xe9t\xe9", false, u"\u00e9t\u00e9"},
      {"euro", "\x80", false, u"\u20ac"},
      {"smart quotes", "\x93x\x94", false, u"\u201cx\u201d"},
      {"unassigned keep their C1 code", "\x81\x8d\x8f\x90\x9d", false,
       u"\u0081\u008d\u008f\u0090\u009d"},
      {"ends of the C1 range", "\x8a\x9f", false, u"\u0160\u0178"},
      {"above the C1 range unchanged", "\xa0\xff", false, u"\u00a0\u00ff"},
      {"overlong slash", "\xc0\xaf", false, u"\u00c0\u00af"},
      {"overlong 3 bytes", "\xe0\x80\xaf", false, u"\u00e0\u20ac\u00af"},
      {"overlong 4 bytes", "\xf0\x8f\xbf\xbf", false, u"\u00f0\u008f\u00bf\u00bf"},
      {"five-byte lead", "\xf8\x88\x80\x80\x80", false, u"\u00f8\u02c6\u20ac\u20ac\u20ac"},
      {"surrogate", "\xed\xa0\x80", false, u"\u00ed\u00a0\u20ac"},
      {"truncated", "ab\xe2\x82", false, u"ab\u00e2\u201a"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", false, u"\u00f4\u0090\u20ac\u20ac"},
      {"utf-8 then stray byte", "\xc3\xa9\xe9", false, u"\u00c3\u00a9\u00e9"},
      {"lead byte then ascii", "\xc3" "A", false, u"\u00c3A"},
  };
  // Each case pins both the strict check and the decoded text, so the reading chosen and its
  // output are tested together.
  for (const auto& c : cases) {
    EXPECT_EQ(g::IsValidUtf8(c.bytes), c.utf8) << c.name;
    EXPECT_EQ(g::DecodeCellText(c.bytes), c.text) << c.name;
  }
}

// The reused buffer comes back holding exactly the new text.
TEST(DecodeCellText, IntoABufferReplacesItsText) {
  // The buffer starts longer than any result, so characters left over from it would show in the
  // comparisons.
  std::u16string out = u"a much longer text left from the cell before";
  g::DecodeCellText("\xe9t\xe9", out);
  EXPECT_EQ(out, u"\u00e9t\u00e9");
  // Empty input must leave the buffer empty, not untouched.
  g::DecodeCellText("", out);
  EXPECT_EQ(out, u"");
  // The UTF-8 path into the same buffer, giving two UTF-16 units for one code point.
  g::DecodeCellText("\xf0\x9f\x98\x80", out);
  EXPECT_EQ(out, u"\U0001F600");
}

}  // namespace
