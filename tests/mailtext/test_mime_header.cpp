// A MIME entity's header: parameters found by name however they are
// written, RFC 2231 values read in their charset, and the fields that make
// a part's type, name and disposition.
#include "mailtext/mime_header.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

namespace m = sorvane::mailtext;

// One row of a parameter table: name labels a failure, value is a whole field value, parameter is
// the name asked for, and text is the expected result. An expected empty text stands both for an
// absent parameter and for an empty value, so these rows cannot tell the two apart.
struct ParameterCase {
  const char* name;
  std::string value;
  const char* parameter;
  std::string text;  // UTF-8
};

TEST(MimeParameter, FoundByNameQuotedOrBare) {
  const ParameterCase cases[] = {
      {"quoted", "multipart/mixed; boundary=\"=_a b\"", "boundary", "=_a b"},
      {"bare, blanks trimmed", "text/plain; charset= utf-8 ;format=flowed", "charset", "utf-8"},
      {"name in any letter case", "text/plain; CharSet=latin1", "charset", "latin1"},
      {"escaped quote and backslash", "x/y; name=\"a\\\"b\\\\c\"", "name", "a\"b\\c"},
      {"unclosed quote runs to the end", "x/y; name=\"a; b", "name", "a; b"},
      {"first of two wins", "x/y; name=one; name=two", "name", "one"},
      {"absent", "text/plain; charset=utf-8", "name", ""},
      {"none at all", "text/plain", "charset", ""},
      {"a parameter without '=' skipped", "x/y; junk; name=n", "name", "n"},
      {"another parameter's name is no match", "x/y; filename=f; names=g; name=n", "name", "n"},
      {"a ';' inside quotes starts nothing", "multipart/mixed; x=\"; boundary=evil\"; boundary=ok",
       "boundary", "ok"},
      {"the type's own '=' is no parameter", "a=b/c; boundary=ok", "boundary", "ok"},
      {"empty value", "x/y; name=; b=c", "name", ""},
  };
  // Each check carries the row's label, so a failure names its row even though every row shares
  // one assertion.
  for (const ParameterCase& c : cases)
    EXPECT_EQ(m::MimeParameter(c.value, c.parameter), c.text) << c.name;
}

// A "*" after the name marks an extended value of the form charset'language'percent-escapes, and
// only the form with both quotes is decoded. An unknown or empty charset falls back to the job
// text reading, which here turns the single byte E9 and the pair C3 A9 alike into é.
TEST(MimeParameter, Rfc2231ValuesReadInTheirCharset) {
  const ParameterCase cases[] = {
      {"utf-8", "x/y; filename*=utf-8''na%C3%AFve.zip", "filename", "na\u00efve.zip"},
      {"latin-1 with a language", "x/y; filename*=iso-8859-1'fr'caf%E9", "filename",
       "caf\u00e9"},
      {"quoted", "x/y; filename*=\"utf-8''a%20b\"", "filename", "a b"},
      {"unknown charset reads as job text", "x/y; name*=x-martian''caf%E9", "name",
       "caf\u00e9"},
      {"no charset reads as job text", "x/y; name*=''%C3%A9", "name", "\u00e9"},
      {"without quotes, as written", "x/y; name*=caf%E9", "name", "caf%E9"},
      {"with one quote, as written", "x/y; name*=utf-8'caf%C3%A9", "name", "utf-8'caf%C3%A9"},
      {"a bad escape kept", "x/y; name*=utf-8''100%", "name", "100%"},
      {"letter case of the name ignored", "x/y; FileName*=utf-8''a", "filename", "a"},
      {"continuations are not joined", "x/y; name*0=a; name*1*=utf-8''b", "name", ""},
  };
  for (const ParameterCase& c : cases)
    EXPECT_EQ(m::MimeParameter(c.value, c.parameter), c.text) << c.name;
}

// Feeds the fields to one default entity in the order given, so a later field can change what an
// earlier one set; the filename test relies on trying both orders.
m::MimeEntity Read(std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
  m::MimeEntity entity;
  for (const auto& [name, value] : fields) m::TakeMimeField(name, value, entity);
  return entity;
}

TEST(TakeMimeField, TypeEncodingAndDisposition) {
  const m::MimeEntity plain = Read({});
  EXPECT_EQ(plain.type, "text/plain");
  EXPECT_FALSE(plain.attachment);

  // The field name matches in any letter case, the type is trimmed and lowercased, the charset
  // keeps its case, and the encoding is trimmed and lowercased. The Subject field shows that only
  // a field's name, not text inside a value, selects what is read.
  const m::MimeEntity typed =
      Read({{"content-TYPE", "Multipart/Mixed ; Boundary=\"B1\"; charset=UTF-8"},
            {"Content-Transfer-Encoding", " Quoted-Printable "},
            {"Subject", "Content-Type: image/gif"}});
  EXPECT_EQ(typed.type, "multipart/mixed");
  EXPECT_EQ(typed.boundary, "B1");
  EXPECT_EQ(typed.charset, "UTF-8");
  EXPECT_EQ(typed.encoding, "quoted-printable");

  // Only the first token counts, compared without letter case; "attachments" is a different word
  // and sets nothing.
  EXPECT_TRUE(Read({{"Content-Disposition", "ATTACHMENT; size=3"}}).attachment);
  EXPECT_FALSE(Read({{"Content-Disposition", "inline; filename=a"}}).attachment);
  EXPECT_FALSE(Read({{"Content-Disposition", "attachments"}}).attachment);
}

TEST(TakeMimeField, TheFilenameWinsOverTheTypesNameInEitherOrder) {
  const std::pair<std::string_view, std::string_view> type = {"Content-Type",
                                                              "image/png; name=t.png"};
  const std::pair<std::string_view, std::string_view> disposition = {
      "Content-Disposition", "attachment; filename=\"=?utf-8?Q?caf=C3=A9.png?=\""};
  // The filename is an RFC 2047 encoded word, and the expected name is its decoded UTF-8 text.
  EXPECT_EQ(Read({type, disposition}).name, "caf\u00e9.png");
  EXPECT_EQ(Read({disposition, type}).name, "caf\u00e9.png");
  EXPECT_EQ(Read({type, {"Content-Disposition", "attachment"}}).name, "t.png");
}

// The split is at the first colon, so "a: b" keeps its own colon. Blanks before the colon stay in
// the name, and blanks and tabs around the value are dropped. A bare ":" still splits, into two
// empty strings.
TEST(SplitHeaderField, NameAsWrittenValueTrimmed) {
  std::string_view name = "unset";
  std::string_view value = "unset";
  ASSERT_TRUE(m::SplitHeaderField("Subject :\t a: b \t", name, value));
  EXPECT_EQ(name, "Subject ");
  EXPECT_EQ(value, "a: b");
  ASSERT_TRUE(m::SplitHeaderField(":", name, value));
  EXPECT_EQ(name, "");
  EXPECT_EQ(value, "");
  EXPECT_FALSE(m::SplitHeaderField("no colon here", name, value));
}

}  // namespace
