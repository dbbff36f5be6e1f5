// The find terms that name a group (domain:, from-domain:, subject-is:,
// server:) against jobs of tricky values, and the quoting the shape pane
// writes them with: every group's text, quoted and read back, finds
// exactly the jobs GroupOf puts in that group.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/find_query.h"
#include "batch/job_group.h"

namespace {

namespace b = sorvane::batch;
namespace q = sorvane::queue;

constexpr std::int64_t kNow = 1'700'000'000;

struct Job {
  std::string file;
  std::string server;
  q::QueueJobInfo info;
};

Job Make(std::string file, std::string server, std::string from, std::string to,
         std::string subject) {
  Job job{std::move(file), std::move(server), {}};
  job.info.From = std::move(from);
  job.info.To = std::move(to);
  job.info.Subject = std::move(subject);
  return job;
}

// One letter per job. Domains in capitals and encoded, an IDN-looking
// domain, jobs of no domain, several recipients, subjects with quotes,
// colons, a leading "-", runs of blanks, control bytes, an empty one and
// one of blanks only; servers in both cases and none.
std::vector<Job> Jobs() {
  return {
      Make("A", "mx1.example", "Jane <jane@Example.ORG>", "ops@corp.example", "Re: hi"),
      Make("B", "MX1.example", "bob@example.org", "x@CORP.Example, y@other.example",
           "say \"hi\" at 10:30"),
      Make("C", "mx2.example", "r@x.net", "y@other.example, z@corp.example", "-minus"),
      Make("D", "mx2.example", "nobody", "undisclosed-recipients:;", ""),
      Make("E", "", "e@x.NET", "a@xn--bcher-kva.example", "  Re:\t hi  "),
      Make("F", "", "=?utf-8?q?f?= <f@=?utf-8?q?Corp=2Eexample?=>",
           "q@b\xc3\xbc" "cher.example", "=?utf-8?q?Re=3A_hi?="),
      Make("G", "mx1.example", "g@", "u@", "tab\x01" "and\x7f" "del"),
      Make("H", "mx1.example", "h@x.net", "\"Doe, J\" <j@corp.example>", "   "),
      Make("I", "mx1.example", "i@x.net", "<i@corp.example>", "Re: \"hi\""),
      Make("J", "mx1.example", "j@x.net", "j@corp.example", "R\xe9sum\xe9"),  // Windows-1252
  };
}

std::string Kept(const std::string& text) {
  const b::FindParse parse = b::ParseFindQuery(text);
  if (!parse.query) return "error: " + parse.error;
  std::string kept;
  for (const Job& job : Jobs())
    if (parse.query->Matches({job.file, job.info, kNow, job.server}, kNow)) kept += job.file;
  return kept;
}

struct KeepCase {
  std::string query;
  std::string kept;
};

std::ostream& operator<<(std::ostream& os, const KeepCase& c) {
  return os << "[" << c.query << "]";
}

class GroupTerms : public testing::TestWithParam<KeepCase> {};

TEST_P(GroupTerms, KeepTheirGroup) { EXPECT_EQ(Kept(GetParam().query), GetParam().kept); }

INSTANTIATE_TEST_SUITE_P(
    Table, GroupTerms,
    testing::Values(
        // The first recipient's domain only, ASCII case ignored both ways.
        KeepCase{"domain:corp.example", "ABHIJ"}, KeepCase{"DOMAIN:Corp.EXAMPLE", "ABHIJ"},
        KeepCase{"domain:other.example", "C"}, KeepCase{"-domain:corp.example", "CDEFG"},
        KeepCase{"domain:corp", ""},  // whole text, not a part
        KeepCase{"domain:corp.exampl.", ""},  // literal, no pattern
        KeepCase{"domain:xn--bcher-kva.example", "E"},
        KeepCase{"domain:b\xc3\xbc" "cher.example", "F"},
        KeepCase{"domain:B\xc3\x9c" "CHER.example", ""},  // only ASCII folds
        // No domain: a quoted empty value.
        KeepCase{"domain:\"\"", "DG"}, KeepCase{"-domain:\"\"", "ABCEFHIJ"},
        // Sender domains, decoded after the address is found.
        KeepCase{"from-domain:example.org", "AB"}, KeepCase{"from-domain:x.net", "CEHIJ"},
        KeepCase{"from-domain:corp.example", "F"}, KeepCase{"from-domain:\"\"", "DG"},
        KeepCase{"-From-Domain:x.net", "ABDFG"},
        // Subjects: decoded, blanks folded, trimmed; case kept.
        KeepCase{"subject-is:\"Re: hi\"", "AEF"}, KeepCase{"subject-is:\"re: hi\"", ""},
        KeepCase{"subject-is:\"  Re:   hi \"", "AEF"}, KeepCase{"subject-is:Re:", ""},
        KeepCase{"subject-is:\"say \"\"hi\"\" at 10:30\"", "B"},
        KeepCase{"subject-is:-minus", "C"}, KeepCase{"-subject-is:-minus", "ABDEFGHIJ"},
        KeepCase{"subject-is:\"\"", "DH"}, KeepCase{"subject-is:\"tab and del\"", "G"},
        KeepCase{"subject-is:R\xc3\xa9sum\xc3\xa9", "J"},
        KeepCase{"subject-is:Re:\" \"\"hi\"\"\"", "I"},  // quotes mid-value
        // Servers, ASCII case ignored; "" those of no server.
        KeepCase{"server:mx1.example", "ABGHIJ"}, KeepCase{"server:MX2.EXAMPLE", "CD"},
        KeepCase{"server:\"\"", "EF"}, KeepCase{"-server:mx1.example", "CDEF"},
        KeepCase{"server:mx1.example domain:corp.example", "ABHIJ"},
        KeepCase{"server:mx1.example -domain:corp.example", "G"},
        // A hyphen joins letters into a name only: words stay words.
        KeepCase{"-minus", "ABDEFGHIJ"}, KeepCase{"10:30", "B"}));

struct ErrorCase {
  std::string query;
  std::string says;
};

class GroupTermErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(GroupTermErrors, AreRefused) {
  const b::FindParse parse = b::ParseFindQuery(GetParam().query);
  ASSERT_FALSE(parse.query.has_value());
  EXPECT_NE(parse.error.find(GetParam().says), std::string::npos) << parse.error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GroupTermErrors,
    testing::Values(ErrorCase{"domain:", "domain: needs a value"},
                    ErrorCase{"-subject-is:", "-subject-is: needs a value"},
                    ErrorCase{"from-domains:x", "unknown field `from-domains:`"},
                    ErrorCase{"subject-is:\"x", "unclosed quote"},
                    // An empty quoted value is one only for the group terms.
                    ErrorCase{"from:\"\"", "from: needs a value"}));

// Every group of the fixture by each key, and by server then key: its find
// text keeps exactly the jobs GroupOf puts in it, whatever the text holds.
TEST(GroupFindText, KeepsExactlyItsGroup) {
  for (b::GroupBy by :
       {b::GroupBy::kRecipientDomain, b::GroupBy::kSenderDomain, b::GroupBy::kSubject}) {
    std::map<std::string, std::string> groups;
    std::map<std::pair<std::string, std::string>, std::string> byServer;
    for (const Job& job : Jobs()) {
      groups[b::GroupOf(job.info, by)] += job.file;
      byServer[{b::ServerGroupOf(job.server), b::GroupOf(job.info, by)}] += job.file;
    }
    ASSERT_GE(groups.size(), 4u);
    for (const auto& [group, files] : groups)
      EXPECT_EQ(Kept(b::GroupFindText(by, group)), files) << b::GroupFindText(by, group);
    for (const auto& [key, files] : byServer) {
      const std::string text = b::GroupFindText(by, key.second, &key.first);
      EXPECT_EQ(Kept(text), files) << text;
    }
  }
}

// Values the grammar would read otherwise, quoted and read back as one
// term: the subject-is: term keeps the job whose subject is the value.
TEST(QuoteFindValue, ReadsBackAsTheValue) {
  for (const std::string value :
       {"", "plain", "Re: hi", "\"", "\"\"", "say \"hi\"", "-lead", "-", "a:b", "x\" y",
        "from:x", "\"unclosed", "end\"", "subject-is:\"q\"",
        "\xc3\x9c" "bersicht \xe2\x80\x94 ok"}) {
    const std::string quoted = b::QuoteFindValue(value);
    const b::FindParse parse = b::ParseFindQuery("subject-is:" + quoted);
    ASSERT_TRUE(parse.query.has_value()) << quoted << ": " << parse.error;
    q::QueueJobInfo info;
    info.Subject = value;
    EXPECT_TRUE(parse.query->Matches({"S.QDF", info, kNow}, kNow)) << quoted;
    info.Subject = value + "x";
    EXPECT_FALSE(parse.query->Matches({"S.QDF", info, kNow}, kNow)) << quoted;
  }
  EXPECT_EQ(b::QuoteFindValue("example.org"), "example.org");
  EXPECT_EQ(b::QuoteFindValue("Re: hi"), "\"Re: hi\"");
  EXPECT_EQ(b::QuoteFindValue("a\"b"), "\"a\"\"b\"");
}

TEST(FoldGroupText, FoldsRunsOfBlanksAndControlsAndTrims) {
  EXPECT_EQ(b::FoldGroupText(""), "");
  EXPECT_EQ(b::FoldGroupText(" \t\r\n "), "");
  EXPECT_EQ(b::FoldGroupText("\x01" "a\x7f\x02 b  c\t"), "a b c");
  EXPECT_EQ(b::FoldGroupText("\xc2\xa0x"), "\xc2\xa0x");  // no-break space is text
}

}  // namespace

namespace {

// The window's find reads decoded texts (form::StoredJob::Found) with the
// job as read beside them: a domain is taken from the addresses as read,
// where an encoded display name holding a comma splits nothing.
TEST(GroupTerms, TakeAddressesFromTheJobAsRead) {
  q::QueueJobInfo read;
  read.To = "=?utf-8?q?M=C3=BCller=2C_Hans?= <hans@x.example>";
  read.Subject = "=?utf-8?q?Re=3A_hi?=";
  q::QueueJobInfo decoded;
  decoded.To = "M\xc3\xbcller, Hans <hans@x.example>";
  decoded.Subject = "Re: hi";
  const b::ListedJob job{"A.QDF", decoded, kNow, "", &read};
  for (const char* text : {"domain:x.example", "subject-is:\"Re: hi\""}) {
    const b::FindParse parse = b::ParseFindQuery(text);
    ASSERT_TRUE(parse.query.has_value());
    EXPECT_TRUE(parse.query->Matches(job, kNow)) << text;
  }
  EXPECT_EQ(b::GroupOf(read, b::GroupBy::kRecipientDomain), "x.example");
}

}  // namespace
