// The find bar's query: each term against a few jobs that hold encoded
// words, Windows-1252 bytes, Unicode letters and a job of unknown time; the
// complements; quotes; errors with their columns; long and broken text.
#include "batch/find_query.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace b = sorvane::batch;
namespace q = sorvane::queue;

constexpr std::int64_t kNow = 1'700'000'000;

struct Job {
  std::string file;
  q::QueueJobInfo info;
  std::optional<std::int64_t> queued;
};

std::vector<Job> Jobs() {
  std::vector<Job> jobs(4);
  Job& a = jobs[0];
  a.file = "A.QDF";
  a.info.QifName = "QA000001.QIF";
  a.info.From = "Jane Doe <jane@example.org>";
  a.info.To = "ops@corp.example";
  a.info.Subject = "=?utf-8?B?w5xiZXJzaWNodA==?= weekly";  // "Übersicht weekly"
  a.info.ReturnPath = "<jane@example.org>";
  a.info.Size = 1000;
  a.queued = kNow - 7200;  // exactly 2h
  Job& bj = jobs[1];
  bj.file = "B.QDF";
  bj.info.From = "=?iso-8859-1?Q?Ren=E9?= <rene@spam.test>";  // "René"
  bj.info.To = "x@y.test \xff";                             // Windows-1252 "ÿ"
  bj.info.Subject = "R\xe9sum\xe9 offer [50%]";              // Windows-1252
  bj.info.ReturnPath = "<>";
  bj.info.Size = 70000;
  bj.queued = kNow - 10 * 86400;
  Job& c = jobs[2];  // unreadable: its name only, no size, no time
  c.file = "C.QDF";
  Job& d = jobs[3];
  d.file = "D.QDF";
  d.info.QifName = "QD.QIF";
  d.info.From = "bob@example.org";
  d.info.To = "\xce\xa3\xce\x9f\xce\xa6\xce\x99\xce\x91 <sofia@example.gr>";  // ΣΟΦΙΑ
  d.info.Subject = "say \"hi\" at 10:30 Re: hello";
  d.info.ReturnPath = "<bob@example.org>";
  d.info.Size = 65536;
  d.queued = kNow - 30;
  return jobs;
}

// The first letters of the jobs `query` keeps, in order.
std::string Kept(const b::FindQuery& query) {
  std::string kept;
  for (const Job& job : Jobs())
    if (query.Matches({job.file, job.info, job.queued}, kNow)) kept += job.file[0];
  return kept;
}

struct KeepCase {
  std::string query;
  std::string kept;
};

std::ostream& operator<<(std::ostream& os, const KeepCase& c) { return os << "[" << c.query << "]"; }

class Keeps : public testing::TestWithParam<KeepCase> {};

TEST_P(Keeps, TheJobsThatMeetEveryTerm) {
  const b::FindParse parse = b::ParseFindQuery(GetParam().query);
  ASSERT_TRUE(parse.query.has_value()) << parse.error;
  EXPECT_EQ(parse.error, "");
  EXPECT_EQ(Kept(*parse.query), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Terms, Keeps,
    testing::Values(
        // Empty texts keep all.
        KeepCase{"", "ABCD"}, KeepCase{" \t ", "ABCD"},
        // Fields: RE2 on the decoded text, letter case ignored.
        KeepCase{"from:jane", "A"}, KeepCase{"FROM:JANE", "A"}, KeepCase{"From:^bob@", "D"},
        KeepCase{"from:ren\xc3\xa9", "B"},                 // encoded Q, ISO-8859-1
        KeepCase{"subject:\xc3\xbc" "bersicht", "A"},      // "übersicht", encoded B
        KeepCase{"subject:r.sum.", "B"},                   // Windows-1252 bytes
        KeepCase{"to:\xcf\x83\xce\xbf\xcf\x86\xce\xaf\xce\xb1", ""},  // "σοφία": accent
        KeepCase{"to:\xcf\x83\xce\xbf\xcf\x86\xce\xb9\xce\xb1", "D"},  // "σοφια"
        KeepCase{"to:\xc3\xbf", "B"},                      // "ÿ" from the byte 0xFF
        KeepCase{"rp:^<>$", "B"}, KeepCase{"subject:.", "ABD"},
        KeepCase{"-subject:.", "C"}, KeepCase{"-from:example", "BC"},
        // Ages: strict, against now; the job of unknown time never.
        KeepCase{"older:1h", "AB"}, KeepCase{"older:2h", "B"}, KeepCase{"-older:2h", "AD"},
        KeepCase{"newer:2h", "D"}, KeepCase{"-newer:2h", "AB"}, KeepCase{"newer:1m", "D"},
        KeepCase{"-newer:0s", "ABD"}, KeepCase{"older:1h newer:3h", "A"}, KeepCase{"older:3h newer:11d", "B"},
        KeepCase{"older:1h newer:11d", "AB"},
        // Sizes: strict; -larger is "at most".
        KeepCase{"larger:64k", "B"}, KeepCase{"-larger:64k", "ACD"},
        KeepCase{"smaller:64k", "AC"}, KeepCase{"-smaller:64k", "BD"},
        KeepCase{"-smaller:0", "ABCD"}, KeepCase{"-larger:18446744073709551615", "ABCD"},
        KeepCase{"larger:1000", "BD"},
        // Words: literal text in any text column, decoded, case ignored.
        KeepCase{"jane", "A"}, KeepCase{"\xc3\x9c" "BERSICHT", "A"},  // "ÜBERSICHT"
        KeepCase{"r\xc3\xa9sum\xc3\xa9", "B"}, KeepCase{"REN\xc3\x89", "B"},
        KeepCase{"qa000001", "A"}, KeepCase{"c.qdf", "C"}, KeepCase{"QD.QIF", "D"},
        KeepCase{"[50%]", "B"}, KeepCase{"r.sum", ""},  // "." is a dot, not any character
        KeepCase{"example", "AD"}, KeepCase{"-example", "BC"}, KeepCase{"jane weekly", "A"},
        KeepCase{"jane r\xc3\xa9sum\xc3\xa9", ""}, KeepCase{"10:30", "D"},
        KeepCase{"\xc3\xbf", "B"},
        // Quotes.
        KeepCase{"\"Re: hello\"", "D"}, KeepCase{"\"re: HELLO\" -jane", "D"},
        KeepCase{"from:\"Jane Doe\"", "A"}, KeepCase{"from:\"Jane  Doe\"", ""},
        KeepCase{"subject:\"say \"\"hi\"\"\"", "D"}, KeepCase{"say\" \"\"\"hi", "D"},
        KeepCase{"-\"weekly\"", "BCD"},
        // Mixed.
        KeepCase{"example -older:1h larger:1k", "D"},
        KeepCase{"  from:example\tsubject:hello\n", "D"}));

// A word past ASCII goes to the matcher only where the text holds the
// word's longest ASCII run; the answer stays the matcher's, with Unicode's
// folds of k and s (KELVIN SIGN, LONG S) onto ASCII letters.
struct WordCase {
  std::string word;
  std::string subject;
  bool found;
};

std::ostream& operator<<(std::ostream& os, const WordCase& c) {
  return os << "[" << c.word << "] in [" << c.subject << "]";
}

class WordPastAscii : public testing::TestWithParam<WordCase> {};

TEST_P(WordPastAscii, IsFoundAsTheMatcherFindsIt) {
  const b::FindParse parse = b::ParseFindQuery("\"" + GetParam().word + "\"");
  ASSERT_TRUE(parse.query.has_value()) << parse.error;
  q::QueueJobInfo info;
  info.Subject = GetParam().subject;
  for (const bool decoded : {false, true}) {
    b::ListedJob job{"A.QDF", info, kNow};
    job.textsDecoded = decoded;
    EXPECT_EQ(parse.query->Matches(job, kNow), GetParam().found) << "decoded " << decoded;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, WordPastAscii,
    testing::Values(
        WordCase{"caf\xc3\xa9", "Caf\xc3\xa9 du matin", true},
        WordCase{"caf\xc3\xa9", "CAF\xc3\x89", true},
        WordCase{"caf\xc3\xa9", "cafe", false}, WordCase{"caf\xc3\xa9", "ca f\xc3\xa9", false},
        WordCase{"kaf\xc3\xa9", "\xe2\x84\xaa" "AF\xc3\x89", true},  // KELVIN SIGN
        WordCase{"\xe2\x84\xaa" "af\xc3\xa9", "kaf\xc3\xa9", true},
        WordCase{"\xc3\xa9t\xc3\xa9s", "\xc3\x89t\xc3\xa9\xc5\xbf", true},  // LONG S
        WordCase{"\xc3\xa9t\xc3\xa9s", "\xc3\xa9t\xc3\xa9", false},
        WordCase{"\xc3\xbc", "\xc3\x9c" "ber", true}, WordCase{"\xc3\xbc", "uber", false},
        WordCase{"a \xc3\xbc b", "A \xc3\x9c B", true}, WordCase{"a \xc3\xbc b", "a \xc3\xbc  b", false}));

struct ErrorCase {
  std::string query;
  std::string says;  // a part of the error
  int column;
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c) {
  return os << "[" << c.query.substr(0, 60) << "]";
}

class Refuses : public testing::TestWithParam<ErrorCase> {};

TEST_P(Refuses, SayingWhyAndWhere) {
  const b::FindParse parse = b::ParseFindQuery(GetParam().query);
  EXPECT_FALSE(parse.query.has_value());
  EXPECT_NE(parse.error.find(GetParam().says), std::string::npos) << parse.error;
  EXPECT_EQ(parse.column, GetParam().column) << parse.error;
  EXPECT_LT(parse.error.size(), 300u) << parse.error;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, Refuses,
    testing::Values(
        ErrorCase{"foo:bar", "unknown field `foo:`", 1},
        ErrorCase{"jane  Bar:x", "unknown field `Bar:`", 7},
        ErrorCase{"http://example.org", "unknown field `http:`", 1},
        ErrorCase{"older:3x", "older: bad duration \"3x\"", 1},
        ErrorCase{"x -newer:1.5h", "-newer: bad duration", 3},
        ErrorCase{"larger:1K", "larger: bad size \"1K\"", 1},
        ErrorCase{"smaller:-1", "bad size", 1},
        ErrorCase{"-older:", "-older: needs a value", 1},
        ErrorCase{"from:", "from: needs a value", 1},
        ErrorCase{"a from:(", "from: invalid pattern \"(\": missing )", 3},
        ErrorCase{"to:(?=x)", "lookahead", 1},
        ErrorCase{"subject:(a)\\1", "backreferences", 1},
        ErrorCase{"jane \"unclosed", "unclosed quote", 6},
        ErrorCase{"\xc3\xbc from:\"x", "unclosed quote", 8},  // "ü" is one column
        // A byte that starts no character is one column too.
        ErrorCase{"a\x80\"", "unclosed quote", 3},
        ErrorCase{"\xc3\xbc\x80\"", "unclosed quote", 3},
        ErrorCase{"subject:\"a\"\"", "unclosed quote", 9},
        ErrorCase{"-", "- needs a term", 1}, ErrorCase{"a - b", "- needs a term", 3},
        ErrorCase{"\"\"", "empty term", 1},
        ErrorCase{"ok \xff\xfe", "not UTF-8", 4},
        ErrorCase{"from:\xff", "\\xFF", 1},
        ErrorCase{"from:" + std::string(3000, '('), "invalid pattern", 1},
        ErrorCase{"subject:\\pL{1000}\\pL{1000}\\pL{1000}", "too large", 1}));

TEST(FindQuery, RefusesTextPastTheLimitAtOnce) {
  const std::string megabyte(1 << 20, 'a');
  const b::FindParse parse = b::ParseFindQuery(megabyte);
  EXPECT_FALSE(parse.query.has_value());
  EXPECT_NE(parse.error.find("longer than 4096"), std::string::npos) << parse.error;
  EXPECT_EQ(parse.column, 4097);
  // Text of the limit's length and no blank: one long word, accepted.
  const b::FindParse word = b::ParseFindQuery(std::string(b::kMaxFindText, 'z'));
  ASSERT_TRUE(word.query.has_value()) << word.error;
  EXPECT_EQ(Kept(*word.query), "");
}

TEST(FindQuery, ManyTermsAndBrokenBytesAreHandled) {
  std::string many;
  while (many.size() + 2 <= b::kMaxFindText) many += "e ";
  const b::FindParse parse = b::ParseFindQuery(many);
  ASSERT_TRUE(parse.query.has_value()) << parse.error;
  EXPECT_EQ(Kept(*parse.query), "ABD");

  // Every byte value, quoted so that blanks stay inside: refused or used,
  // never a crash.
  std::string bytes = "\"";
  for (int c = 1; c < 256; ++c)
    if (c != '"') bytes.push_back(static_cast<char>(c));
  bytes += "\"";
  const b::FindParse broken = b::ParseFindQuery(bytes);
  EXPECT_FALSE(broken.query.has_value());
  EXPECT_NE(broken.error.find("not UTF-8"), std::string::npos) << broken.error;
}

struct NarrowCase {
  std::string wider, narrower;
  bool narrows;
};

std::ostream& operator<<(std::ostream& os, const NarrowCase& c) {
  return os << "[" << c.wider << "] -> [" << c.narrower << "]";
}

class Narrows : public testing::TestWithParam<NarrowCase> {};

TEST_P(Narrows, OnlyWhenEveryJobKeptWasKeptBefore) {
  const b::FindParse wider = b::ParseFindQuery(GetParam().wider);
  const b::FindParse narrower = b::ParseFindQuery(GetParam().narrower);
  ASSERT_TRUE(wider.query && narrower.query);
  EXPECT_EQ(narrower.query->Narrows(*wider.query), GetParam().narrows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Narrows,
    testing::Values(NarrowCase{"", "jane", true}, NarrowCase{"jan", "jane", true},
                    NarrowCase{"an", "JANE", true}, NarrowCase{"jane", "jan", false},
                    NarrowCase{"jane", "jane older:1h", true},
                    NarrowCase{"-jan", "-jane", false}, NarrowCase{"from:a", "from:ab", false},
                    NarrowCase{"from:ab", "from:ab*", false},
                    NarrowCase{"jane x", "jane", false}, NarrowCase{"x jane", "jane x", false},
                    NarrowCase{"subject:x", "subject:x -y", true},
                    NarrowCase{"larger:1k", "larger:1k jane", true},
                    NarrowCase{"larger:1k", "larger:2k", false}));

TEST(FindQuery, SaysWhenTimeMatters) {
  EXPECT_TRUE(b::ParseFindQuery("older:1h").query->HasAgeTerm());
  EXPECT_TRUE(b::ParseFindQuery("jane -newer:2d").query->HasAgeTerm());
  EXPECT_FALSE(b::ParseFindQuery("jane larger:1k").query->HasAgeTerm());
  EXPECT_TRUE(b::ParseFindQuery("").query->Empty());
  EXPECT_FALSE(b::ParseFindQuery("-x").query->Empty());
}

}  // namespace
