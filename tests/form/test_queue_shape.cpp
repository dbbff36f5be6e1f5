// The queue's shape: what the pane draws, where, and the find text of a
// cell.
#include "form/queue_shape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/find_query.h"
#include "form/queue_grid.h"
#include "form/job_store.h"
#include "grid/flex_grid_model.h"

namespace {

using sorvane::batch::AgeBucket;
using sorvane::batch::ListedJob;
using sorvane::batch::GroupBy;
using sorvane::batch::SummaryBy;
using sorvane::form::kShapeBuckets;
using sorvane::form::QueueShape;
using sorvane::form::ShapeColumn;
using sorvane::form::ShapeFindText;
using sorvane::form::ShapeHit;
using sorvane::form::ShapeLayout;
using sorvane::form::ShapeOfGrid;
using sorvane::form::ShapeOfJobs;
using sorvane::form::ShapeRowKind;
using sorvane::queue::QueueJobInfo;
using sorvane::scan::QueueCol;

// Tests that build a QueueShape from listed jobs or from a queue grid. They check the rows' order,
// kinds, labels and texts, then the shades and bars, then the find text of each cell, which is
// parsed back by the find query to prove it keeps the same jobs the row counts. They also check
// ShapeLayout's cell geometry and hit test. kNow is passed as the shape's now, so every age given
// to the helpers comes back exactly as written.
constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::int64_t kMinute = 60;

// One job for ShapeOf: the single `to` string fills To, From and Subject, so one value drives
// whichever GroupBy key a test picks; `server` left empty means the job is listed without a
// server.
struct JobAt {
  std::string to;  // also the From and the Subject
  std::optional<std::int64_t> age;  // seconds; nullopt: unknown
  std::uint64_t size = 100;
  std::string server = {};
};

// Each JobAt becomes a ListedJob named "J<n>.QDF", queued at kNow minus its age, so an age of 60
// gives kNow - 60. A missing age stays nullopt. The default top of 20 is larger than any group
// count here, so no job falls into the other row unless a test lowers it.
QueueShape ShapeOf(const std::vector<JobAt>& jobs, std::size_t top = 20,
                   GroupBy by = GroupBy::kRecipientDomain) {
  std::vector<QueueJobInfo> infos(jobs.size());
  std::vector<std::string> files(jobs.size());
  std::vector<ListedJob> listed;
  for (std::size_t n = 0; n < jobs.size(); ++n) {
    const JobAt& j = jobs[n];
    infos[n].To = infos[n].From = infos[n].Subject = j.to;
    infos[n].Size = j.size;
    files[n] = "J" + std::to_string(n) + ".QDF";
    std::optional<std::int64_t> queued;
    if (j.age) queued = kNow - *j.age;
    listed.push_back(ListedJob{files[n], infos[n], queued, j.server});
  }
  return ShapeOfJobs(listed, by, kNow, top);
}

// a.example: 3 jobs (2 in 5m, 1 in 20m); b.example: 1 job in 5m, 1 unknown;
// one job without a domain, 4 days old.
std::vector<JobAt> ThreeDomains() {
  // Ages 10 and 60 fall in bucket 0 (under 300s) and 15 minutes (900s) in bucket 2 (600s to
  // 1200s); "A.Example" counts under a.example. The last job has no '@', so it goes to the
  // no-domain row, with 2048 bytes and 345600 seconds of age.
  return {{"x@a.example", 10},           {"y@A.Example", 60},
          {"z@a.example", 15 * kMinute}, {"p@b.example", 0},
          {"q@b.example", std::nullopt}, {"nobody", 4 * 24 * 60 * kMinute, 2048}};
}

TEST(QueueShape, RowsCarryKindLabelAndTexts) {
  const QueueShape shape = ShapeOf(ThreeDomains());
  ASSERT_EQ(shape.rows.size(), 4u);
  EXPECT_EQ(shape.rows[0].kind, ShapeRowKind::kTotal);
  EXPECT_EQ(shape.rows[0].label, "TOTAL");
  EXPECT_EQ(shape.rows[1].kind, ShapeRowKind::kDomain);
  EXPECT_EQ(shape.rows[1].label, "a.example");
  EXPECT_EQ(shape.rows[2].label, "b.example");
  EXPECT_EQ(shape.rows[3].kind, ShapeRowKind::kNoDomain);
  EXPECT_EQ(shape.rows[3].label, "(none)");

  const auto& a = shape.rows[1];
  // Three jobs of the default 100 bytes each.
  EXPECT_EQ(a.total, "3");
  EXPECT_EQ(a.buckets[0], "2");
  EXPECT_EQ(a.buckets[1], "");  // no job: blank, not "0"
  EXPECT_EQ(a.buckets[2], "1");
  EXPECT_EQ(a.bytes, "300 B");
  EXPECT_EQ(a.oldest, "15m");
  EXPECT_EQ(shape.rows[2].unknown, "1");
  // 4 days is 345600s, shown as days plus two-digit hours.
  EXPECT_EQ(shape.rows[3].oldest, "4d00h");
  EXPECT_EQ(shape.rows[3].bytes, "2.0 KiB");
  EXPECT_EQ(shape.rows[0].total, "6");
}

TEST(QueueShape, ShadesFollowTheLargestDomainCellAndBarsTheLargestTotal) {
  const QueueShape shape = ShapeOf(ThreeDomains());
  const auto& a = shape.rows[1];
  const auto& b = shape.rows[2];
  // Group rows scale against the largest group cell, a.example's 2 jobs in bucket 0. One job gives
  // 255 * 1/2 = 127.5, shown as 128.
  EXPECT_EQ(a.shades[0], 255);  // 2 jobs: the largest domain cell
  EXPECT_EQ(a.shades[1], 0);
  EXPECT_EQ(a.shades[2], 128);  // 1 of 2, rounded up
  EXPECT_EQ(b.shades[0], 128);
  // TOTAL's bucket 0 holds x, y and p (ages 10, 60, 0), so 3 maps to 255 and 1 of 3 maps to 85.
  EXPECT_EQ(shape.rows[0].shades[0], 255);  // TOTAL: 3, its own largest
  EXPECT_EQ(shape.rows[0].shades[2], 85);   // 1 of 3
  // Bars are each group's total over the largest group total (3): b.example 2/3 and the no-domain
  // row 1/3. TOTAL draws no bar.
  EXPECT_DOUBLE_EQ(a.bar, 1.0);
  EXPECT_DOUBLE_EQ(b.bar, 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(shape.rows[3].bar, 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(shape.rows[0].bar, 0.0);
}

TEST(QueueShape, OneJobAmongManyStillShows) {
  std::vector<JobAt> jobs(1000, JobAt{"x@big.example", 0});
  jobs.push_back({"y@small.example", 0});
  const QueueShape shape = ShapeOf(jobs);
  ASSERT_EQ(shape.rows.size(), 3u);
  EXPECT_EQ(shape.rows[2].label, "small.example");
  // 255 * 1/1000 would round to 0, but a cell that holds a job keeps a shade of at least 1.
  EXPECT_EQ(shape.rows[2].shades[0], 1);
  EXPECT_GT(shape.rows[2].bar, 0.0);
}

TEST(QueueShape, OtherRowIsKnownByItsPlaceAndControlCharactersAreBlanks) {
  // With top=2 the groups are one.example (2 jobs), then "t w o" ahead of "three" among the
  // one-job ties, and the rest goes to the other row. Tab and \x01 each become a space.
  const QueueShape shape =
      ShapeOf({{"a@one.example", 0}, {"a@one.example", 0}, {"b@t\tw\x01o", 0}, {"c@three", 0}},
              /*top=*/2);
  ASSERT_EQ(shape.rows.size(), 4u);
  EXPECT_EQ(shape.rows[3].kind, ShapeRowKind::kOther);
  EXPECT_EQ(shape.rows[2].label, "t w o");
  EXPECT_EQ(shape.rows[2].group, "t w o");  // folded as the find folds it
}

TEST(QueueShape, AnEmptyQueueHasOnlyItsTotal) {
  const QueueShape shape = ShapeOf({});
  ASSERT_EQ(shape.rows.size(), 1u);
  EXPECT_EQ(shape.rows[0].total, "0");
  // With no job there is no oldest age, so "-" is shown and every shade is 0.
  EXPECT_EQ(shape.rows[0].oldest, "-");
  EXPECT_EQ(shape.rows[0].shades, (std::array<std::uint8_t, kShapeBuckets>{}));
}

// Jobs of several servers: each server's row, its groups under it, in
// the order of the servers' names; a job listed without one under "(no
// server)". Sum rows draw no bar and shade over their own cells.
TEST(QueueShape, ByServerThenGroup) {
  // Server names are lowercased ("MX2.example" becomes "mx2.example"). The empty server sorts
  // first as "(no server)". Groups under a server are indented two spaces and ordered by count:
  // y.example (2) before x.example (1). Rows: 0 TOTAL, 1 (no server), 2 x, 3 mx1, 4 y, 5 x, 6 mx2,
  // 7 x.
  const QueueShape shape = ShapeOf({{"a@x.example", 0, 100, "MX2.example"},
                                    {"b@y.example", 0, 100, "mx1.example"},
                                    {"c@y.example", 0, 100, "mx1.example"},
                                    {"d@x.example", 0, 100, "mx1.example"},
                                    {"e@x.example", 0, 100, ""}});
  EXPECT_TRUE(shape.byServer);
  std::vector<std::string> labels;
  for (const auto& row : shape.rows) labels.push_back(row.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"TOTAL", "(no server)", "  x.example",
                                              "mx1.example", "  y.example", "  x.example",
                                              "mx2.example", "  x.example"}));
  EXPECT_EQ(shape.rows[3].kind, ShapeRowKind::kServer);
  EXPECT_EQ(shape.rows[3].counts.total, 3);
  EXPECT_EQ(shape.rows[3].shades[0], 255);  // its own 3
  EXPECT_DOUBLE_EQ(shape.rows[3].bar, 0.0);
  // Group rows under servers share one scale, the largest group cell (2), so x.example's 1 gives
  // 128.
  EXPECT_EQ(shape.rows[4].shades[0], 255);  // y.example's 2: the largest group cell
  EXPECT_EQ(shape.rows[5].shades[0], 128);
  // A row whose server is empty names it as a quoted empty string. A server row gives only its
  // server term, and a group row adds its domain. A bucket cell adds the age limits, and bucket 0
  // only needs newer:300s.
  EXPECT_EQ(ShapeFindText(shape, 1, -1), "server:\"\"");
  EXPECT_EQ(ShapeFindText(shape, 3, -1), "server:mx1.example");
  EXPECT_EQ(ShapeFindText(shape, 5, -1), "server:mx1.example domain:x.example");
  EXPECT_EQ(ShapeFindText(shape, 7, 0), "server:mx2.example domain:x.example newer:300s");
  EXPECT_EQ(ShapeLayout(shape, 1, 1).ColumnName(ShapeColumn::kDomain), "server / domain");
  // With no server on any job the flat layout is used.
  EXPECT_FALSE(ShapeOf({{"a@x.example", 0}}).byServer);
}

// Every row's find text, read by the find, keeps as many of the jobs as
// the row counts, by each key, grouped by server or not: the groups and
// the terms are one definition.
TEST(ShapeFindText, KeepsExactlyTheRowsJobs) {
  // Mixed-case domains, a display name holding a quote and a comma, a job without '@', a leading
  // dash, and a subject with quotes and a double space all make the terms quote, escape or fold
  // exactly as the grouping does.
  const std::vector<JobAt> jobs = {
      {"a@X.example", 0, 1, "mx1"}, {"b@x.example", 0, 1, "MX1"}, {"\"Doe, J\" <c@y>", 0, 1, "mx2"},
      {"nobody", 0, 1, "mx2"},      {"-d@x.example", 0, 1, ""},    {"Re: \"q\"  e@y", 0, 1, "mx1"}};
  for (const bool servers : {true, false}) {
    std::vector<JobAt> listed = jobs;
    // Clearing every server repeats the check in the flat layout.
    if (!servers)
      for (JobAt& j : listed) j.server.clear();
    for (GroupBy by : {GroupBy::kRecipientDomain, GroupBy::kSenderDomain, GroupBy::kSubject}) {
      const QueueShape shape = ShapeOf(listed, 20, by);
      std::vector<QueueJobInfo> infos(listed.size());
      for (std::size_t r = 0; r < shape.rows.size(); ++r) {
        const std::optional<std::string> text = ShapeFindText(shape, static_cast<int>(r), -1);
        ASSERT_TRUE(text.has_value());
        const auto parse = sorvane::batch::ParseFindQuery(*text);
        ASSERT_TRUE(parse.query.has_value()) << *text << ": " << parse.error;
        std::int64_t kept = 0;
        for (std::size_t n = 0; n < listed.size(); ++n) {
          // Each job is given queued time kNow, age 0, so only the group terms decide whether it
          // matches; the bool result adds 0 or 1 to kept.
          infos[n].To = infos[n].From = infos[n].Subject = listed[n].to;
          kept += parse.query->Matches(ListedJob{"J.QDF", infos[n], kNow, listed[n].server}, kNow);
        }
        EXPECT_EQ(kept, shape.rows[r].counts.total) << *text;
      }
    }
  }
}

TEST(QueueShape, BySubjectFoldedAndTheEmptyOneNamed) {
  // The first two subjects differ only in spacing, so they fold to "Re: hi" with 2 jobs. "" and
  // "re: hi" tie at 1 job each; the empty subject is named "(no subject)" and takes the no-domain
  // kind.
  const QueueShape shape =
      ShapeOf({{"Re:  hi", 0}, {" Re: hi\t", 0}, {"", 0}, {"re: hi", 0}}, 20, GroupBy::kSubject);
  ASSERT_EQ(shape.rows.size(), 4u);
  EXPECT_EQ(shape.rows[1].label, "Re: hi");
  EXPECT_EQ(shape.rows[1].counts.total, 2);
  EXPECT_EQ(shape.rows[2].label, "(no subject)");  // "" sorts first of the ties
  EXPECT_EQ(shape.rows[2].kind, ShapeRowKind::kNoDomain);
  EXPECT_EQ(shape.rows[3].label, "re: hi");  // letter case kept
  EXPECT_EQ(ShapeFindText(shape, 2, -1), "subject-is:\"\"");
  EXPECT_EQ(ShapeLayout(shape, 1, 1).ColumnName(ShapeColumn::kDomain), "subject");
}

// ---- The find text of a cell ----------------------------------------------------

struct FindCase {
  int row;
  int bucket;
  std::optional<std::string> text;
};

TEST(ShapeFindText, EachKindOfCell) {
  // "none" has no '@', so it fills the no-domain row. c.example is past top=2 and goes to the
  // other row.
  const QueueShape shape =
      ShapeOf({{"a@a-b.example", 0}, {"a@a-b.example", 0}, {"none", 0}, {"c@c.example", 0}},
              /*top=*/2);
  // rows: TOTAL, a-b.example, (none), (other)
  const FindCase cases[] = {
      {0, -1, ""},
      {0, 0, "newer:300s"},
      {0, 9, "older:76799s"},
      {1, -1, "domain:a-b.example"},
      {1, 1, "domain:a-b.example older:299s newer:600s"},
      {2, -1, "domain:\"\""},
      {3, -1, std::nullopt},
      {3, 2, std::nullopt},
      {4, -1, std::nullopt},
      {-1, -1, std::nullopt},
      {1, 10, std::nullopt},
      {1, -2, std::nullopt},
  };
  for (const FindCase& c : cases)
    EXPECT_EQ(ShapeFindText(shape, c.row, c.bucket), c.text) << c.row << "," << c.bucket;
}

TEST(ShapeFindText, NamesTheGroupOfTheSwitchsKey) {
  // The sender domain is lowercased like the recipient's. In a quoted subject each inner quote is
  // doubled.
  EXPECT_EQ(ShapeFindText(ShapeOf({{"a@D.example", 0}}, 20, GroupBy::kSenderDomain), 1, -1),
            "from-domain:d.example");
  EXPECT_EQ(ShapeFindText(ShapeOf({{"Re: \"a@b\"", 0}}, 20, GroupBy::kSubject), 1, -1),
            "subject-is:\"Re: \"\"a@b\"\"\"");
}

// Reads "older:Ns" and "newer:Ns" back and checks, at the edges of every
// bucket, that the ages they keep are exactly the bucket's.
TEST(ShapeFindText, AgeLimitsKeepExactlyTheBucketsAges) {
  const QueueShape shape = ShapeOf({});
  // Reads the number right after the key; std::stoll stops at the trailing 's'.
  const auto limit = [](const std::string& text, const std::string& key) -> std::optional<std::int64_t> {
    const auto at = text.find(key);
    if (at == std::string::npos) return std::nullopt;
    return std::stoll(text.substr(at + key.size()));
  };
  for (std::size_t b = 0; b < kShapeBuckets; ++b) {
    const std::string text = *ShapeFindText(shape, 0, static_cast<int>(b));
    const auto older = limit(text, "older:");
    const auto newer = limit(text, "newer:");
    // Bucket b spans [300 << (b-1), 300 << b), with bucket 0 starting at 0. For b = 2 that is 600s
    // to 1199s.
    const std::int64_t low = b == 0 ? 0 : (std::int64_t{300} << (b - 1));
    const std::int64_t high = std::int64_t{300} << b;
    for (std::int64_t age : {low - 1, low, low + 1, high - 1, high, high + 1}) {
      if (age < 0) continue;
      // older:N keeps ages strictly above N and newer:N ages strictly below N; a missing limit
      // keeps everything on that side.
      const bool kept = (!older || age > *older) && (!newer || age < *newer);
      EXPECT_EQ(kept, AgeBucket(age) == b) << "bucket " << b << " age " << age << " " << text;
    }
  }
}

// ---- Layout and hit test ---------------------------------------------------------

TEST(ShapeLayout, CellsTileTheRowsUnderAHeader) {
  const QueueShape shape = ShapeOf(ThreeDomains());
  // Characters are 7 pixels wide and rows 16 high. The header takes one row, so 4 rows make 5 *
  // 16, and row 2 starts at (2 + 1) * 16. Row -1 is the header at the top.
  const ShapeLayout layout(shape, 7, 16);
  EXPECT_EQ(layout.Height(), 5 * 16);
  int left = 0;
  // Columns abut left to right, and each width is a whole number of characters.
  for (int c = 0; c < static_cast<int>(ShapeColumn::kCount); ++c) {
    const auto rect = layout.Cell(2, static_cast<ShapeColumn>(c));
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, 3 * 16);
    EXPECT_EQ(rect.height, 16);
    EXPECT_GT(rect.width, 0);
    EXPECT_EQ(rect.width % 7, 0);
    left += rect.width;
  }
  EXPECT_EQ(layout.Width(), left);
  EXPECT_EQ(layout.Cell(-1, ShapeColumn::kDomain).top, 0);
}

TEST(ShapeLayout, DomainColumnFitsTheLongestLabelWithinLimits) {
  const auto width = [](const std::string& to) {
    // With a character width of 1, widths are counted in characters.
    return ShapeLayout(ShapeOf({{to, 0}}), 1, 1).Cell(0, ShapeColumn::kDomain).width;
  };
  // The domain column is the longest label's code points plus 1, held between 8 and 40. "\xC3\xBC"
  // is two bytes but one code point, so 21 becomes 22.
  EXPECT_EQ(width("a@b"), 8);                                     // at least 8
  EXPECT_EQ(width("a@" + std::string(20, 'x')), 21);              // label + 1
  EXPECT_EQ(width("a@" + std::string(20, 'x') + "\xC3\xBC"), 22);  // one per code point
  EXPECT_EQ(width("a@" + std::string(500, 'x')), 40);             // at most 40
}

TEST(ShapeLayout, HitTestNamesRowAndBucket) {
  // Label, bar and total cells name the whole row with bucket -1. Bucket cells name their bucket.
  // The unknown and oldest columns, the header, and anything below the last row give nothing.
  const QueueShape shape = ShapeOf(ThreeDomains());  // 4 rows
  const ShapeLayout layout(shape, 7, 16);
  const auto centre = [&](int row, ShapeColumn column) {
    const auto r = layout.Cell(row, column);
    return layout.HitTest(r.left + r.width / 2, r.top + r.height / 2);
  };
  const auto bucket = [](int b) {
    return static_cast<ShapeColumn>(static_cast<int>(ShapeColumn::kFirstBucket) + b);
  };
  EXPECT_EQ(centre(0, ShapeColumn::kDomain), (ShapeHit{0, -1}));
  EXPECT_EQ(centre(1, ShapeColumn::kBar), (ShapeHit{1, -1}));
  EXPECT_EQ(centre(3, ShapeColumn::kTotal), (ShapeHit{3, -1}));
  EXPECT_EQ(centre(2, bucket(0)), (ShapeHit{2, 0}));
  EXPECT_EQ(centre(2, bucket(9)), (ShapeHit{2, 9}));
  EXPECT_EQ(centre(1, ShapeColumn::kUnknown), std::nullopt);
  EXPECT_EQ(centre(1, ShapeColumn::kOldest), std::nullopt);
  EXPECT_EQ(centre(-1, bucket(3)), std::nullopt);  // the header
  EXPECT_EQ(centre(4, bucket(3)), std::nullopt);   // below the last row
  // Edges: a cell's first pixel is its own, its last the neighbour's left.
  const auto b3 = layout.Cell(1, bucket(3));
  EXPECT_EQ(layout.HitTest(b3.left, b3.top), (ShapeHit{1, 3}));
  EXPECT_EQ(layout.HitTest(b3.left - 1, b3.top + b3.height - 1), (ShapeHit{1, 2}));
  EXPECT_EQ(layout.HitTest(-1, b3.top), std::nullopt);
  // Width() is one past the last column, so it misses.
  EXPECT_EQ(layout.HitTest(layout.Width(), b3.top), std::nullopt);
}

// ---- Made from the grid -------------------------------------------------------------

// A queue grid row of the job of file `file` to `to`, `size` bytes, queued
// `age` seconds before kNow (nullopt: time unknown), kept in `jobs`.
void AddRow(sorvane::grid::FlexGridModel& grid, sorvane::form::JobStore& jobs,
            const std::string& file, const std::string& to, std::optional<std::int64_t> age,
            std::uint64_t size = 10) {
  sorvane::queue::QueueJobInfo job;
  job.Path = "Q:\\Queue\\" + file;
  job.To = to;
  job.Size = size;
  // An unknown time is written as LastWriteKnown false with LastWrite 0.
  job.LastWriteKnown = age.has_value();
  job.LastWrite = age ? kNow - *age : 0;
  grid.AddItem("");
  sorvane::form::AddQueueRow(grid, job, "Q:\\Queue", &jobs);
  // Each call leaves the grid one row longer, as the Rows() == 5 check after three calls on a
  // two-row grid shows.
  grid.RemoveItem(grid.Rows() - 1);
}

TEST(ShapeOfGrid, CountsShownAndHiddenRowsButNotThePlaceholder) {
  sorvane::grid::FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  sorvane::form::JobStore jobs;  // the first data row: what an empty queue leaves
  AddRow(grid, jobs, "A.QDF", "x@a.example", 30, 1000);
  AddRow(grid, jobs, "B.QDF", "y@b.example", 700);
  AddRow(grid, jobs, "C.QDF", "z@a.example", std::nullopt);
  ASSERT_EQ(grid.Rows(), 5);
  // Rows: 0 header, 1 placeholder, 2 A, 3 B, 4 C.
  grid.HideRow(3);  // B: found or not, it is in the queue

  // Grouping by recipient gives a.example with A (age 30, bucket 0) and C (unknown), 1000 + 10
  // bytes. b.example has B at 700s, bucket 2. The placeholder is not counted, so the total is 3.
  const QueueShape shape = ShapeOfGrid(grid, jobs, SummaryBy::kRecipient, kNow);
  ASSERT_EQ(shape.rows.size(), 3u);
  EXPECT_EQ(shape.now, kNow);
  EXPECT_EQ(shape.rows[0].counts.total, 3);
  EXPECT_EQ(shape.rows[1].label, "a.example");
  EXPECT_EQ(shape.rows[1].counts.ages[0], 1);
  EXPECT_EQ(shape.rows[1].counts.unknown, 1);
  EXPECT_EQ(shape.rows[1].counts.bytes, 1010u);
  EXPECT_EQ(shape.rows[2].label, "b.example");
  EXPECT_EQ(shape.rows[2].counts.ages[AgeBucket(700)], 1);
}

}  // namespace
