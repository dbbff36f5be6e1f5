// The queue's shape: jobs counted per domain and age bucket, the rows'
// order and limit, and the rows as a table and as records.
#include "batch/queue_summary.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "record_readers.h"
#include "scan/number_format.h"

namespace {

namespace s = sorvane::batch;
namespace q = sorvane::queue;

// With a fixed clock, each job's queued time is kNow minus its age, so the ages below come out
// exact.
constexpr std::int64_t kNow = 1700000000;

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
  // Bucket 0 holds ages under 300 s, negative ones included. Each later bucket starts at twice the
  // edge before it: 300, 600, 1200 and so on up to 76800. Bucket 9 holds 76800 s and beyond, so
  // 4800 lands in bucket 5.
  for (const auto& c : cases) EXPECT_EQ(s::AgeBucket(c.age), c.bucket) << c.age;
}

struct Job {
  const char* to;
  const char* from;
  std::optional<std::int64_t> age;  // seconds before kNow; negative: queued
                                    // in the future; nullopt: not known
  std::uint64_t size;
  const char* file;
};

// Only the first address of a To header gives the job's domain, so C counts under big.example and
// not small.example, and the domain rows add up to the 9 jobs. Domains fold case (Big, Sender).
// "postmaster" has no domain, and a sender of "<>" or "" gives "(none)".
const Job kJobs[] = {
    {"a@Big.example", "s@Sender.example", 0, 100, "A.QDF"},
    {"b@big.example", "s2@sender.example", 400, 200, "B.QDF"},
    {"Name <c@big.example>, d@small.example", "<>", 76800, 300, "C.QDF"},
    {"x@small.example", "t@other.example", 100, 1000, "D.QDF"},
    {"postmaster", "s@sender.example", -1000, 0, "E.QDF"},
    {"y@alpha.example", "u@other.example", 700, 5, "F.QDF"},
    {"z@small.example", "", 76799, 7, "G.QDF"},
    {"w@zeta.example", "q@sender.example", 5000, 11, "H.QDF"},
    {"v@big.example", "r@other.example", std::nullopt, 2000, "I.QDF"},
};

using Ages = std::array<std::int64_t, s::kAgeBucketCount>;

s::SummaryRow Row(std::string domain, std::int64_t total, Ages ages, std::int64_t unknown,
                  std::uint64_t bytes, std::optional<std::int64_t> oldest, std::string file) {
  // The trailing member is left empty, and ExpectRows never compares it.
  return {std::move(domain), total, ages, unknown, bytes, oldest, std::move(file), {}};
}

template <class Jobs>
std::vector<s::SummaryRow> Summarize(const Jobs& jobs, s::SummaryBy by, std::size_t top,
                                     bool partial = false) {
  s::QueueSummary summary(by, kNow);
  for (const Job& j : jobs) {
    q::QueueJobInfo info;
    info.To = j.to;
    info.From = j.from;
    info.Size = j.size;
    std::optional<std::int64_t> queued;
    // A nullopt age gives a nullopt queued time: the job of unknown age.
    if (j.age) queued = kNow - *j.age;
    summary.Add({j.file, info, queued});
  }
  return summary.Rows(top, partial);
}

std::vector<s::SummaryRow> Summarize(s::SummaryBy by, std::size_t top) {
  return Summarize(kJobs, by, top);
}

// Compares each field that Row sets, row by row, so the order of the rows is checked too.
void ExpectRows(const std::vector<s::SummaryRow>& got, const std::vector<s::SummaryRow>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(want[i].domain);
    EXPECT_EQ(got[i].domain, want[i].domain) << i;
    EXPECT_EQ(got[i].total, want[i].total);
    EXPECT_EQ(got[i].ages, want[i].ages);
    EXPECT_EQ(got[i].unknown, want[i].unknown);
    EXPECT_EQ(got[i].bytes, want[i].bytes);
    EXPECT_EQ(got[i].oldest, want[i].oldest);
    EXPECT_EQ(got[i].oldestFile, want[i].oldestFile);
  }
}

const Ages kAllAges = {3, 1, 1, 0, 0, 1, 0, 0, 1, 1};

// The job of unknown age (I) is in TOTAL and its domain's total and bytes,
// in no age bucket, and never the oldest.
TEST(QueueSummary, ByRecipientDomain) {
  // Domain rows follow TOTAL, most jobs first. big.example holds A, B, C and I, so its bytes are
  // 100+200+300+2000 = 2600. E was queued 1000 s in the future, yet its row shows an oldest age of
  // 0, not -1000.
  ExpectRows(Summarize(s::SummaryBy::kRecipient, s::kDefaultTop),
             {Row("TOTAL", 9, kAllAges, 1, 3623, 76800, "C.QDF"),
              Row("big.example", 4, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, 1, 2600, 76800, "C.QDF"),
              Row("small.example", 2, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 0, 1007, 76799, "G.QDF"),
              Row("(none)", 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, "E.QDF"),
              Row("alpha.example", 1, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 0, 5, 700, "F.QDF"),
              Row("zeta.example", 1, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, 0, 11, 5000, "H.QDF")});
}

TEST(QueueSummary, BySenderDomain) {
  // By sender, sender.example holds A, B, E and H (311 bytes) and other.example holds D, F and I
  // (3005). C's "<>" and G's empty From make the "(none)" row of 307 bytes.
  ExpectRows(Summarize(s::SummaryBy::kSender, s::kDefaultTop),
             {Row("TOTAL", 9, kAllAges, 1, 3623, 76800, "C.QDF"),
              Row("sender.example", 4, {2, 1, 0, 0, 0, 1, 0, 0, 0, 0}, 0, 311, 5000, "H.QDF"),
              Row("other.example", 3, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 1, 3005, 700, "F.QDF"),
              Row("(none)", 2, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, 0, 307, 76800, "C.QDF")});
}

// The limit drops domain rows only: TOTAL still counts every job, and
// "(other)" sums the domains left out, when there are any.
TEST(QueueSummary, TopLimitsTheDomainRowsAndOtherSumsTheRest) {
  // With a limit of 2, "(other)" sums "(none)", alpha and zeta, which are E, F and H: 0+5+11 = 16
  // bytes, ages in buckets 0, 2 and 5, and H as the oldest at 5000 s.
  ExpectRows(Summarize(s::SummaryBy::kRecipient, 2),
             {Row("TOTAL", 9, kAllAges, 1, 3623, 76800, "C.QDF"),
              Row("big.example", 4, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, 1, 2600, 76800, "C.QDF"),
              Row("small.example", 2, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 0, 1007, 76799, "G.QDF"),
              Row("(other)", 3, {1, 0, 1, 0, 0, 1, 0, 0, 0, 0}, 0, 16, 5000, "H.QDF")});
  // With a limit of 0, every domain goes into "(other)", which then equals TOTAL.
  ExpectRows(Summarize(s::SummaryBy::kRecipient, 0),
             {Row("TOTAL", 9, kAllAges, 1, 3623, 76800, "C.QDF"),
              Row("(other)", 9, kAllAges, 1, 3623, 76800, "C.QDF")});
  // As many domains as `top`, or fewer: no "(other)".
  EXPECT_EQ(Summarize(s::SummaryBy::kRecipient, 5).back().domain, "zeta.example");
  // TOTAL and the five domains make 6 rows, with no "(other)" row since no domain is left out.
  EXPECT_EQ(Summarize(s::SummaryBy::kRecipient, 1000).size(), 6u);
}

TEST(QueueSummary, EmptyQueueIsTheTotalRow) {
  const std::vector<s::SummaryRow> rows = s::QueueSummary(s::SummaryBy::kRecipient, kNow).Rows();
  // No jobs gives TOTAL only, with no oldest age and an empty file name. A limit of 0 adds no
  // "(other)" row, since no domain is left out.
  ExpectRows(rows, {Row("TOTAL", 0, {}, 0, 0, std::nullopt, "")});
  ExpectRows(s::QueueSummary(s::SummaryBy::kRecipient, kNow).Rows(0),
             {Row("TOTAL", 0, {}, 0, 0, std::nullopt, "")});
}

TEST(QueueSummary, PartialScanLabelsTheTotal) {
  // partial only relabels TOTAL: its count stays 9, and the limit of 1 still gives one domain row
  // and "(other)".
  const std::vector<s::SummaryRow> rows = Summarize(kJobs, s::SummaryBy::kRecipient, 1, true);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].domain, "TOTAL (partial)");
  EXPECT_EQ(rows[0].total, 9);
  EXPECT_EQ(rows[1].domain, "big.example");
  EXPECT_EQ(rows[2].domain, "(other)");
}

// Equally old jobs: the first file name is the oldest, whatever the order
// they came in; an age beyond any clock's is still the oldest, never a
// wrapped negative one.
TEST(QueueSummary, OldestJob) {
  const Job tie[] = {{"a@x.example", "", 50, 1, "B.QDF"}, {"b@x.example", "", 50, 1, "A.QDF"},
                     {"c@x.example", "", 50, 1, "C.QDF"}};
  ExpectRows(Summarize(tie, s::SummaryBy::kRecipient, 1),
             {Row("TOTAL", 3, {3}, 0, 3, 50, "A.QDF"), Row("x.example", 3, {3}, 0, 3, 50, "A.QDF")});

  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  s::QueueSummary summary(s::SummaryBy::kRecipient, kNow);
  q::QueueJobInfo info;
  info.To = "a@x.example";
  summary.Add({"FUTURE.QDF", info, kMax});
  summary.Add({"ANCIENT.QDF", info, kMin});
  summary.Add({"NOW.QDF", info, kNow});
  // FUTURE's age is negative and NOW's is 0, so both go to bucket 0. ANCIENT, queued at the lowest
  // int64, is older than an int64 can hold, yet it counts in bucket 9 with an oldest age of kMax.
  ExpectRows(summary.Rows(0), {Row("TOTAL", 3, {2, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 0, kMax, "ANCIENT.QDF"),
                               Row("(other)", 3, {2, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 0, kMax, "ANCIENT.QDF")});
}

// The domain comes from the header as stored: a display name that decodes
// to "Doe, John" must not split the address list. Then it reads as UTF-8,
// and stored forms of the same text share one row.
TEST(QueueSummary, DomainsFoundRawThenDecoded) {
  // The first header holds an encoded display name with an encoded comma. Split raw, it stays one
  // address and gives first.example, and the second address is not counted. B's lone byte is not
  // UTF-8 and is taken as Windows-1252, so B, C and D, with D's upper case folded, share one row:
  // 2+4+8 = 14 bytes, oldest D at 30 s.
  const Job jobs[] = {
      {"=?utf-8?Q?Doe=2C_John?= <j@first.example>, k@second.example", "", 10, 1, "A.QDF"},
      {"m@caf\xe9.example", "", 10, 2, "B.QDF"},
      {"n@caf\xc3\xa9.example", "", 20, 4, "C.QDF"},
      {"o@CAF\xc3\xa9.example", "", 30, 8, "D.QDF"},
  };
  ExpectRows(Summarize(jobs, s::SummaryBy::kRecipient, 5),
             {Row("TOTAL", 4, {4}, 0, 15, 30, "D.QDF"),
              Row("caf\xc3\xa9.example", 3, {3}, 0, 14, 30, "D.QDF"),
              Row("first.example", 1, {1}, 0, 1, 10, "A.QDF")});
}

TEST(CompactDuration, Table) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "0s"},          {17, "17s"},        {59, "59s"},
      {60, "1m"},         {119, "1m"},        {42 * 60 + 59, "42m"},
      {3599, "59m"},      {3600, "1h00m"},    {5 * 3600 + 12 * 60 + 59, "5h12m"},
      {86399, "23h59m"},  {86400, "1d00h"},   {3 * 86400 + 4 * 3600 + 3599, "3d04h"},
      {400 * 86400 + 23 * 3600, "400d23h"},
      {-5, "0s"},
      {std::numeric_limits<std::int64_t>::max(), "106751991167300d15h"},
      {std::numeric_limits<std::int64_t>::min(), "0s"},
  };
  // Under a minute it shows seconds, under an hour whole minutes, under a day hours and two-digit
  // minutes, and beyond that days and two-digit hours. Lower units are cut, not rounded: 119 s is
  // 1m and 18779 s is 5h12m. Negative input gives 0s.
  for (const auto& c : cases) EXPECT_EQ(sorvane::scan::FormatDuration(c.seconds), c.text) << c.seconds;
}

TEST(ReadableBytes, Table) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KiB"},
      {1535, "1.4 KiB"},
      {1536, "1.5 KiB"},
      {10 * 1024 - 1, "9.9 KiB"},
      {10 * 1024, "10 KiB"},
      {1024 * 1024 - 1, "1023 KiB"},
      {1024 * 1024, "1.0 MiB"},
      {12 * 1024 * 1024 + 1, "12 MiB"},
      {3ULL << 30, "3.0 GiB"},
      {5ULL << 40, "5.0 TiB"},
      {(1ULL << 60) - 1, "1023 PiB"},
      {1ULL << 60, "1.0 EiB"},
      {std::numeric_limits<std::uint64_t>::max(), "15 EiB"},
  };
  // Below 1024 it shows the exact byte count. Below 10 of a unit it shows one decimal, cut and not
  // rounded, so 1535 is 1.4 KiB and 10239 is 9.9 KiB. From 10 up it shows whole units, also cut,
  // so 1048575 is 1023 KiB and the uint64 maximum is 15 EiB.
  for (const auto& c : cases) EXPECT_EQ(sorvane::scan::FormatBytes(c.bytes), c.text) << c.bytes;
}

// The third row has no oldest age and no file, so the tests below cover how missing values are
// written.
const std::vector<s::SummaryRow> kTableRows = {
    Row("TOTAL (partial)", 8, {3, 1, 1, 0, 0, 1, 0, 0, 1, 1}, 2, 1536, 3 * 86400 + 4 * 3600, "OLD.QDF"),
    Row("big.example", 3, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 12 * 1024 * 1024, 42, "B\tC.QDF"),
    Row("d\xe9j\xe0.example", 1, {}, 1, 7, std::nullopt, ""),  // Windows-1252: twelve characters wide
};

TEST(QueueSummary, AlignedTable) {
  std::ostringstream out;
  s::WriteSummaryTable(kTableRows, out);
  // The domain column is 15 wide, the longest domain. Counts and sizes are right-aligned under
  // their headers. The third domain comes out as UTF-8 and is padded by its 12 characters, not its
  // bytes. A TAB in a file name prints as a blank, and a missing oldest age or file prints as "-".
  // 273600 s prints as 3d04h.
  EXPECT_EQ(out.str(),
            "domain          total 5m 10m 20m 40m 80m 160m 320m 640m 1280m 1280m+ unknown   "
            "bytes oldest oldest_file\n"
            "TOTAL (partial)     8  3   1   1   0   0    1    0    0     1      1       2 "
            "1.5 KiB  3d04h OLD.QDF\n"
            "big.example         3  1   1   0   0   0    0    0    0     0      1       0  "
            "12 MiB    42s B C.QDF\n"
            "d\xc3\xa9j\xc3\xa0.example        1  0   0   0   0   0    0    0    0     0      0       1 "
            "    7 B      - -\n");
}

TEST(QueueSummary, RecordsReadBack) {
  const std::vector<std::string> names = {
      "domain", "total", "5m",   "10m",   "20m",     "40m",   "80m",        "160m",
      "320m",   "640m",  "1280m", "1280m+", "unknown", "bytes", "oldest_age", "oldest_file"};
  const std::vector<std::vector<std::string>> values = {
      {"TOTAL (partial)", "8", "3", "1", "1", "0", "0", "1", "0", "0", "1", "1", "2", "1536",
       "273600", "OLD.QDF"},
      {"big.example", "3", "1", "1", "0", "0", "0", "0", "0", "0", "0", "1", "0", "12582912", "42",
       "B\tC.QDF"},
      {"d\xc3\xa9j\xc3\xa0.example", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1",
       "7", "", ""}};
  std::ostringstream csv;
  s::WriteSummaryRows(kTableRows, s::RowFormat::kCsv, csv);
  std::vector<std::vector<std::string>> expected = {names};
  expected.insert(expected.end(), values.begin(), values.end());
  // In records, oldest is "oldest_age" in whole seconds (3*86400+4*3600 = 273600), bytes is the
  // exact count (12 MiB is 12582912), and missing values are empty cells.
  EXPECT_EQ(support::ReadCsv(csv.str()), expected);

  std::ostringstream json;
  s::WriteSummaryRows(kTableRows, s::RowFormat::kJson, json);
  const std::vector<std::string> lines = support::Split(json.str(), '\n');
  // The output ends with an LF, so splitting leaves one empty piece after the rows.
  ASSERT_EQ(lines.size(), kTableRows.size() + 1);
  for (std::size_t r = 0; r < kTableRows.size(); ++r) {
    std::vector<support::JsonMember> members;
    for (std::size_t c = 0; c < names.size(); ++c) {
      // Every column except domain and oldest_file is a JSON number.
      const bool number = c > 0 && c + 1 < names.size();
      // Only oldest_age and oldest_file, columns 14 and 15, may be null, and an empty value there
      // is expected as null.
      const bool null = values[r][c].empty() && c >= 14;
      members.push_back({names[c], values[r][c], number && !null, null});
    }
    EXPECT_EQ(support::ReadJsonObject(lines[r]), members) << r;
  }
}

}  // namespace
