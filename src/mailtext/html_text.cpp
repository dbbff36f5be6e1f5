#include "mailtext/html_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "mailtext/charsets.h"
#include "platform/ascii.h"
#include "platform/byte_text.h"

namespace sorvane::mailtext {

namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::uint32_t kPastUnicode = 0x110000;

// Where `needle` (lower case) next starts in `hay` from `from`, letter case
// ignored; kNone when nowhere. The needles are a few bytes long.
std::size_t FindNoCase(std::string_view hay, std::string_view needle, std::size_t from) {
  for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() && platform::AsciiLower(hay[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
  }
  return kNone;
}

// The position just after `mark` found from `from`; the end when missing.
std::size_t PastNoCase(std::string_view html, std::string_view mark, std::size_t from) {
  const std::size_t at = FindNoCase(html, mark, from);
  return at == kNone ? html.size() : at + mark.size();
}

bool EndsTagName(char ch) {
  return ch == '>' || ch == '/' || ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// The markup that starts with the '<' at html[at]: where the text goes on.
std::size_t PastMarkup(std::string_view html, std::size_t at) {
  // "<!-->" and "<!--->" are empty comments, hence the search from "--".
  if (html.substr(at, 4) == "<!--") return PastNoCase(html, "-->", at + 2);
  std::size_t nameEnd = at + 1;
  while (nameEnd < html.size() && !EndsTagName(html[nameEnd])) ++nameEnd;
  const std::string name = platform::AsciiLower(html.substr(at + 1, nameEnd - at - 1));
  const std::size_t tagEnd = PastNoCase(html, ">", nameEnd);
  if (name != "script" && name != "style") return tagEnd;
  // Their content is code, not text: up to the end tag.
  const std::size_t endTag = FindNoCase(html, "</" + name, tagEnd);
  return endTag == kNone ? html.size() : PastNoCase(html, ">", endTag);
}

void AppendCodePoint(std::uint32_t cp, std::string& out) {
  if (cp >= 0x80 && cp <= 0x9F) cp = Windows1252().high[cp - 0x80];
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp >= kPastUnicode) cp = 0xFFFD;
  platform::AppendCodePointUtf8(cp, out);
}

int DigitValue(char ch, std::uint32_t base) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (base == 16 && ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (base == 16 && ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// A numeric reference "&#...;" at html[at]: appended, and where the text
// goes on; kNone when there is none there.
std::size_t ReadNumber(std::string_view html, std::size_t at, std::string& out) {
  std::size_t i = at + 2;  // past "&#"
  std::uint32_t base = 10;
  if (i < html.size() && (html[i] == 'x' || html[i] == 'X')) {
    base = 16;
    ++i;
  }
  const std::size_t digits = i;
  std::uint32_t cp = 0;
  for (; i < html.size(); ++i) {
    const int digit = DigitValue(html[i], base);
    if (digit < 0) break;
    // Held at kPastUnicode: any longer number names no character either.
    cp = std::min(cp * base + static_cast<std::uint32_t>(digit), kPastUnicode);
  }
  if (i == digits || i >= html.size() || html[i] != ';') return kNone;
  AppendCodePoint(cp, out);
  return i + 1;
}

// The reference that starts with the '&' at html[at]: its text appended,
// and where the text goes on.
std::size_t ReadReference(std::string_view html, std::size_t at, std::string& out) {
  static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&lt;", "<"},    {"&gt;", ">"},    {"&amp;", "&"},
      {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "}};
  for (const auto& [name, text] : kEntities) {
    if (html.compare(at, name.size(), name) != 0) continue;
    out += text;
    return at + name.size();
  }
  if (html.compare(at, 2, "&#") == 0) {
    const std::size_t next = ReadNumber(html, at, out);
    if (next != kNone) return next;
  }
  out.push_back('&');
  return at + 1;
}

}  // namespace

std::string HtmlText(std::string_view html) {
  std::string out;
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] == '<') {
      i = PastMarkup(html, i);
    } else if (html[i] == '&') {
      i = ReadReference(html, i, out);
    } else {
      out.push_back(html[i++]);
    }
  }
  return out;
}

}  // namespace sorvane::mailtext
