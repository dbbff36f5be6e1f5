// Which jobs a selection keeps: patterns searched in the fields' decoded
// text or their addresses, kept or turned around, ages against "now",
// sizes, all combined, and the options as the tools take them.
#include "batch/job_filter.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace s = sorvane::batch;
namespace q = sorvane::queue;

// Fixed "now" passed to every Matches call, so ages come from this constant and not the clock; a
// row queued at kNow - 3601 is 3601 seconds old.
constexpr std::int64_t kNow = 1700000000;

// Sample job whose fields hold a display name before an address, two recipients, a subject with
// raw non-UTF-8 bytes and brackets, and a return path with a plus sign; Size is left unset here.
q::QueueJobInfo Job() {
  q::QueueJobInfo info;
  info.From = "Bob <bob@SPAM.example.org>";
  info.To = "alice@mail.example.net, carol@other.example";
  // The pattern table searches this subject with a UTF-8 pattern, so a match requires the filter
  // to decode these raw bytes before matching.
  info.Subject = "R\xe9sum\xe9 [50% off]";  // Windows-1252
  info.ReturnPath = "<bounce+x@lists.example.com>";
  return info;
}

// One row of PatternTable: the field searched, the pattern added in the default text mode, and
// whether the sample job is kept; name only labels failures.
struct PatternCase {
  const char* name;
  s::TextField field;
  const char* pattern;
  bool keeps;
};

// In text mode a pattern is searched anywhere in the decoded field with case ignored, so "^bob"
// matches because the From text starts with its display name, while "^<bob" cannot match there.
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
  // Built once because no row changes the job.
  const q::QueueJobInfo info = Job();
  for (const auto& c : cases) {
    // A fresh filter per row, since added patterns all have to hold at once and would otherwise
    // pile up.
    s::JobFilter filter;
    // AddPattern returns an empty string on success and an error message otherwise; ASSERT ends
    // the test instead of matching with a filter that lacks the row's pattern.
    ASSERT_EQ(filter.AddPattern(c.field, c.pattern), "") << c.name;
    // A ListedJob is braced from a file name, the job fields and the queued time; with no age
    // limit set, the queued time has no effect here.
    EXPECT_EQ(filter.Matches({"A.QDF", info, kNow}, kNow), c.keeps) << c.name;
  }
}

// Each pattern fails to compile (unclosed group, unclosed class, a repeat with nothing before it,
// bounds in reverse order, a lone backslash), and the error must quote it while the filter stays
// empty.
TEST(JobFilter, PatternThatDoesNotCompileIsAnErrorNamingIt) {
  for (const char* bad : {"(spam", "[a-", "*x", "a{2,1}", "\\"}) {
    s::JobFilter filter;
    const std::string error = filter.AddPattern(s::TextField::kFrom, bad);
    EXPECT_NE(error.find(std::string("\"") + bad + "\""), std::string::npos) << error;
    EXPECT_TRUE(filter.Empty()) << bad;
  }
}

// What the matcher cannot do is refused with words a user can act on, the
// pattern shown (bytes that are not text as \xHH), the filter unchanged.
TEST(JobFilter, RefusedPatternsSayWhy) {
  // Each row lists substrings its error must contain; the lookbehind row checks only the word.
  // "\xdc" "bersicht" is split into two literals because a hex escape takes every following hex
  // digit and 'b' is one.
  const struct {
    const char* pattern;
    std::vector<std::string> mentions;
  } cases[] = {
      {"(?=spam)", {"\"(?=spam)\"", "lookahead"}},
      {"(?!spam)x", {"\"(?!spam)x\"", "lookahead"}},
      {"(?<=a)b", {"lookbehind"}},
      {"(a)\\1", {"\"(a)\\1\"", "backreferences are not supported"}},
      {"\xdc" "bersicht", {"\"\\xDCbersicht\"", "UTF-8"}},
      {"\xc3(", {"\"\\xC3(\"", "UTF-8"}},
      {"a\x1b[2J", {"\"a\\x1B[2J\""}},
      {"(x{100}){100}", {"\"(x{100}){100}\"", "repetition"}},
      // Compiles, but to a program whose automaton does not fit: matching
      // it on a 1 MB field took seconds.
      {"\\pL{300}x", {"\"\\pL{300}x\"", "too large"}},
  };
  // Empty() after a refused pattern shows that a failed AddPattern adds no condition.
  for (const auto& c : cases) {
    s::JobFilter filter;
    const std::string error = filter.AddPattern(s::TextField::kSubject, c.pattern);
    EXPECT_TRUE(filter.Empty()) << c.pattern;
    for (const std::string& m : c.mentions)
      EXPECT_NE(error.find(m), std::string::npos) << error << " lacks " << m;
  }
}

// A list of a few thousand addresses, as long as a command line allows,
// compiles and finds its last entry.
TEST(JobFilter, LongListOfAddressesCompiles) {
  // Builds 4000 anchored alternatives; the host number cycles as i % 97, so entry 3999 names
  // host22 because 3999 = 97 * 41 + 22.
  std::string list;
  for (int i = 0; i < 4000; ++i) {
    // The separator goes only between entries: an empty alternative would match every address, and
    // the false case below could not hold.
    if (i > 0) list += '|';
    list += "^user" + std::to_string(i) + "@host" + std::to_string(i % 97) + "\\.example$";
  }
  s::JobFilter filter;
  // In address mode each address is matched alone, so every alternative's ^ and $ anchor to one
  // whole address.
  ASSERT_EQ(filter.AddPattern(s::TextField::kTo, list, s::MatchOn::kAddresses), "");
  q::QueueJobInfo info;
  // The wanted address follows a display name and has upper-case letters, so it is found only if
  // the bare address is taken out and case is ignored.
  info.To = "x@y.example, User3999 <user3999@HOST22.example>";
  EXPECT_TRUE(filter.Matches({"A.QDF", info, kNow}, kNow));
  // The text contains the entry, but the trailing ".org" makes $ fail on the whole address, so the
  // job is not kept.
  info.To = "user3999@host22.example.org";
  EXPECT_FALSE(filter.Matches({"A.QDF", info, kNow}, kNow));
}

// Text that made a backtracking matcher recurse once per character (and
// crash) or take exponential time: a linear matcher gives the answer.
TEST(JobFilter, HostileSubjectsGetTheirAnswer) {
  // 1 << 20 is 1,048,576 bytes. The "a" strings end in '!', so "(a+)+$" can only fail, which is
  // the case where nested repeats explode for a backtracking matcher.
  const std::string x30k(30000, 'x');
  const std::string x1m(1 << 20, 'x');
  const std::string a28 = std::string(28, 'a') + "!";
  const std::string a1m = std::string(1 << 20, 'a') + "!";
  // Rows point at the strings built above, so each large string exists only once.
  const struct {
    const std::string* subject;
    const char* pattern;
    bool keeps;
  } cases[] = {
      {&x30k, ".*y", false},     {&x1m, ".*y", false},    {&x30k, "(x|z)+$", true},
      {&x1m, "(x|z)+$", true},   {&a28, "(a+)+$", false}, {&a1m, "(a+)+$", false},
      {&a1m, "(a+)+!$", true},   {&x1m, "^(x+x+)+$", true},
  };
  for (const auto& c : cases) {
    s::JobFilter filter;
    ASSERT_EQ(filter.AddPattern(s::TextField::kSubject, c.pattern), "") << c.pattern;
    q::QueueJobInfo info;
    info.Subject = *c.subject;
    // The message prints the subject's size and not the subject itself.
    EXPECT_EQ(filter.Matches({"A.QDF", info, kNow}, kNow), c.keeps)
        << c.pattern << " on " << c.subject->size() << " bytes";
  }
}

// Letter case ignored for every letter, not only ASCII; "." is one
// character however many bytes it takes; the text matched is the decoded
// one, bytes that are not UTF-8 read as Windows-1252.
TEST(JobFilter, UnicodeTextTable) {
  // Subjects are raw bytes and patterns are UTF-8. "^.{14}$" counts characters: the greeting row
  // has 14 characters, though the two two-byte letters make it 16 bytes, which is why "Gr..e"
  // matches and "Gr....e" does not.
  const struct {
    const char* subject;
    const char* pattern;
    bool keeps;
  } cases[] = {
      {"\xc3\x9c" "bersicht Q1", "\xc3\xbc" "bersicht", true},      // Übersicht ~ übersicht
      {"Bericht M\xc3\xa4rz", "M\xc3\x84RZ", true},                 // März ~ MÄRZ
      {"\xcf\x83\xce\xbf\xcf\x86\xce\xaf\xce\xb1",                    // σοφία
       "\xce\xa3\xce\x9f\xce\xa6\xce\x8a\xce\x91", true},             // ΣΟΦΊΑ
      {"\xcf\x83\xce\xbf\xcf\x86\xce\xb9\xce\xb1",                    // σοφια
       "\xce\xa3\xce\x9f\xce\xa6\xce\x99\xce\x91", true},             // ΣΟΦΙΑ
      {"\xce\x9a\xce\x9f\xce\xa3\xce\x9c\xce\x9f\xce\xa3",            // ΚΟΣΜΟΣ
       "\xce\xba\xce\xbf\xcf\x83\xce\xbc\xce\xbf\xcf\x82", true},     // κοσμος, final ς
      {"\xd0\x9f\xd0\xa0\xd0\x98\xd0\x92\xd0\x95\xd0\xa2",            // ПРИВЕТ
       "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", true},     // привет
      {"Gr\xc3\xbc\xc3\x9f" "e aus Wien", "Gr..e aus", true},           // Grüße
      {"Gr\xc3\xbc\xc3\x9f" "e aus Wien", "Gr....e aus", false},        // not bytes
      {"Gr\xc3\xbc\xc3\x9f" "e aus Wien", "^.{14}$", true},
      {"\xdc" "bersicht", "^\xc3\xbc" "bersicht$", true},                // Windows-1252 Ü
      {"Preis 5 \x80", "\xe2\x82\xac$", true},                         // 1252 euro sign
      {"\xdc" "bersicht", "^.bersicht$", true},
      {"Ubersicht", "\xc3\xbc" "bersicht", false},                       // no accent folding
      // Encoded words are matched as the text they stand for.
      {"=?utf-8?Q?=C3=9Cbersicht?=", "^\xc3\xbc" "bersicht$", true},
      {"=?iso-8859-1?Q?M=C4RZ?= 2024", "^m\xc3\xa4rz 2024$", true},
      {"=?utf-8?Q?=C3=9Cbersicht?=", "utf-8|=C3", false},
  };
  // Same loop as the other tables: a fresh filter, a single subject and the expected answer.
  for (const auto& c : cases) {
    s::JobFilter filter;
    ASSERT_EQ(filter.AddPattern(s::TextField::kSubject, c.pattern), "") << c.pattern;
    q::QueueJobInfo info;
    info.Subject = c.subject;
    EXPECT_EQ(filter.Matches({"A.QDF", info, kNow}, kNow), c.keeps) << c.pattern;
  }
}

// Address patterns see each address alone: never the display name or a
// comment, any one of several addresses, the rest of a job unseen.
TEST(JobFilter, AddressTable) {
  // value is placed in From or To. on selects text or address matching, with the same pattern
  // strings used both ways.
  const struct {
    const char* name;
    const char* value;
    s::MatchOn on;
    const char* pattern;
    bool keeps;
  } cases[] = {
      {"display name seen by text", "Bob <alice@x.example>", s::MatchOn::kText, "bob", true},
      {"display name unseen by address", "Bob <alice@x.example>", s::MatchOn::kAddresses, "bob",
       false},
      {"the address", "Bob <alice@x.example>", s::MatchOn::kAddresses, "^alice@x\\.example$",
       true},
      {"comment unseen", "alice@x.example (Bob)", s::MatchOn::kAddresses, "bob", false},
      {"bare address whole", "alice@x.example (Bob)", s::MatchOn::kAddresses,
       "^alice@x\\.example$", true},
      {"second address", "\"Bob, Jr\" <b@x.example>, carol@y.example", s::MatchOn::kAddresses,
       "^carol@", true},
      {"quoted name with a comma unseen", "\"Bob, Jr\" <b@x.example>, carol@y.example",
       s::MatchOn::kAddresses, "jr", false},
      {"group of none", "undisclosed-recipients:;", s::MatchOn::kAddresses, "", false},
      {"group name unseen", "team: a@x.example, b@x.example;", s::MatchOn::kAddresses, "team",
       false},
      {"group member", "team: a@x.example, b@x.example;", s::MatchOn::kAddresses, "^b@", true},
      {"case ignored", "B <Bob@X.Example>", s::MatchOn::kAddresses, "^bob@x\\.example$", true},
      {"Windows-1252 address", "J\xe9r\xf4me <j\xe9r\xf4me@x.example>", s::MatchOn::kAddresses,
       "^j\xc3\xa9r\xc3\xb4me@", true},
      {"encoded name is not split", "=?utf-8?Q?Smith=2C_Bob?= <a@x.example>",
       s::MatchOn::kAddresses, "^a@x\\.example$", true},
  };
  for (const auto& c : cases) {
    // Each row runs on both From and To, so the two address fields must be parsed alike.
    for (s::TextField field : {s::TextField::kFrom, s::TextField::kTo}) {
      s::JobFilter filter;
      ASSERT_EQ(filter.AddPattern(field, c.pattern, c.on), "") << c.name;
      q::QueueJobInfo info;
      (field == s::TextField::kFrom ? info.From : info.To) = c.value;
      // In the "group of none" row the empty pattern would match any text, but there is no address
      // to test, so the job is dropped and its complement keeps it.
      EXPECT_EQ(filter.Matches({"A.QDF", info, kNow}, kNow), c.keeps) << c.name;
      // Turned around, the pattern keeps exactly the other jobs.
      s::JobFilter complement;
      // Keep::kNotMatching turns the same pattern around; every row must give the opposite answer,
      // including rows with no addresses at all.
      ASSERT_EQ(complement.AddPattern(field, c.pattern, c.on, s::Keep::kNotMatching), "");
      EXPECT_EQ(complement.Matches({"A.QDF", info, kNow}, kNow), !c.keeps) << c.name;
    }
  }
}

// One filter over many jobs: nothing of one job's fields carries over to
// the next.
TEST(JobFilter, NothingCarriesOverBetweenJobs) {
  // Two conditions on one filter: any recipient address starting "b@", and a subject of exactly
  // "hi".
  s::JobFilter filter;
  ASSERT_EQ(filter.AddPattern(s::TextField::kTo, "^b@", s::MatchOn::kAddresses), "");
  ASSERT_EQ(filter.AddPattern(s::TextField::kSubject, "^hi$"), "");
  q::QueueJobInfo first;
  first.To = "a@x.example, b@y.example";
  first.Subject = "hi";
  q::QueueJobInfo second;
  second.To = "a@x.example";
  second.Subject = "hi";
  EXPECT_TRUE(filter.Matches({"A.QDF", first, kNow}, kNow));
  // The second job has only one address; a "b@" address left over from the first job would wrongly
  // keep it.
  EXPECT_FALSE(filter.Matches({"B.QDF", second, kNow}, kNow));
  // A copied filter must give the same answers for both jobs as the filter it was copied from.
  const s::JobFilter copy = filter;
  EXPECT_TRUE(copy.Matches({"A.QDF", first, kNow}, kNow));
  EXPECT_FALSE(copy.Matches({"B.QDF", second, kNow}, kNow));
}

// Ages are whole seconds before "now"; "older" and "newer" are strict, and
// a job from the future is 0 seconds old.
TEST(JobFilter, AgeTable) {
  // An unset optional means that limit is never set on the filter.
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
  const q::QueueJobInfo info = Job();
  for (const auto& c : cases) {
    s::JobFilter filter;
    if (c.olderThan) filter.SetOlderThan(*c.olderThan);
    if (c.newerThan) filter.SetNewerThan(*c.newerThan);
    // Age is kNow minus the queued time. 3601 > 3600 keeps the first row. A job queued 500 seconds
    // ahead counts as age 0, which is newer than 1 but not older than 0.
    EXPECT_EQ(filter.Matches({"A.QDF", info, c.queued}, kNow), c.keeps) << c.name;
  }
}

// A job whose data file time is unknown has no age: no age limit keeps
// it, while the other conditions still can.
TEST(JobFilter, UnknownTimeMeetsNoAgeLimit) {
  const q::QueueJobInfo info = Job();
  // std::nullopt as the queued time marks a job whose time is unknown.
  const s::ListedJob job{"A.QDF", info, std::nullopt};
  s::JobFilter older;
  // Older than 0 keeps any job with a known positive age, yet the unknown age still fails it.
  older.SetOlderThan(0);
  EXPECT_FALSE(older.Matches(job, kNow));
  s::JobFilter newer;
  // 100 * 366 * 86400 = 3,162,240,000 seconds, too large for a 32-bit int, hence the LL; even a
  // limit over a century does not keep the job.
  newer.SetNewerThan(100LL * 366 * 86400);
  EXPECT_FALSE(newer.Matches(job, kNow));
  s::JobFilter others;
  ASSERT_EQ(others.AddPattern(s::TextField::kFrom, "spam"), "");
  // Keeping the job here requires Size, which Job() never sets, to be below 1 byte, and the From
  // pattern to match.
  others.SetSmallerThan(1);
  EXPECT_TRUE(others.Matches(job, kNow));
}

// Sizes in bytes, strict both ways; the stricter of two limits holds.
TEST(JobFilter, SizeTable) {
  // Several values in larger or smaller mean several calls to the same setter.
  const struct {
    const char* name;
    std::uint64_t size;
    std::vector<std::uint64_t> larger, smaller;
    bool keeps;
  } cases[] = {
      {"larger by a byte", 1025, {1024}, {}, true},
      {"exactly the limit is not larger", 1024, {1024}, {}, false},
      {"smaller by a byte", 1023, {}, {1024}, true},
      {"exactly the limit is not smaller", 1024, {}, {1024}, false},
      {"between", 5000, {1024}, {10000}, true},
      {"larger limit of two holds", 3000, {1024, 4096}, {}, false},
      {"smaller limit of two holds", 3000, {}, {4096, 2048}, false},
      {"order of two does not matter", 3000, {4096, 1024}, {}, false},
      {"empty file larger than nothing", 0, {0}, {}, false},
      {"past 4 GiB", 5ULL << 30, {4ULL << 30}, {}, true},
  };
  // Mutable so each row can overwrite Size while the other fields stay as Job() made them.
  q::QueueJobInfo info = Job();
  for (const auto& c : cases) {
    s::JobFilter filter;
    // Repeated setters keep the stricter bound in any order: with 1024 and 4096 set, 3000 is not
    // larger than 4096, so it is dropped.
    for (std::uint64_t n : c.larger) filter.SetLargerThan(n);
    for (std::uint64_t n : c.smaller) filter.SetSmallerThan(n);
    // Any size limit, even 0, makes the filter non-empty.
    EXPECT_FALSE(filter.Empty()) << c.name;
    // 5ULL << 30 is 5,368,709,120 bytes, beyond 32 bits, so a cut-down size would break the last
    // row.
    info.Size = c.size;
    EXPECT_EQ(filter.Matches({"A.QDF", info, kNow}, kNow), c.keeps) << c.name;
  }
}

// A size is plain decimal digits with an optional single "k" (times 1024) or "M" (times 1048576),
// in exactly those cases. Leading zeros are accepted: "007k" = 7 * 1024 = 7168. 17592186044415M =
// (2^44 - 1) * 2^20 = 2^64 - 1048576 still fits; one more MiB overflows and is refused.
TEST(JobFilter, SizeParseTable) {
  const struct {
    const char* text;
    std::optional<std::uint64_t> bytes;
  } cases[] = {
      {"0", 0},
      {"500", 500},
      {"64k", 65536},
      {"10M", 10485760},
      {"007k", 7168},
      {"18446744073709551615", 18446744073709551615ULL},
      {"18446744073709551616", std::nullopt},
      {"17592186044416M", std::nullopt},  // 2^44 MiB = 2^64 bytes
      {"17592186044415M", 18446744073708503040ULL},
      {"", std::nullopt},
      {"k", std::nullopt},
      {"M", std::nullopt},
      {"10K", std::nullopt},
      {"10m", std::nullopt},
      {"10kB", std::nullopt},
      {"10G", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1.5M", std::nullopt},
      {" 1k", std::nullopt},
      {"1 k", std::nullopt},
      {"1kk", std::nullopt},
  };
  // nullopt means the text was refused.
  for (const auto& c : cases) EXPECT_EQ(s::ParseSize(c.text), c.bytes) << c.text;
}

TEST(JobFilter, AllConditionsMustHold) {
  const q::QueueJobInfo info = Job();
  const s::ListedJob oldJob{"A.QDF", info, kNow - 7200};
  s::JobFilter filter;
  // A filter with no conditions keeps every job.
  EXPECT_TRUE(filter.Matches(oldJob, kNow));  // empty keeps all
  ASSERT_EQ(filter.AddPattern(s::TextField::kFrom, "spam"), "");
  ASSERT_EQ(filter.AddPattern(s::TextField::kTo, "alice"), "");
  filter.SetOlderThan(3600);
  EXPECT_TRUE(filter.Matches(oldJob, kNow));
  // The patterns match, but 60 seconds is not older than 3600, so one failed condition drops the
  // job.
  EXPECT_FALSE(filter.Matches({"A.QDF", info, kNow - 60}, kNow));
  // A second From pattern is a further condition and not an alternative: the sample From lacks
  // "ham", so the job is dropped.
  ASSERT_EQ(filter.AddPattern(s::TextField::kFrom, "ham"), "");
  EXPECT_FALSE(filter.Matches(oldJob, kNow));
}

// A duration is digits followed by exactly one lower-case s, m, h or d. 36500d = 3,153,600,000
// seconds is accepted while 40000d = 3,456,000,000 is refused, so the upper limit lies between
// them.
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

// Lets tests pass a braced list of literals straight to ParseSelectionArgs.
s::SelectionArgs Parse(std::vector<const char*> args) { return s::ParseSelectionArgs(args); }

TEST(SelectionArgs, TakesItsOptionsAndLeavesTheRest) {
  // Selection options are taken wherever they stand; other arguments keep their order, and
  // everything after "--" is passed on untouched, even an option the parser knows.
  const s::SelectionArgs parsed =
      Parse({"--format", "json", "--from", "spam", "P:\\Mercury\\Queue", "--older-than=1h",
             "--to=alice", "--", "--subject", "x"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.rest, (std::vector<std::string>{"--format", "json", "P:\\Mercury\\Queue",
                                                   "--", "--subject", "x"}));
  const q::QueueJobInfo info = Job();
  // Old enough at 7200 seconds and matching both patterns; 60 seconds fails the age limit and a
  // different To fails the pattern.
  EXPECT_TRUE(parsed.filter.Matches({"A.QDF", info, kNow - 7200}, kNow));
  EXPECT_FALSE(parsed.filter.Matches({"A.QDF", info, kNow - 60}, kNow));
  q::QueueJobInfo other = info;
  other.To = "dave@example.net";
  EXPECT_FALSE(parsed.filter.Matches({"A.QDF", other, kNow - 7200}, kNow));
}

TEST(SelectionArgs, ValueMayLookLikeAnOption) {
  // The argument after an option is its value even when it starts with "--".
  const s::SelectionArgs parsed = Parse({"--subject", "--urgent--"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.rest.empty());
  q::QueueJobInfo info;
  info.Subject = "re: --URGENT-- now";
  EXPECT_TRUE(parsed.filter.Matches({"A.QDF", info, kNow}, kNow));
}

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

// Every option, as "--opt VALUE" and "--opt=VALUE", sets the condition it
// names: a job that meets it is kept and one that does not is dropped.
TEST(SelectionArgs, EveryOptionInBothForms) {
  // in meets every plain condition below and out meets none: 2048 and 512 bytes around 1k = 1024,
  // 7200 and 60 seconds around 1h = 3600.
  q::QueueJobInfo in = Job();
  in.From = "Spammer <bob@bad.example>";
  in.To = "x@y.example, alice@mail.example.net";
  in.Subject = "Cheap offer";
  in.Size = 2048;
  q::QueueJobInfo out = in;
  out.From = "Bob <alice@good.example>";
  out.To = "x@y.example, carol@other.example";
  out.Subject = "Minutes";
  out.ReturnPath = "<>";
  out.Size = 512;
  const struct {
    const char* option;
    const char* value;
    bool outIsIn;  // the roles of the two jobs swap
  } cases[] = {
      {"--from", "spammer", false},
      {"--to", "alice@", false},
      {"--subject", "OFFER", false},
      {"--return-path", "bounce", false},
      {"--from-address", "^bob@", false},
      {"--to-address", "^alice@mail\\.", false},
      {"--not-from", "spammer", true},
      {"--not-to", "alice@", true},
      {"--not-subject", "OFFER", true},
      {"--not-return-path", "bounce", true},
      {"--not-from-address", "^bob@", true},
      {"--not-to-address", "^alice@mail\\.", true},
      {"--larger-than", "1k", false},
      {"--smaller-than", "1k", true},
      {"--older-than", "1h", false},
      {"--newer-than", "1h", true},
  };
  for (const auto& c : cases) {
    // The one-argument form, such as "--from=spammer".
    const std::string joined = std::string(c.option) + "=" + c.value;
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{c.option, c.value}, std::vector<const char*>{joined.c_str()}}) {
      const s::SelectionArgs parsed = s::ParseSelectionArgs(args);
      ASSERT_EQ(parsed.error, "") << args[0];
      EXPECT_TRUE(parsed.rest.empty()) << args[0];
      // in is kept unless the option is negated or sets an upper bound, and out is kept exactly in
      // those cases.
      EXPECT_EQ(parsed.filter.Matches({"A.QDF", in, kNow - 7200}, kNow), !c.outIsIn) << args[0];
      EXPECT_EQ(parsed.filter.Matches({"A.QDF", out, kNow - 60}, kNow), c.outIsIn) << args[0];
    }
  }
}

TEST(SelectionArgs, OnlyItsOwnOptionsAreTaken) {
  // Options must match exactly, with no prefixes or extra letters; "--subject=a=b" splits at the
  // first '=', so its value is "a=b". An unknown option's next argument also stays in rest.
  const s::SelectionArgs parsed = Parse(
      {"--names=x", "--from-addr", "a", "--not", "--subject=a=b", "--fromx=1", "--", "--to=y"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.rest, (std::vector<std::string>{"--names=x", "--from-addr", "a", "--not",
                                                   "--fromx=1", "--", "--to=y"}));
  q::QueueJobInfo info;
  // "a=b" is found inside "x=A=B" with case ignored; the subject "a" lacks it.
  info.Subject = "x=A=B";
  EXPECT_TRUE(parsed.filter.Matches({"A.QDF", info, kNow}, kNow));
  info.Subject = "a";
  EXPECT_FALSE(parsed.filter.Matches({"A.QDF", info, kNow}, kNow));
}

TEST(SelectionArgs, MoreUsageErrorsNameOptionAndValue) {
  const struct {
    std::vector<const char*> args;
    std::vector<std::string> mentions;
  } cases[] = {
      {{"--not-to-address"}, {"--not-to-address", "needs a value"}},
      {{"--larger-than", "10 k"}, {"--larger-than", "\"10 k\""}},
      {{"--smaller-than=1.5M"}, {"--smaller-than", "\"1.5M\""}},
      {{"--smaller-than="}, {"--smaller-than", "\"\""}},
      {{"--from-address", "(?!x)"}, {"--from-address", "\"(?!x)\"", "lookahead"}},
      {{"--not-subject=(a)\\1"}, {"--not-subject", "backreferences"}},
  };
  for (const auto& c : cases) {
    const s::SelectionArgs parsed = Parse(c.args);
    ASSERT_FALSE(parsed.error.empty()) << c.args[0];
    for (const std::string& m : c.mentions)
      EXPECT_NE(parsed.error.find(m), std::string::npos) << parsed.error << " lacks " << m;
  }
}

// The help names every option the parser takes and fits 80 columns.
TEST(SelectionArgs, UsageNamesEveryOptionWithin80Columns) {
  // Each option is searched with a trailing space, so "--from " is not satisfied by
  // "--from-address".
  const std::string usage = s::kSelectionUsage;
  for (const char* option :
       {"--from ", "--to ", "--subject ", "--return-path ", "--from-address ", "--to-address ",
        "--not-from ", "--not-to ", "--not-subject ", "--not-return-path ",
        "--not-from-address ", "--not-to-address ", "--older-than ", "--newer-than ",
        "--larger-than ", "--smaller-than "}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
    // Drops the trailing space to get the bare option name.
    const std::string name(option, std::char_traits<char>::length(option) - 1);
    // An option given last, with no value, must give exactly "<option> needs a value".
    EXPECT_EQ(Parse({name.c_str()}).error, name + " needs a value");
  }
  std::istringstream lines(usage);
  // size() counts bytes, so every line of the help must be at most 80 bytes long.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
