// The text of a queue file's bytes: strict UTF-8 as UTF-8, anything else as
// Windows-1252, as UTF-16 for the window and as UTF-8 for the tools.
#include "mailtext/job_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace q = sorvane::mailtext;

struct DecodeCase {
  const char* name;
  std::string bytes;
  bool utf8;  // read as UTF-8, not byte by byte
  std::u16string text;
};

TEST(DecodeJobText, Table) {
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
  for (const auto& c : cases) {
    EXPECT_EQ(q::IsValidUtf8(c.bytes), c.utf8) << c.name;
    EXPECT_EQ(q::DecodeJobText(c.bytes), c.text) << c.name;
    // The UTF-8 form is the same text: valid input comes back byte for
    // byte, the rest as the code points above.
    EXPECT_EQ(q::DecodeJobText(q::JobTextUtf8(c.bytes)), c.text) << c.name;
    EXPECT_TRUE(q::IsValidUtf8(q::JobTextUtf8(c.bytes))) << c.name;
    if (c.utf8) {
      EXPECT_EQ(q::JobTextUtf8(c.bytes), c.bytes) << c.name;
    }
  }
}

// The UTF-8 bytes themselves for each width of sequence the code page
// gives, and appending keeps what the string held.
TEST(JobTextUtf8, Cp1252BytesAsUtf8) {
  const struct {
    std::string bytes, utf8;
  } cases[] = {
      {"\xe9", "\xc3\xa9"},
      {"\x80", "\xe2\x82\xac"},
      {"\x81", "\xc2\x81"},
      {"\x9f\xff", "\xc5\xb8\xc3\xbf"},
      {"a\tb\x7f\xa0", "a\tb\x7f\xc2\xa0"},
  };
  for (const auto& c : cases) EXPECT_EQ(q::JobTextUtf8(c.bytes), c.utf8) << c.bytes;
  std::string out = "x=";
  q::AppendJobTextUtf8("\xe9", out);
  EXPECT_EQ(out, "x=\xc3\xa9");
}

// The reused buffer comes back holding exactly the new text.
TEST(DecodeJobText, IntoABufferReplacesItsText) {
  std::u16string out = u"a much longer text left from the cell before";
  q::DecodeJobText("\xe9t\xe9", out);
  EXPECT_EQ(out, u"\u00e9t\u00e9");
  q::DecodeJobText("", out);
  EXPECT_EQ(out, u"");
  q::DecodeJobText("\xf0\x9f\x98\x80", out);
  EXPECT_EQ(out, u"\U0001F600");
}

}  // namespace
