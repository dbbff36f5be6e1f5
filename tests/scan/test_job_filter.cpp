// Which jobs a selection keeps: patterns searched in the fields, ages
// against "now", all combined, and the options as the tools take them.
#include "scan/job_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace s = sorvane::scan;
namespace q = sorvane::queue;

// The fixed "now" makes every age below an exact number of seconds.
constexpr std::int64_t kNow = 1700000000;

// Every pattern and option test uses this job. Its subject is in a single-byte code page, while
// the UTF-8 pattern "r\xc3\xa9sum\xc3\xa9" still finds it, so the subject is converted before it
// is searched.
q::QueueJobInfo Job() {
  q::QueueJobInfo info;
  info.From = "Bob <bob@SPAM.example.org>";
  info.To = "alice@mail.example.net, carol@other.example";
  info.Subject = "R\xe9sum\xe9 [50% off]";  // Windows-1252
  info.ReturnPath = "<bounce+x@lists.example.com>";
  return info;
}

struct PatternCase {
  const char* name;
  s::TextField field;
  const char* pattern;
  bool keeps;
};

// Patterns are regular expressions searched anywhere in the one chosen field, ignoring letter
// case. For example, "^<bob" fails because From begins with "Bob", while "spam.example.org" passes
// because "." matches any character.
TEST(JobFilter, PatternTable) {
  const PatternCase cases[] = {
      {"plain text anywhere, case ignored", s::TextField::kFrom, "spam.example", true},
      {"dot matches any character", s::TextField::kFrom, "spam.example.org", true},
      {"upper-case pattern", s::TextField::kFrom, "BOB@", true},
      {"not in the field", s::TextField::kFrom, "alice", false},
      {"anchored start", s::TextField::kFrom, "^bob", true},
      {"anchored start misses", s::TextField::kFrom, "^<bob", false},
      {"anchored end", s::TextField::kFrom, "org>$", true},
      {"second recipient", s::TextField::kTo, "carol@", true},
      {"alternation", s::TextField::kTo, "nobody|other\\.example", true},
      {"escaped dot needs a dot", s::TextField::kTo, "mail\\.example\\.org", false},
      {"subject in UTF-8", s::TextField::kSubject, "r\xc3\xa9sum\xc3\xa9", true},
      {"escaped brackets", s::TextField::kSubject, "\\[50% off\\]$", true},
      {"return path", s::TextField::kReturnPath, "bounce\\+x@", true},
      {"class", s::TextField::kReturnPath, "@[a-z]+\\.example\\.COM", true},
      {"field chosen, not another", s::TextField::kSubject, "bob", false},
  };
  const q::QueueJobInfo info = Job();
  for (const auto& c : cases) {
    s::JobFilter filter;
    // AddPattern returns "" on success and otherwise returns the error text.
    ASSERT_EQ(filter.AddPattern(c.field, c.pattern), "") << c.name;
    // Matches takes the listed job (file name, fields, queued seconds) and the current time.
    EXPECT_EQ(filter.Matches({"A.QDF", info, kNow}, kNow), c.keeps) << c.name;
  }
}

// The error quotes the pattern as it was given. A pattern that fails to compile adds no condition,
// so the filter stays Empty.
TEST(JobFilter, PatternThatDoesNotCompileIsAnErrorNamingIt) {
  for (const char* bad : {"(spam", "[a-", "*x", "a{2,1}", "\\"}) {
    s::JobFilter filter;
    const std::string error = filter.AddPattern(s::TextField::kFrom, bad);
    EXPECT_NE(error.find(std::string("\"") + bad + "\""), std::string::npos) << error;
    EXPECT_TRUE(filter.Empty()) << bad;
  }
}

// Ages are whole seconds before "now"; "older" and "newer" are strict, and
// a job from the future is 0 seconds old.
TEST(JobFilter, AgeTable) {
  const struct {
    const char* name;
    std::int64_t queued;
    std::optional<std::int64_t> olderThan, newerThan;
    bool keeps;
  } cases[] = {
      {"older by a second", kNow - 3601, 3600, std::nullopt, true},
      {"exactly the limit is not older", kNow - 3600, 3600, std::nullopt, false},
      {"newer by a second", kNow - 3599, std::nullopt, 3600, true},
      {"exactly the limit is not newer", kNow - 3600, std::nullopt, 3600, false},
      {"between both limits", kNow - 7200, 3600, 86400, true},
      {"past the upper limit", kNow - 90000, 3600, 86400, false},
      {"below the lower limit", kNow - 60, 3600, 86400, false},
      {"queued in the future is newest", kNow + 500, std::nullopt, 1, true},
      {"queued in the future is not old", kNow + 500, 0, std::nullopt, false},
  };
  // The age is now minus queued, floored at 0. Older-than needs age > limit and newer-than needs
  // age < limit. For example, kNow-3600 against 3600 gives an age of 3600, which is neither.
  // kNow+500 gives an age of 0, which is newer than 1 but not older than 0.
  const q::QueueJobInfo info = Job();
  for (const auto& c : cases) {
    s::JobFilter filter;
    if (c.olderThan) filter.SetOlderThan(*c.olderThan);
    if (c.newerThan) filter.SetNewerThan(*c.newerThan);
    EXPECT_EQ(filter.Matches({"A.QDF", info, c.queued}, kNow), c.keeps) << c.name;
  }
}

// Every condition must hold. A second From pattern, "ham", drops the job even though "spam"
// matches, so patterns on the same field combine with AND as well.
TEST(JobFilter, AllConditionsMustHold) {
  const q::QueueJobInfo info = Job();
  const s::ListedJob oldJob{"A.QDF", info, kNow - 7200};
  s::JobFilter filter;
  EXPECT_TRUE(filter.Matches(oldJob, kNow));  // empty keeps all
  ASSERT_EQ(filter.AddPattern(s::TextField::kFrom, "spam"), "");
  ASSERT_EQ(filter.AddPattern(s::TextField::kTo, "alice"), "");
  filter.SetOlderThan(3600);
  EXPECT_TRUE(filter.Matches(oldJob, kNow));
  EXPECT_FALSE(filter.Matches({"A.QDF", info, kNow - 60}, kNow));
  ASSERT_EQ(filter.AddPattern(s::TextField::kFrom, "ham"), "");
  EXPECT_FALSE(filter.Matches(oldJob, kNow));
}

// A duration is digits followed by exactly one lower-case unit: s, m, h or d. Leading zeros are
// allowed. Signs, spaces, fractions, a missing number or unit, and extra letters are refused.
// Values that overflow are refused, and "36500d" (3153600000 s) is accepted while "40000d" is not.
TEST(JobFilter, DurationTable) {
  const struct {
    const char* text;
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {"90s", 90},           {"15m", 900},       {"2h", 7200},
      {"7d", 604800},        {"0m", 0},          {"007h", 25200},
      {"36500d", 3153600000}, {"", std::nullopt}, {"m", std::nullopt},
      {"15", std::nullopt},  {"15M", std::nullopt}, {"15w", std::nullopt},
      {"-5m", std::nullopt}, {"+5m", std::nullopt}, {"1.5h", std::nullopt},
      {" 5m", std::nullopt}, {"5 m", std::nullopt}, {"5mm", std::nullopt},
      {"99999999999999999999s", std::nullopt}, {"40000d", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(s::ParseDuration(c.text), c.seconds) << c.text;
}

s::SelectionArgs Parse(std::vector<const char*> args) { return s::ParseSelectionArgs(args); }

// Selection options are taken both as "--opt value" and "--opt=value". Every other argument stays
// in rest, in its order. After "--" nothing more is taken, so "--subject x" there stays in rest
// with the "--".
TEST(SelectionArgs, TakesItsOptionsAndLeavesTheRest) {
  const s::SelectionArgs parsed =
      Parse({"--format", "json", "--from", "spam", "P:\\Mercury\\Queue", "--older-than=1h",
             "--to=alice", "--", "--subject", "x"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.rest, (std::vector<std::string>{"--format", "json", "P:\\Mercury\\Queue",
                                                   "--", "--subject", "x"}));
  const q::QueueJobInfo info = Job();
  EXPECT_TRUE(parsed.filter.Matches({"A.QDF", info, kNow - 7200}, kNow));
  EXPECT_FALSE(parsed.filter.Matches({"A.QDF", info, kNow - 60}, kNow));
  q::QueueJobInfo other = info;
  other.To = "dave@example.net";
  EXPECT_FALSE(parsed.filter.Matches({"A.QDF", other, kNow - 7200}, kNow));
}

// The word after an option is its value, even when it starts with "--". The match still ignores
// letter case ("--URGENT--").
TEST(SelectionArgs, ValueMayLookLikeAnOption) {
  const s::SelectionArgs parsed = Parse({"--subject", "--urgent--"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.rest.empty());
  q::QueueJobInfo info;
  info.Subject = "re: --URGENT-- now";
  EXPECT_TRUE(parsed.filter.Matches({"A.QDF", info, kNow}, kNow));
}

// A missing value names the option. A value that does not parse as a pattern or duration is also
// quoted, even when it is empty.
TEST(SelectionArgs, UsageErrorsNameOptionAndValue) {
  const struct {
    std::vector<const char*> args;
    std::vector<std::string> mentions;
  } cases[] = {
      {{"--from"}, {"--from"}},
      {{"--to", "a", "--return-path"}, {"--return-path"}},
      {{"--subject", "(unclosed"}, {"--subject", "\"(unclosed\""}},
      {{"--return-path=[x"}, {"--return-path", "\"[x\""}},
      {{"--older-than", "5 minutes"}, {"--older-than", "\"5 minutes\""}},
      {{"--newer-than=1.5h"}, {"--newer-than", "\"1.5h\""}},
      {{"--newer-than="}, {"--newer-than", "\"\""}},
  };
  for (const auto& c : cases) {
    const s::SelectionArgs parsed = Parse(c.args);
    ASSERT_FALSE(parsed.error.empty()) << c.args[0];
    for (const std::string& m : c.mentions)
      EXPECT_NE(parsed.error.find(m), std::string::npos) << parsed.error << " lacks " << m;
  }
}

}  // namespace
