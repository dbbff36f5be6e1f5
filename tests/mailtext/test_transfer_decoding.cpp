// Transfer decodings as a forgiving reader needs them: whatever the bytes,
// base64 and quoted-printable give what the sender meant where it can be
// told, and keep going where it cannot.
#include "mailtext/transfer_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

namespace m = sorvane::mailtext;

// in is the encoded text and out the bytes expected; both are std::string so rows may hold NUL and
// high bytes.
struct Case {
  const char* name;
  std::string in;
  std::string out;
};

// Characters outside the alphabet are skipped, and the first '=' ends the data. Leftover
// characters give whole bytes only: "QUI" is 18 bits and gives two bytes, "QQ" is 12 bits and
// gives one, and the lone "R" after "QUJD" is 6 bits and gives none.
TEST(DecodeBase64, GroupsPaddingAndStrayCharacters) {
  const Case cases[] = {
      {"padded", "w6l0w6k=", "\xc3\xa9t\xc3\xa9"},
      {"all bits of high values", "/+8A", std::string("\xff\xef\x00", 3)},
      {"bad characters skipped", "w6l0!!w6k=*", "\xc3\xa9t\xc3\xa9"},
      {"line ends and blanks skipped", "QU\r\nJ D\tRE\nVG", "ABCDEF"},
      {"no padding, two bytes", "QUI", "AB"},
      {"no padding, one byte", "QQ", "A"},
      {"a lone sixth of a byte gives none", "QUJDR", "ABC"},
      {"the first '=' ends the data", "QQ==QkI=", "A"},
      {"padding too early", "Q=UJD", ""},
      {"too much padding", "QUI===", "AB"},
      {"only padding", "====", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(m::DecodeBase64(c.in), c.out) << c.name;
}

// A '=' decodes only before two hex digits; otherwise it stays literal, as does an "=4" cut short
// by a line end. A '=' followed by optional blanks and then a line end, or by the body's end, is a
// soft break. Unescaped trailing blanks are dropped, each CR, LF or CRLF becomes one LF, and the
// last line end is dropped.
TEST(DecodeQuotedPrintable, EscapesSoftBreaksAndLineEnds) {
  const Case cases[] = {
      {"escapes in either case", "caf=C3=a9", "caf\xc3\xa9"},
      {"'=' before non-hex kept", "a=ZZb =4G =G4", "a=ZZb =4G =G4"},
      {"'=' with one hex digit at the line end kept", "a=4\r\nb", "a=4\nb"},
      {"'=' with one hex digit at the very end kept", "a=4", "a=4"},
      {"soft break joins lines", "ab=\r\ncd", "abcd"},
      {"soft break after blanks at the end", "ab= \t\r\ncd", "abcd"},
      {"soft break at the end of the body", "ab=", "ab"},
      {"soft break and a line end at the end", "ab=\r\n", "ab"},
      {"soft break after an escape", "x=3D=\r\ny", "x=y"},
      {"a soft break that is all of the line", "a\r\n=\r\nb", "a\nb"},
      {"blanks at a line end dropped", "a  \r\nb\t", "a\nb"},
      {"an escaped blank at a line end kept", "a=20\r\nb", "a \nb"},
      {"every line end becomes LF", "a\r\nb\rc\nd", "a\nb\nc\nd"},
      {"empty lines kept", "a\r\n\r\nb", "a\n\nb"},
      {"no line end after the last line", "a\r\nb\r\n", "a\nb"},
  };
  for (const Case& c : cases) EXPECT_EQ(m::DecodeQuotedPrintable(c.in), c.out) << c.name;
}

// Each %XX is decoded once, left to right, so "%2541" gives "%41", not "A".
TEST(DecodePercent, EscapesAndWhatIsNoEscape) {
  const Case cases[] = {
      {"escapes", "na%C3%AFve", "na\xc3\xafve"},
      {"lower-case hex", "%c3%a9", "\xc3\xa9"},
      {"non-hex kept", "%zz%4g", "%zz%4g"},
      {"one hex digit at the end kept", "x%4", "x%4"},
      {"a '%' at the end kept", "100%", "100%"},
      {"an escape then a lone '%'", "%41%", "A%"},
      {"an escaped '%' is not read again", "%2541", "%41"},
  };
  for (const Case& c : cases) EXPECT_EQ(m::DecodePercent(c.in), c.out) << c.name;
}

// An escape is read only from the bytes given, never from what lies after
// them in memory.
TEST(TransferDecoding, EscapesCutByTheEndOfTheBytesAreKept) {
  // Both substrings end inside an escape ("=4" and "%4"); the '1' that follows them in memory
  // would complete the escape if it were read.
  const std::string_view bytes = "a=41%41";
  EXPECT_EQ(m::DecodeQuotedPrintable(bytes.substr(0, 3)), "a=4");
  EXPECT_EQ(m::DecodePercent(bytes.substr(3, 3)), "1%4");
}

// Only "base64" and "quoted-printable" decode; every other name, the empty one included, returns
// the input unchanged.
TEST(DecodeTransfer, ByTheEncodingsName) {
  EXPECT_EQ(m::DecodeTransfer("base64", "QUI="), "AB");
  EXPECT_EQ(m::DecodeTransfer("quoted-printable", "a=3Db="), "a=b");
  for (const char* other : {"", "7bit", "8bit", "binary", "x-uuencode"})
    EXPECT_EQ(m::DecodeTransfer(other, "QUI=\r\n=3D"), "QUI=\r\n=3D") << other;
}

}  // namespace
