// The tests' own readers must refuse what the formats do not allow, or a
// writer's fault would read back as a pass.
#include "record_readers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using support::JsonMember;

TEST(RecordReaders, CsvTable) {
  using Records = std::vector<std::vector<std::string>>;
  const struct {
    std::string text;
    std::optional<Records> records;
  } cases[] = {
      {"a,b\r\n", Records{{"a", "b"}}},
      {"\"a,\"\"b\"\"\r\n\",\r\n", Records{{"a,\"b\"\r\n", ""}}},
      {"", Records{}},
      {"a,b\n", std::nullopt},          // LF alone ends no record
      {"a,b", std::nullopt},            // last record unended
      {"a\"b\r\n", std::nullopt},       // quote in an unquoted field
      {"\"ab\r\n", std::nullopt},       // quote never closed
      {"\"a\"b\r\n", std::nullopt},     // text after the closing quote
      {"a\rb\r\n", std::nullopt},       // bare CR
  };
  for (const auto& c : cases) EXPECT_EQ(support::ReadCsv(c.text), c.records) << c.text;
}

TEST(RecordReaders, SpreadsheetCsvNeedsTheByteOrderMark) {
  using Records = std::vector<std::vector<std::string>>;
  EXPECT_EQ(support::ReadSpreadsheetCsv("\xEF\xBB\xBF" "a,b\r\n"), (Records{{"a", "b"}}));
  EXPECT_EQ(support::ReadSpreadsheetCsv("\xEF\xBB\xBF"), Records{});
  EXPECT_EQ(support::ReadSpreadsheetCsv("a,b\r\n"), std::nullopt);
  EXPECT_EQ(support::ReadSpreadsheetCsv("\xEF\xBB" "a,b\r\n"), std::nullopt);
  EXPECT_EQ(support::ReadSpreadsheetCsv("\xEF\xBB\xBF" "a,b\n"), std::nullopt);
}

TEST(RecordReaders, JsonTable) {
  using Members = std::vector<JsonMember>;
  const struct {
    std::string text;
    std::optional<Members> members;
  } cases[] = {
      {R"({"a":"x\u00e9\"\\\n","n":-12})",
       Members{{"a", "x\xc3\xa9\"\\\n", false}, {"n", "-12", true}}},
      {R"({"e":"\ud83d\ude00"})", Members{{"e", "\xf0\x9f\x98\x80", false}}},
      {"{}", Members{}},
      {R"({"a":null,"b":"null"})", Members{{"a", "", false, true}, {"b", "null", false}}},
      {R"({"a":nul})", std::nullopt},            // not quite null
      {R"({"a":nullx})", std::nullopt},          // text after null
      {R"({"a":Null})", std::nullopt},           // null is lower case
      {"{\"a\":\"\n\"}", std::nullopt},          // raw control character
      {R"({"a":"\x41"})", std::nullopt},         // no such escape
      {R"({"a":"\ud83d"})", std::nullopt},       // lone high surrogate
      {R"({"a":"\ude00"})", std::nullopt},       // lone low surrogate
      {R"({"a":01})", std::nullopt},             // leading zero
      {R"({"a":1.5})", std::nullopt},            // fraction
      {R"({"a":"b"}x)", std::nullopt},           // text after the object
      {R"({"a":"b",})", std::nullopt},           // trailing comma
      {R"({"a":"b)", std::nullopt},              // string never closed
  };
  for (const auto& c : cases) EXPECT_EQ(support::ReadJsonObject(c.text), c.members) << c.text;
}

}  // namespace
