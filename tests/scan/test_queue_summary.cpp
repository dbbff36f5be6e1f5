// The queue's shape: jobs counted per domain and age bucket, the rows'
// order and limit, and the rows as a table and as records.
#include "scan/queue_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "record_readers.h"

namespace {

namespace s = sorvane::scan;
namespace q = sorvane::queue;

// A fixed now: each job is queued at kNow minus its age, so the buckets never depend on the clock.
constexpr std::int64_t kNow = 1700000000;

// Bucket 0 holds ages under 300 seconds, negative ones included. Each later edge doubles: 300,
// 600, 1200 and so on up to 76800. Bucket 9 takes every age from 76800 on, ten buckets in all.
TEST(QueueSummary, AgeBucketEdges) {
  const struct {
    std::int64_t age;
    std::size_t bucket;
  } cases[] = {
      {-5, 0},     {0, 0},      {299, 0},    {300, 1},    {599, 1},    {600, 2},
      {1199, 2},   {1200, 3},   {2399, 3},   {2400, 4},   {4799, 4},   {4800, 5},
      {9599, 5},   {9600, 6},   {19199, 6},  {19200, 7},  {38399, 7},  {38400, 8},
      {76799, 8},  {76800, 9},  {86400 * 365, 9},
  };
  for (const auto& c : cases) EXPECT_EQ(s::AgeBucket(c.age), c.bucket) << c.age;
}

struct Job {
  const char* to;
  const char* from;
  std::int64_t age;  // seconds before kNow; negative: queued in the future
};

const Job kJobs[] = {
    {"a@Big.example", "s@Sender.example", 0},
    {"b@big.example", "s2@sender.example", 400},
    {"Name <c@big.example>, d@small.example", "<>", 76800},
    {"x@small.example", "t@other.example", 100},
    {"postmaster", "s@sender.example", -1000},
    {"y@alpha.example", "u@other.example", 700},
    {"z@small.example", "", 76799},
    {"w@zeta.example", "q@sender.example", 5000},
};

s::SummaryRow Row(std::string domain, std::int64_t total,
                  std::array<std::int64_t, s::kAgeBucketCount> ages) {
  return {std::move(domain), total, ages};
}

// Every job is added under the same file name "A.QDF", and the expected totals still count all
// eight.
std::vector<s::SummaryRow> Summarize(s::SummaryBy by, std::size_t top) {
  s::QueueSummary summary(by, kNow);
  for (const Job& j : kJobs) {
    q::QueueJobInfo info;
    info.To = j.to;
    info.From = j.from;
    summary.Add({"A.QDF", info, kNow - j.age});
  }
  return summary.Rows(top);
}

void ExpectRows(const std::vector<s::SummaryRow>& got, const std::vector<s::SummaryRow>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].domain, want[i].domain) << i;
    EXPECT_EQ(got[i].total, want[i].total) << want[i].domain;
    EXPECT_EQ(got[i].ages, want[i].ages) << want[i].domain;
  }
}

TEST(QueueSummary, ByRecipientDomain) {
  ExpectRows(Summarize(s::SummaryBy::kRecipient, s::kDefaultTop),
             {Row("TOTAL", 8, {3, 1, 1, 0, 0, 1, 0, 0, 1, 1}),
              Row("big.example", 3, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}),
              Row("small.example", 2, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0}),
              Row("(none)", 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              Row("alpha.example", 1, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}),
              Row("zeta.example", 1, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0})});
}

TEST(QueueSummary, BySenderDomain) {
  ExpectRows(Summarize(s::SummaryBy::kSender, s::kDefaultTop),
             {Row("TOTAL", 8, {3, 1, 1, 0, 0, 1, 0, 0, 1, 1}),
              Row("sender.example", 4, {2, 1, 0, 0, 0, 1, 0, 0, 0, 0}),
              Row("(none)", 2, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}),
              Row("other.example", 2, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0})});
}

// The limit drops domain rows only: TOTAL still counts every job.
TEST(QueueSummary, TopLimitsTheDomainRows) {
  const std::array<std::int64_t, s::kAgeBucketCount> all = {3, 1, 1, 0, 0, 1, 0, 0, 1, 1};
  // A top of 2 keeps big.example and small.example. A top of 0 leaves TOTAL alone. 1000 is more
  // than the five domains, giving TOTAL plus five rows.
  ExpectRows(Summarize(s::SummaryBy::kRecipient, 2),
             {Row("TOTAL", 8, all), Row("big.example", 3, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}),
              Row("small.example", 2, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0})});
  ExpectRows(Summarize(s::SummaryBy::kRecipient, 0), {Row("TOTAL", 8, all)});
  EXPECT_EQ(Summarize(s::SummaryBy::kRecipient, 1000).size(), 6u);
}

// With no jobs added, Rows still returns the TOTAL row, all its counts zero.
TEST(QueueSummary, EmptyQueueIsTheTotalRow) {
  const std::vector<s::SummaryRow> rows = s::QueueSummary(s::SummaryBy::kRecipient, kNow).Rows();
  ExpectRows(rows, {Row("TOTAL", 0, {})});
}

const std::vector<s::SummaryRow> kTableRows = {
    Row("TOTAL", 8, {3, 1, 1, 0, 0, 1, 0, 0, 1, 1}),
    Row("big.example", 3, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}),
    Row("d\xe9j\xe0.example", 1, {}),  // Windows-1252: twelve characters wide
};

// Columns are padded to their widest cell, with numbers right-aligned under their headings. The
// Windows-1252 domain counts as twelve characters for the padding but is written as UTF-8, so its
// line is longer in bytes.
TEST(QueueSummary, AlignedTable) {
  std::ostringstream out;
  s::WriteSummaryTable(kTableRows, out);
  EXPECT_EQ(out.str(),
            "domain       total 5m 10m 20m 40m 80m 160m 320m 640m 1280m 1280m+\n"
            "TOTAL            8  3   1   1   0   0    1    0    0     1      1\n"
            "big.example      3  1   1   0   0   0    0    0    0     0      1\n"
            "d\xc3\xa9j\xc3\xa0.example     1  0   0   0   0   0    0    0    0     0      0\n");
}

// The CSV reads back to the same cells, the domain again converted to UTF-8. The JSON output is
// one object per row, and splitting it on newlines yields one piece more than there are rows.
TEST(QueueSummary, RecordsReadBack) {
  std::ostringstream csv;
  s::WriteSummaryRows(kTableRows, s::RowFormat::kCsv, csv);
  const std::vector<std::vector<std::string>> expected = {
      {"domain", "total", "5m", "10m", "20m", "40m", "80m", "160m", "320m", "640m", "1280m",
       "1280m+"},
      {"TOTAL", "8", "3", "1", "1", "0", "0", "1", "0", "0", "1", "1"},
      {"big.example", "3", "1", "1", "0", "0", "0", "0", "0", "0", "0", "1"},
      {"d\xc3\xa9j\xc3\xa0.example", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}};
  EXPECT_EQ(support::ReadCsv(csv.str()), expected);

  std::ostringstream json;
  s::WriteSummaryRows(kTableRows, s::RowFormat::kJson, json);
  const std::vector<std::string> lines = support::Split(json.str(), '\n');
  ASSERT_EQ(lines.size(), kTableRows.size() + 1);
  for (std::size_t r = 0; r < kTableRows.size(); ++r) {
    std::vector<support::JsonMember> members;
    for (std::size_t c = 0; c < expected[0].size(); ++c)
      members.push_back({expected[0][c], expected[r + 1][c], c > 0});
    EXPECT_EQ(support::ReadJsonObject(lines[r]), members) << r;
  }
}

}  // namespace
