// Selection, the find query and the summary read a folded header's whole
// value, not the first line the grid shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/find_query.h"
#include "batch/job_filter.h"
#include "batch/queue_summary.h"

namespace {

namespace s = sorvane::batch;
namespace q = sorvane::queue;

// Serves both as every job's time and as "now", so each job is zero seconds old.
constexpr std::int64_t kNow = 1700000000;

// "To: a@one.example," continued by " b@two.example," and
// " c@three.example"; a Subject of two encoded words on two lines.
q::QueueJobInfo FoldedJob() {
  q::QueueJobInfo info;
  // Only the first line of the folded header, as the grid shows it; the cases below that pass only
  // on later lines show the code reads Unfolded.
  info.To = "a@one.example,";
  info.Unfolded.To = "a@one.example, b@two.example, c@three.example";
  // The first line ends inside the quoted display name, so it holds no address at all.
  info.From = "\"Doe,";
  info.Unfolded.From = "\"Doe, John\" <jd@sender.example>";
  info.Subject = "=?utf-8?Q?Caf=C3=A9?=";
  // Under RFC 2047 the tab between the two encoded words is dropped and the underscore in the
  // second becomes a space, giving the "café crème" the cases below search for.
  info.Unfolded.Subject = "=?utf-8?Q?Caf=C3=A9?=\t=?utf-8?Q?_cr=C3=A8me?=";
  // No Unfolded value is set for this header, so --return-path reads this single line.
  info.ReturnPath = "<bounce@x.example>";
  return info;
}

struct OptionCase {
  std::vector<const char*> args;
  bool keeps;
};

TEST(WholeHeaders, SelectionOptionsSeeEveryLine) {
  // Anchored patterns such as "^b@two\.example$" match one address of the list, not the whole
  // header; "two.example" and "c@three" appear only on continuation lines.
  const OptionCase cases[] = {
      {{"--to", "two.example"}, true},
      {{"--to", "c@three"}, true},
      {{"--to-address", "c@three"}, true},
      {{"--to-address", "^b@two\\.example$"}, true},
      {{"--to-address", "^a@one\\.example$"}, true},
      {{"--not-to", "two.example"}, false},
      {{"--not-to-address", "^c@three\\.example$"}, false},
      {{"--to", "nowhere"}, false},
      {{"--not-to", "nowhere"}, true},
      {{"--from-address", "^jd@sender\\.example$"}, true},
      {{"--from", "John"}, true},
      {{"--subject", "caf\xc3\xa9 cr\xc3\xa8me"}, true},
      {{"--return-path", "bounce@"}, true},
  };
  const q::QueueJobInfo info = FoldedJob();
  for (const OptionCase& c : cases) {
    const s::SelectionArgs parsed = s::ParseSelectionArgs(c.args);
    // A parse error would leave the filter in its default state, so the match checks below would
    // prove nothing.
    ASSERT_EQ(parsed.error, "") << c.args[0];
    EXPECT_EQ(parsed.filter.Matches({"A.QDF", info, kNow}, kNow), c.keeps)
        << c.args[0] << " " << c.args[1];
  }
}

struct FindCase {
  const char* query;
  bool keeps;
};

TEST(WholeHeaders, FindTermsSeeEveryLine) {
  // A leading "-" negates a term, and a bare term searches the headers, so "john" finds the
  // display name that sits only in the unfolded From.
  const FindCase cases[] = {
      {"to:two.example", true},    {"two.example", true},    {"-two.example", false},
      {"-to:c@three", false},      {"from:john", true},      {"john", true},
      {"\"caf\xc3\xa9 cr\xc3\xa8me\"", true}, {"subject:cr\xc3\xa8me", true},
      {"nowhere", false},
  };
  const q::QueueJobInfo info = FoldedJob();
  for (const FindCase& c : cases) {
    const s::FindParse parse = s::ParseFindQuery(c.query);
    ASSERT_TRUE(parse.query) << c.query << ": " << parse.error;
    EXPECT_EQ(parse.query->Matches({"A.QDF", info, kNow}, kNow), c.keeps) << c.query;
  }
}

// The summary counts a job once, under the first address of the whole
// value: one whose first address is cut by the fold counts under its
// domain, not under "(none)".
TEST(WholeHeaders, SummaryTakesTheFirstAddressOfTheWholeValue) {
  q::QueueJobInfo folded;
  folded.To = "\"Doe,";
  folded.Unfolded.To = "\"Doe, John\" <jd@two.example>, x@three.example";
  q::QueueJobInfo emptyFirstLine;
  // The first line is empty but the whole value has an address, so this job also counts under
  // two.example.
  emptyFirstLine.Unfolded.To = "k@two.example";
  q::QueueJobInfo plain;
  plain.To = "a@one.example";

  s::QueueSummary summary(s::SummaryBy::kRecipient, kNow);
  summary.Add({"A.QDF", folded, kNow});
  summary.Add({"B.QDF", emptyFirstLine, kNow});
  summary.Add({"C.QDF", plain, kNow});
  const std::vector<s::SummaryRow> rows = summary.Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].domain, s::kTotalRow);
  EXPECT_EQ(rows[0].total, 3);
  EXPECT_EQ(rows[1].domain, "two.example");
  EXPECT_EQ(rows[1].total, 2);
  EXPECT_EQ(rows[2].domain, "one.example");
  EXPECT_EQ(rows[2].total, 1);

  s::QueueSummary bySender(s::SummaryBy::kSender, kNow);
  bySender.Add({"A.QDF", FoldedJob(), kNow});
  const std::vector<s::SummaryRow> senders = bySender.Rows();
  // The total row plus sender.example, taken from the address inside the quoted From.
  ASSERT_EQ(senders.size(), 2u);
  EXPECT_EQ(senders[1].domain, "sender.example");
}

}  // namespace
