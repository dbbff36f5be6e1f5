// A story shows hostile bytes as one line of valid UTF-8 that reads back as
// those bytes, in its text and in its JSON.
#include "batch/job_story.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "json_tree.h"
#include "record_readers.h"

namespace {

namespace b = sorvane::batch;
using namespace std::string_literals;

// No C0 control, DEL or C1 control in the bytes: the escaped text is one line
// that no terminal acts on.
bool HoldsNoControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (c1) return false;
  }
  return true;
}

TEST(StoryEscape, Table) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain text", "plain text"},
      {"a\x01" "b", "a\\x01b"},
      {"\0"s, "\\x00"},
      {"\x7F", "\\x7F"},
      {"\t\r\n", "\\x09\\x0D\\x0A"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},                    // UTF-8 stays
      {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},
      {"\xE9t\xE9", "\\xE9t\\xE9"},                      // Windows-1252
      {"\xFF", "\\xFF"},
      {"ab\xC3", "ab\\xC3"},                             // a cut sequence
      {"\xC0\xAF", "\\xC0\\xAF"},                        // overlong '/'
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},               // a surrogate
      {"\xC2\x85\xC2\x9B", "\\xC2\\x85\\xC2\\x9B"},      // C1: NEL, CSI
      {"\xC2\xA0", "\xC2\xA0"},                          // NBSP is no control
      {"P:\\Mercury\\Queue", "P:\\Mercury\\Queue"},      // paths read as paths
      {"\\x41", "\\x5Cx41"},                             // but never as an escape
      {"\\\\x", "\\\\x5Cx"},
      {"end\\", "end\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string shown = b::StoryEscape(c.bytes);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(b::UnescapeStory(shown), c.bytes);
  }
}

// Strings of the bytes that could confuse the escape, in every order a
// small generator reaches: each reads back, and each is shown as valid
// UTF-8 without a control character.
TEST(StoryEscape, AnyBytesReadBack) {
  const std::string alphabet = "\\xX4fA\0\x01\xC2\x85\xA9\xFF\xE9\n"s;
  std::uint32_t state = 12345;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int length = round % 13;
    for (int k = 0; k < length; ++k) {
      state = state * 1664525u + 1013904223u;
      bytes.push_back(alphabet[(state >> 16) % alphabet.size()]);
    }
    const std::string shown = b::StoryEscape(bytes);
    ASSERT_EQ(b::UnescapeStory(shown), bytes) << shown;
    ASSERT_TRUE(support::IsStrictUtf8(shown)) << shown;
    ASSERT_TRUE(HoldsNoControl(shown)) << shown;
  }
  for (int byte = 0; byte < 256; ++byte) {
    const std::string bytes(1, static_cast<char>(byte));
    EXPECT_EQ(b::UnescapeStory(b::StoryEscape(bytes)), bytes) << byte;
  }
}

// A story as ReadJobStory would give it, with hostile bytes in every text
// that comes from a file.
b::JobStory HostileStory() {
  b::JobStory story;
  story.dataPath = "P:\\Mercury\\Queue\\MO\xE9" "1.QDF";
  story.name = "MO\xE9" "1.QDF";
  story.preview = "Subject: \"caf\xC3\xA9\"\tx\n\nBody\n";
  story.messageId = "id@example.com";
  story.control.path = "P:\\Mercury\\Queue\\MO\xE9" "1.QCF";
  story.control.state = b::StoryFile::State::kRead;
  story.control.size = 70000;
  b::StoryLine first;
  first.number = 1;
  first.text = b::StoryEscape("line\x01\0one\\x"s);
  first.re = 12;
  b::StoryLine second;
  second.number = 2;
  second.text = b::StoryEscape("DI: AB\xFF.QIF");
  second.qifName = b::StoryEscape("AB\xFF.QIF");
  second.cutBytes = 65000;
  second.cutAtLeast = true;
  story.control.lines = {first, second};
  story.control.moreLines = 3;
  b::StoryFile qif;
  qif.path = "AB\xFF.QIF";
  qif.state = b::StoryFile::State::kAbsent;
  story.qifFiles = {qif};
  story.logs.searched = true;
  story.logs.folders = {"P:\\Mercury\\Logs\\Mercury_C"};
  story.logs.needles = {"MO\xE9" "1", "id@example.com"};
  story.logs.hits = {{"P:\\Mercury\\Logs\\Mercury_C\\MC.LOG", 7, "sent MO\xE9" "1 \x1B[31m"}};
  story.logs.more = 2;
  story.logs.problems = {"P:\\Mercury\\Logs\\Mercury_E: No such file or directory"};
  return story;
}

TEST(StoryText, ShowsEveryPartEscapedAndLabelled) {
  const std::string text = b::StoryText(HostileStory());
  EXPECT_EQ(text,
            "== Job MO\\xE91.QDF (P:\\Mercury\\Queue\\MO\\xE91.QDF)\n"
            "Subject: \"caf\xC3\xA9\"\tx\n\nBody\n"
            "== Control file P:\\Mercury\\Queue\\MO\\xE91.QCF (70000 bytes)\n"
            "    1  line\\x01\\x00one\\x5Cx\n"
            "       ^ Sorvane reads re 12 (the number at position 20)\n"
            "    2  DI: AB\\xFF.QIF [... 65000+ bytes more]\n"
            "       ^ Sorvane reads the QIF name AB\\xFF.QIF\n"
            "[... 3 more lines]\n"
            "== QIF file AB\\xFF.QIF\n"
            "(not there)\n"
            "== Log lines naming MO\\xE91, id@example.com (newest first)\n"
            "P:\\Mercury\\Logs\\Mercury_C\\MC.LOG:7: sent MO\\xE91 \\x1B[31m\n"
            "[... 2 more]\n"
            "(P:\\Mercury\\Logs\\Mercury_E: No such file or directory)\n");
}

TEST(StoryText, SaysWhenNoLogWasSearchedOrNoLineNamesTheJob) {
  b::JobStory story;
  story.name = "A.QDF";
  EXPECT_NE(b::StoryText(story).find("== Log lines\n(no log search)\n"), std::string::npos);
  story.logs.searched = true;
  EXPECT_NE(b::StoryText(story).find("(no log line names the job)\n"), std::string::npos);
  story.logs.cancelled = true;
  story.cancelled = true;
  const std::string text = b::StoryText(story);
  EXPECT_EQ(text.find("(no log line names the job)"), std::string::npos);
  EXPECT_NE(text.find("(stopped: the story is incomplete)\n"), std::string::npos);
}

TEST(StoryJson, OneLineThatParsesAndReadsBackTheBytes) {
  const b::JobStory story = HostileStory();
  const std::string json = b::StoryJson(story);
  ASSERT_FALSE(json.empty());
  EXPECT_EQ(json.back(), '\n');
  EXPECT_EQ(json.find('\n'), json.size() - 1);
  const std::optional<support::JsonValue> parsed = support::ReadJson(json);
  ASSERT_TRUE(parsed) << json;
  const support::JsonValue& o = *parsed;
  EXPECT_EQ(b::UnescapeStory(o["file"].text), story.name);
  EXPECT_EQ(b::UnescapeStory(o["path"].text), story.dataPath);
  EXPECT_EQ(o["message"].text, story.preview);
  EXPECT_EQ(o["message_id"].text, "id@example.com");

  const support::JsonValue& control = o["control"];
  EXPECT_EQ(control["state"].text, "read");
  EXPECT_EQ(control["size"].Integer(), 70000);
  EXPECT_EQ(control["more_lines"].Integer(), 3);
  const std::vector<support::JsonValue>& lines = control["lines"].items;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(b::UnescapeStory(lines[0]["text"].text), "line\x01\0one\\x"s);
  EXPECT_EQ(lines[0]["re"].Integer(), 12);
  EXPECT_EQ(lines[0].Find("qif_name"), nullptr);
  EXPECT_EQ(b::UnescapeStory(lines[1]["qif_name"].text), "AB\xFF.QIF");
  EXPECT_EQ(lines[1]["cut_bytes"].Integer(), 65000);
  EXPECT_TRUE(lines[1]["cut_at_least"].flag);
  EXPECT_EQ(lines[1].Find("re"), nullptr);

  ASSERT_EQ(o["qif_files"].items.size(), 1u);
  EXPECT_EQ(o["qif_files"].items[0]["state"].text, "absent");

  const support::JsonValue& logs = o["logs"];
  EXPECT_TRUE(logs["searched"].flag);
  ASSERT_EQ(logs["hits"].items.size(), 1u);
  const support::JsonValue& hit = logs["hits"].items[0];
  EXPECT_EQ(b::UnescapeStory(hit["text"].text), story.logs.hits[0].text);
  EXPECT_EQ(hit["line"].Integer(), 7);
  EXPECT_EQ(logs["more"].Integer(), 2);
  ASSERT_EQ(logs["needles"].items.size(), 2u);
  EXPECT_EQ(b::UnescapeStory(logs["needles"].items[0].text), "MO\xE9" "1");
  EXPECT_FALSE(o["cancelled"].flag);
}

// The reader the JSON test leans on must refuse what JSON does not allow.
TEST(JsonTree, RefusesWhatJsonDoesNotAllow) {
  const struct {
    std::string text;
    bool ok;
  } cases[] = {
      {R"({"a":[1,{"b":"c\u00e9"}],"d":true,"e":null})", true},
      {R"({"a":"\ud83d\ude00"})", true},
      {R"({"a":1,})", false},
      {R"({"a":01})", false},
      {R"({"a":"x)", false},
      {"{\"a\":\"\x01\"}", false},
      {R"({"a":"\q"})", false},
      {R"({"a":"\udc00"})", false},
      {R"({"a":1} x)", false},
      {"{\"a\":\"\xFF\"}", false},
      {std::string(40, '[') + std::string(40, ']'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(support::ReadJson(c.text).has_value(), c.ok) << c.text;
  const auto v = support::ReadJson(R"({"a":[1,{"b":"c\u00e9"}],"d":true})");
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)["a"].items[1]["b"].text, "c\xC3\xA9");
  EXPECT_TRUE((*v)["d"].flag);
}

}  // namespace
