// The walk over a message's MIME structure: which bytes make which leaf
// part, where boundaries are and are not, and what becomes of structure
// that is broken, unclosed or nested too deep.
#include "mailtext/mime_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "crlf_lines.h"

namespace {

namespace m = sorvane::mailtext;

using support::Crlf;

// Each leaf part as "type|body", "|open" after it when no boundary ended it.
std::vector<std::string> Parts(std::string_view message, int depth = 8) {
  std::vector<std::string> out;
  for (const m::MimePart& part : m::WalkMime(message, depth).parts) {
    EXPECT_LE(part.begin, part.end);
    EXPECT_LE(part.end, message.size());
    std::string shown = part.entity.type + "|";
    shown += message.substr(part.begin, part.end - part.begin);
    if (part.open) shown += "|open";
    out.push_back(shown);
  }
  return out;
}

struct Case {
  const char* name;
  std::string message;
  std::vector<std::string> parts;
};

TEST(WalkMime, LeafPartsAndTheirBodies) {
  const Case cases[] = {
      {"not multipart: one open part, less its last line end",
       Crlf({"Subject: s", "", "a", "b"}), {"text/plain|a\r\nb|open"}},
      {"LF and CR line ends", "Subject: s\n\na\rb\n", {"text/plain|a\rb|open"}},
      {"header only: an empty part at the end", "Subject: s", {"text/plain||open"}},
      {"nothing", "", {"text/plain||open"}},
      {"an empty first line: no header", "\r\nbody", {"text/plain|body|open"}},
      {"multipart: preamble and epilogue are no part",
       Crlf({"Content-Type: multipart/alternative; boundary=b", "", "preamble", "--b",
             "Content-Type: text/html", "", "<p>h</p>", "--b", "", "plain", "", "--b--",
             "epilogue", "--b", "", "after"}),
       {"text/html|<p>h</p>", "text/plain|plain\r\n"}},
      {"blanks after a boundary", Crlf({"Content-Type: multipart/mixed; boundary=b", "",
                                        "--b \t", "", "x", "--b-- ", "--b"}),
       {"text/plain|x"}},
      {"a boundary with text after it is no boundary",
       Crlf({"Content-Type: multipart/mixed; boundary=b", "", "--b", "", "--bx", "--b--"}),
       {"text/plain|--bx"}},
      {"a boundary in the top header is a field",
       Crlf({"Content-Type: multipart/mixed; boundary=b", "--b", "", "--b", "", "x", "--b--"}),
       {"text/plain|x"}},
      {"a boundary line cuts a part's header short",
       Crlf({"Content-Type: multipart/mixed; boundary=b", "", "--b", "Content-Type: image/gif",
             "--b--"}),
       {"image/gif|"}},
      {"a multipart without a boundary is text",
       Crlf({"Content-Type: multipart/mixed", "", "--x", "body"}),
       {"text/plain|--x\r\nbody|open"}},
      {"a boundary that never closes runs to the end",
       Crlf({"Content-Type: multipart/mixed; boundary=b", "", "--b", "", "one", "--b",
             "Content-Type: image/gif", "", "GIF89a", "more"}),
       {"text/plain|one", "image/gif|GIF89a\r\nmore|open"}},
      {"a multipart that never starts a part has none",
       Crlf({"Content-Type: multipart/mixed; boundary=b", "", "no boundary at all"}), {}},
      {"nested alternative inside mixed",
       Crlf({"Content-Type: multipart/mixed; boundary=outer", "", "--outer",
             "Content-Type: multipart/alternative;", "\tboundary=\"inner\"", "", "--inner",
             "Content-Type: text/html", "", "<i>h</i>", "--inner", "", "p", "--inner--",
             "ignored", "--outer", "Content-Type: application/octet-stream", "", "abc",
             "--outer--"}),
       {"text/html|<i>h</i>", "text/plain|p", "application/octet-stream|abc"}},
      {"an outer boundary closes an unclosed inner part",
       Crlf({"Content-Type: multipart/mixed; boundary=o", "", "--o",
             "Content-Type: multipart/alternative; boundary=i", "", "--i", "", "text", "--o",
             "Content-Type: image/gif", "", "GIF", "--o--"}),
       {"text/plain|text", "image/gif|GIF"}},
      {"an outer closing boundary closes the inner multipart too",
       Crlf({"Content-Type: multipart/mixed; boundary=o", "", "--o",
             "Content-Type: multipart/alternative; boundary=i", "", "--i", "", "text", "--o--",
             "--i", "", "after the end"}),
       {"text/plain|text"}},
      {"an inner boundary that starts with the outer one",
       Crlf({"Content-Type: multipart/mixed; boundary=b", "", "--b",
             "Content-Type: multipart/alternative; boundary=bb", "", "--bb", "", "in", "--bb--",
             "--b", "", "out", "--b--"}),
       {"text/plain|in", "text/plain|out"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parts(c.message), c.parts) << c.name;
}

TEST(WalkMime, TopFieldsUnfoldedAndKeptAsWritten) {
  const std::string message = Crlf({"Subject: one", "\ttwo", " three", "garbage line",
                                    " folded garbage", "To: =?utf-8?Q?a?=", "", "X-Body: no"});
  const m::MimeStructure walk = m::WalkMime(message, 8);
  EXPECT_EQ(walk.topFields,
            (std::vector<std::string>{"Subject: one\ttwo three", "garbage line folded garbage",
                                      "To: =?utf-8?Q?a?="}));
  // A leading blank line with nothing to fold into is a field of its own.
  EXPECT_EQ(m::WalkMime(" x: y\r\n\r\n", 8).topFields, std::vector<std::string>{" x: y"});
  // A part's fields are not the top header's.
  const m::MimeStructure parts = m::WalkMime(
      Crlf({"Content-Type: multipart/mixed; boundary=b", "", "--b", "X-Part: p", "", "--b--"}),
      8);
  EXPECT_EQ(parts.topFields,
            std::vector<std::string>{"Content-Type: multipart/mixed; boundary=b"});
}

// `levels` multiparts, each the only part of the one around it, and text
// inside the last.
std::string Nested(int levels) {
  std::string message;
  for (int i = 0; i < levels; ++i)
    message += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\r\n\r\n--b" +
               std::to_string(i) + "\r\n";
  return message + "\r\ndeep text";
}

TEST(WalkMime, NestingIsWalkedToItsBoundAndNoFurther) {
  for (int depth : {0, 1, 2, 8}) {
    // Exactly as deep as the bound: the text is reached.
    EXPECT_EQ(Parts(Nested(depth), depth), std::vector<std::string>{"text/plain|deep text|open"})
        << depth;
    // One deeper: the deepest multipart is a leaf, its boundary unwalked.
    const m::MimeStructure walk = m::WalkMime(Nested(depth + 1), depth);
    ASSERT_EQ(walk.parts.size(), 1u) << depth;
    EXPECT_EQ(walk.parts[0].entity.type, "multipart/mixed");
    EXPECT_EQ(walk.parts[0].entity.boundary, "b" + std::to_string(depth));
    EXPECT_TRUE(walk.parts[0].open);
  }
  // Far deeper than any stack would hold: still one part below the bound.
  EXPECT_EQ(m::WalkMime(Nested(200000), 8).parts.size(), 1u);
}

// Many boundary lines and many parts: every one counted, each ended by the
// next.
TEST(WalkMime, ManyPartsEachEndedByTheNext) {
  std::string message = "Content-Type: multipart/mixed; boundary=b\r\n\r\n";
  const int count = 20000;
  for (int i = 0; i < count; ++i) message += "--b\r\n\r\n" + std::to_string(i) + "\r\n";
  const m::MimeStructure walk = m::WalkMime(message, 8);
  ASSERT_EQ(walk.parts.size(), static_cast<std::size_t>(count));
  for (int i : {0, 1, count - 2}) {
    const m::MimePart& part = walk.parts[static_cast<std::size_t>(i)];
    EXPECT_EQ(message.substr(part.begin, part.end - part.begin), std::to_string(i));
    EXPECT_FALSE(part.open);
  }
  EXPECT_TRUE(walk.parts.back().open);
}

}  // namespace
