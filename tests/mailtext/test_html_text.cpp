// HTML read as the words a person sees: markup, comments and code gone,
// character references read once, and nothing longer or less valid than
// what came in, whatever the bytes.
#include "mailtext/html_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/byte_text.h"

namespace {

namespace m = sorvane::mailtext;

// One row of a table test. The name is streamed into the failure message so that a failing row can
// be found.
struct Case {
  const char* name;
  std::string html;
  std::string text;  // UTF-8
};

// Runs each row in [begin, end) through HtmlText. EXPECT_EQ keeps going after a mismatch, so one
// run reports every failing row.
void ExpectText(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) EXPECT_EQ(m::HtmlText(c->html), c->text) << c->name;
}

// Tags vanish while the text between them stays byte for byte, line ends and runs of blanks
// included. A tag ends at its first '>' even inside a quoted attribute, which leaves y">z behind.
TEST(HtmlText, TagsDroppedTextKept) {
  const Case cases[] = {
      {"tags", "<p class=\"x\">Caf\u00e9 <b>cr\u00e8me</b></p>", "Caf\u00e9 cr\u00e8me"},
      {"line ends and blanks kept", "<p>a</p>\r\n\t<p>b  c</p>", "a\r\n\tb  c"},
      {"a tag ends at its first '>'", "<a title=\"x>y\">z</a>", "y\">z"},
      {"an unclosed tag drops the rest", "a<b", "a"},
      {"a lone '<' at the end", "a<", "a"},
      {"a lone '>' is text", "a > b", "a > b"},
      {"doctype", "<!DOCTYPE html><html>t</html>", "t"},
  };
  ExpectText(std::begin(cases), std::end(cases));
}

// A comment is dropped from "<!--" to the first "-->", whatever it holds. "<!-->" and "<!--->"
// close at once, and an unclosed comment drops everything after it.
TEST(HtmlText, CommentsDroppedWhole) {
  const Case cases[] = {
      {"a '>' inside a comment", "a<!-- if x > y --> b", "a b"},
      {"a tag inside a comment", "a<!-- <p>old</p> -->b", "ab"},
      {"dashes inside", "a<!-- x -- y --->b", "ab"},
      {"empty", "a<!---->b", "ab"},
      {"abruptly closed", "a<!-->b<!--->c", "abc"},
      {"never closed", "a<!-- b > c", "a"},
      {"two in a row", "<!--1-->a<!--2-->b", "ab"},
  };
  ExpectText(std::begin(cases), std::end(cases));
}

// Everything up to the matching end tag is dropped, markup and references included. Names match in
// any letter case, and "<script/>" still opens a script. A longer name such as scripts is an
// ordinary tag, so its content stays.
TEST(HtmlText, ScriptAndStyleContentDropped) {
  const Case cases[] = {
      {"script", "a<script>if (x < y) alert('&amp;')</script>b", "ab"},
      {"style, any letter case, attributes", "<STYLE type=\"text/css\">p {}</Style >x", "x"},
      {"a tag inside a script is its content", "<script>document.write('</p>')</script>x",
       "x"},
      {"another element's end tag does not end a style", "<style>a</styl>b</style>c", "c"},
      {"never closed", "a<script>var b;", "a"},
      {"end tag without its '>'", "a<style>b</style", "a"},
      {"no '>' after the start tag", "a<script", "a"},
      {"a longer name is no script", "<scripts>k</scripts>", "k"},
      {"text after a closed one", "<script/>1</script>2", "2"},
  };
  ExpectText(std::begin(cases), std::end(cases));
}

// Each reference is replaced once, so "&amp;lt;" becomes "&lt;". Anything that is not a known name
// or a well-formed number ending in ';' stays as written. Numbers 128 to 159 go through
// Windows-1252, so 128 gives U+20AC, while unassigned 0x81 stays U+0081. Zero, surrogates, numbers
// past U+10FFFF and numbers too long for any integer give U+FFFD.
TEST(HtmlText, ReferencesReadOnce) {
  const Case cases[] = {
      {"named", "&lt;&gt;&amp;&quot;&apos;&nbsp;", "<>&\"' "},
      {"decimal and hex", "&#39;&#233;&#xE9;&#Xe9;&#x1F600;", "'\u00e9\u00e9\u00e9\U0001F600"},
      {"leading zeros", "&#0065;", "A"},
      {"read once", "&amp;lt; &amp;#65;", "&lt; &#65;"},
      {"an unknown name stays", "cr&egrave;me", "cr&egrave;me"},
      {"no semicolon stays", "&amp &#65 &#x41", "&amp &#65 &#x41"},
      {"no digits stays", "&#; &#x; &#a;", "&#; &#x; &#a;"},
      {"a lone '&' stays", "a & b &", "a & b &"},
      {"hex letters in a decimal number stay", "&#1a;", "&#1a;"},
      {"128 to 159 in Windows-1252", "&#128;&#x99;&#x81;", "\u20ac\u2122\u0081"},
      {"zero", "&#0;", "\ufffd"},
      {"a surrogate", "&#xD800;&#57343;", "\ufffd\ufffd"},
      {"past U+10FFFF", "&#x110000;&#1114112;", "\ufffd\ufffd"},
      {"the last code point", "&#x10FFFF;", "\U0010FFFF"},
      {"a number past any integer", "&#99999999999999999999999;&#x100000000000041;",
       "\ufffd\ufffd"},
  };
  ExpectText(std::begin(cases), std::end(cases));
}

// Random runs of the bytes that make markup and references: valid UTF-8 in
// gives valid UTF-8 out, never longer than what came in.
TEST(HtmlText, AnyMarkupGivesValidTextNoLongerThanItsInput) {
  // Only the characters of tags, comments, references and the script and style names, so random
  // runs often form them. sizeof counts the closing NUL, hence the - 1 below.
  static constexpr char kBytes[] = "<>!-&#;xX0123456789aAfFsScriptyle/ \n";
  // A fixed seed draws the same 2000 inputs on every run, so a failure repeats.
  std::mt19937 random(11);
  for (int n = 0; n < 2000; ++n) {
    // Lengths run from 0 to 63. Every byte is ASCII, so the input is always valid UTF-8.
    std::string html(random() % 64, ' ');
    for (char& ch : html) ch = kBytes[random() % (sizeof kBytes - 1)];
    const std::string text = m::HtmlText(html);
    EXPECT_TRUE(sorvane::platform::IsValidUtf8(text)) << html;
    EXPECT_LE(text.size(), html.size()) << html;
  }
  // Short references whose output is long for their size. For example "&#0;" is 4 bytes and its
  // U+FFFD is 3, and "&#65536;" is 8 bytes and gives a 4-byte sequence.
  for (const char* worst : {"&#x80;", "&#0;", "&#xD800;", "&#65536;", "&#x800;", "&nbsp;"})
    EXPECT_LE(m::HtmlText(worst).size(), std::string_view(worst).size()) << worst;
}

}  // namespace
