// Plain-text patterns searched without the matcher: which patterns are
// plain text, and the same answer as the matcher gives for them, letter
// case ignored by Unicode's rules.
#include "batch/literal_search.h"

#include "batch/job_filter.h"

#include <re2/re2.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using sorvane::batch::AsciiLiteral;

TEST(AsciiLiteral, PlainTextPatternsOnly) {
  const struct {
    const char* pattern;
    std::optional<std::string> literal;
  } cases[] = {
      {"Invoice 42", "invoice 42"},
      {"user@host\\.example", "user@host.example"},
      {"\\(a\\)\\|\\[b\\]\\{c\\}\\*\\+\\?\\^\\$\\\\", "(a)|[b]{c}*+?^$\\"},
      {"a,b;c:d'e\"f!#%&-_=<>/~`", "a,b;c:d'e\"f!#%&-_=<>/~`"},
      {"a.b", std::nullopt},     {"^a", std::nullopt},      {"a$", std::nullopt},
      {"a|b", std::nullopt},     {"a*", std::nullopt},      {"x{2}", std::nullopt},
      {"[ab]", std::nullopt},    {"(a)", std::nullopt},     {"\\d", std::nullopt},
      {"\\pL", std::nullopt},    {"\\Qa\\E", std::nullopt}, {"a\\", std::nullopt},
      {"a\\ b", std::nullopt},   {"\xc3\xa9t\xc3\xa9", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<AsciiLiteral> literal = AsciiLiteral::Of(c.pattern);
    ASSERT_EQ(literal.has_value(), c.literal.has_value()) << c.pattern;
    if (literal) {
      EXPECT_EQ(literal->Text(), *c.literal) << c.pattern;
    }
  }
  EXPECT_EQ(AsciiLiteral::OfText("a.B*")->Text(), "a.b*");
  EXPECT_FALSE(AsciiLiteral::OfText("").has_value());
  EXPECT_FALSE(AsciiLiteral::OfText("\xc3\xa9").has_value());
}

bool MatcherFinds(const std::string& literal, const std::string& text) {
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingUTF8);
  options.set_case_sensitive(false);
  options.set_log_errors(false);
  const re2::RE2 regex(re2::RE2::QuoteMeta(literal), options);
  EXPECT_TRUE(regex.ok()) << literal;
  return re2::RE2::PartialMatch(text, regex);
}

constexpr char kKelvin[] = "\xE2\x84\xAA";  // folds with k and K
constexpr char kLongS[] = "\xC5\xBF";       // folds with s and S

TEST(AsciiLiteral, AnswersAsTheMatcherOnChosenTexts) {
  const struct {
    std::string literal, text;
    bool found;
  } cases[] = {
      {"abab", "abaabab", true},  // a border restarts the match
      {"aab", "aaab", true},
      {"abc", "ab", false},
      {"abc", "xxABCxx", true},
      {"kiss", std::string("MI") + kLongS + "s", false},
      {"kiss", std::string(kKelvin) + "I" + kLongS + "s", true},
      {"ks", std::string(kKelvin) + kLongS, true},  // 5 bytes for 2 letters
      {"k", "\xC3\xA9", false},
      {"e", "\xC3\xA9", false},  // é is no e
      {"a-b", "A-B", true},
      {"a\tb", "A\tB", true},
      {"x", "\xE2\x84", false},  // a cut sequence is no letter
  };
  for (const auto& c : cases) {
    const std::optional<AsciiLiteral> literal = AsciiLiteral::OfText(c.literal);
    ASSERT_TRUE(literal) << c.literal;
    EXPECT_EQ(literal->FoundIn(c.text), c.found) << c.literal << " in " << c.text;
    EXPECT_EQ(MatcherFinds(c.literal, c.text), c.found) << c.literal << " in " << c.text;
  }
}

// Short literals and texts over a few letters, among them the foreign ones
// that fold onto k and s: every pair answers as the matcher does.
TEST(AsciiLiteral, AnswersAsTheMatcherOnManyTexts) {
  const std::vector<std::string> letters = {"a", "A", "b", "k", "K", kKelvin, "s", "S", kLongS,
                                            "\xC3\xA9", "-"};
  const std::string literalLetters = "aAbkKsS-";
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string literal;
    const std::uint32_t length = 1 + next(4);
    for (std::uint32_t i = 0; i < length; ++i) literal += literalLetters[next(8)];
    std::string text;
    const std::uint32_t textLength = next(12);
    for (std::uint32_t i = 0; i < textLength; ++i)
      text += letters[next(static_cast<std::uint32_t>(letters.size()))];
    const std::optional<AsciiLiteral> compiled = AsciiLiteral::OfText(literal);
    ASSERT_TRUE(compiled);
    ASSERT_EQ(compiled->FoundIn(text), MatcherFinds(literal, text))
        << "\"" << literal << "\" in \"" << text << "\"";
  }
}

TEST(AsciiLiteral, LongLiteralFoundOnlyWhole) {
  std::string literal;
  for (int i = 0; literal.size() < 60000; ++i)
    literal += "u" + std::to_string(i) + "@d\\.example, ";
  const std::optional<AsciiLiteral> compiled = AsciiLiteral::Of(literal);
  ASSERT_TRUE(compiled);
  const std::string text = compiled->Text();
  const std::string almost = text.substr(0, text.size() - 1);
  EXPECT_FALSE(compiled->FoundIn(almost + almost));
  EXPECT_TRUE(compiled->FoundIn("x" + almost + text + "y"));
}

namespace selection {

namespace s = sorvane::batch;
namespace q = sorvane::queue;

// A literal longer than any program the matcher takes: the selection takes
// it, and finds it in the whole value of a long To, as text and among the
// addresses.
TEST(JobFilterLiteral, LongerThanTheMatcherTakesIsFound) {
  std::string list;
  for (int i = 0; list.size() < 200000; ++i) list += "u" + std::to_string(i) + "@h-x, ";
  const std::string pattern = list.substr(0, 130000);
  q::QueueJobInfo info;
  info.To = list.substr(0, 100);
  info.Unfolded.To = list;
  s::JobFilter filter;
  ASSERT_TRUE(filter.AddPattern(s::TextField::kTo, pattern).empty());
  EXPECT_TRUE(filter.Matches({"A.QDF", info, 0}, 0));
  info.Unfolded.To = list.substr(0, 129999);
  EXPECT_FALSE(filter.Matches({"A.QDF", info, 0}, 0));

  s::JobFilter address;
  ASSERT_EQ(address.AddPattern(s::TextField::kTo, "U77@H-X", s::MatchOn::kAddresses), "");
  info.Unfolded.To = list;
  EXPECT_TRUE(address.Matches({"A.QDF", info, 0}, 0));
}

}  // namespace selection

}  // namespace
