// The jobs behind the queue grid's rows: each kept as read, found again by
// its id and never by another job's, its texts decoded once so that the
// find selects as sorvane-list selects, and its slot given back when its
// row goes.
#include "form/job_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "batch/find_query.h"
#include "batch/job_filter.h"
#include "form/queue_grid.h"
#include "form/queue_shape.h"

namespace {

namespace f = sorvane::form;
namespace q = sorvane::queue;
namespace b = sorvane::batch;

constexpr std::int64_t kNow = 1'700'000'000;

q::QueueJobInfo SampleJob(const std::string& name = "MO0A1B2C.QDF") {
  q::QueueJobInfo job;
  job.Path = "Q:\\Queue\\" + name;
  job.Size = 123456;
  job.QifName = "ZZ000001.QIF";
  job.Subject = "=?utf-8?B?w5xiZXJzaWNodA==?=";  // "Übersicht"
  job.From = "Jane Doe <jane@example.org>";
  job.To = "a@example.com, b@example.net";
  job.ReturnPath = "<bounce@example.org>";
  job.LastWrite = kNow - 3600;
  job.LastWriteKnown = true;
  return job;
}

b::FindQuery Query(const std::string& text) {
  b::FindParse parse = b::ParseFindQuery(text);
  EXPECT_TRUE(parse.query.has_value()) << text << ": " << parse.error;
  return parse.query ? std::move(*parse.query) : b::FindQuery();
}

// ---- Ids -----------------------------------------------------------------------------

TEST(JobStore, KeepsEachJobAsReadUnderItsOwnId) {
  f::JobStore store;
  const q::QueueJobInfo job = SampleJob();
  const f::JobStore::Id a = store.Add(job, "MO0A1B2C.QDF");
  const f::JobStore::Id c = store.Add(SampleJob("OTHER.QDF"), "OTHER.QDF");
  EXPECT_NE(a, f::JobStore::kNoJob);
  EXPECT_NE(a, c);
  EXPECT_EQ(store.Live(), 2u);

  const f::StoredJob* kept = store.Find(a);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->file, "MO0A1B2C.QDF");
  EXPECT_EQ(kept->info.Path, job.Path);
  EXPECT_EQ(kept->info.Size, job.Size);
  EXPECT_EQ(kept->info.QifName, job.QifName);
  EXPECT_EQ(kept->info.Subject, job.Subject);
  EXPECT_EQ(kept->info.From, job.From);
  EXPECT_EQ(kept->info.To, job.To);
  EXPECT_EQ(kept->info.ReturnPath, job.ReturnPath);
  ASSERT_TRUE(kept->Queued().has_value());
  EXPECT_EQ(*kept->Queued(), job.LastWrite);
  ASSERT_NE(store.Find(c), nullptr);
  EXPECT_EQ(store.Find(c)->file, "OTHER.QDF");
}

TEST(JobStore, QueuedIsTheLastWriteOrUnknown) {
  f::JobStore store;
  q::QueueJobInfo job = SampleJob();
  job.LastWriteKnown = false;
  EXPECT_FALSE(store.Find(store.Add(job, "A.QDF"))->Queued().has_value());
  job.LastWrite = 0;  // 1970 itself is a known time, not "unknown"
  job.LastWriteKnown = true;
  const std::optional<std::int64_t> queued = store.Find(store.Add(job, "B.QDF"))->Queued();
  ASSERT_TRUE(queued.has_value());
  EXPECT_EQ(*queued, 0);
}

// An id kept past its job finds nothing, also once its slot holds another
// job: a row left behind must never act on the job of a row that came later.
TEST(JobStore, AnIdPastItsJobFindsNothingEvenWhenTheSlotIsReused) {
  f::JobStore store;
  const f::JobStore::Id first = store.Add(SampleJob("FIRST.QDF"), "FIRST.QDF");
  store.Remove(first);
  EXPECT_EQ(store.Find(first), nullptr);
  EXPECT_EQ(store.Live(), 0u);
  const f::JobStore::Id second = store.Add(SampleJob("SECOND.QDF"), "SECOND.QDF");
  EXPECT_NE(second, first);
  EXPECT_EQ(store.Find(first), nullptr);
  ASSERT_NE(store.Find(second), nullptr);
  EXPECT_EQ(store.Find(second)->file, "SECOND.QDF");
  store.Remove(first);  // already gone: the job now in its slot stays
  ASSERT_NE(store.Find(second), nullptr);
  EXPECT_EQ(store.Live(), 1u);
}

TEST(JobStore, ClearForgetsEveryIdGivenBefore) {
  f::JobStore store;
  std::vector<f::JobStore::Id> before;
  for (int i = 0; i < 5; ++i) before.push_back(store.Add(SampleJob(), "J" + std::to_string(i)));
  store.Clear();
  EXPECT_EQ(store.Live(), 0u);
  std::vector<f::JobStore::Id> after;
  for (int i = 0; i < 5; ++i) after.push_back(store.Add(SampleJob(), "K" + std::to_string(i)));
  for (f::JobStore::Id id : before) EXPECT_EQ(store.Find(id), nullptr) << id;
  for (f::JobStore::Id id : after) ASSERT_NE(store.Find(id), nullptr) << id;
}

TEST(JobStore, IdsItNeverGaveFindNothing) {
  f::JobStore store;
  const f::JobStore::Id id = store.Add(SampleJob(), "A.QDF");
  for (const f::JobStore::Id other :
       {f::JobStore::kNoJob, std::int64_t{-1}, id + 1, id - 1, id + (std::int64_t{1} << 32),
        std::int64_t{INT64_MIN}, std::int64_t{INT64_MAX}, kNow})
    EXPECT_EQ(store.Find(other), nullptr) << other;
}

// Churn: the store holds as many jobs as are kept, however many came and
// went, and reuses its slots.
TEST(JobStore, ChurnKeepsOnlyTheJobsLive) {
  f::JobStore store;
  std::vector<f::JobStore::Id> live;
  for (int round = 0; round < 1000; ++round) {
    live.push_back(store.Add(SampleJob(), "R" + std::to_string(round)));
    if (live.size() > 3) {
      store.Remove(live.front());
      live.erase(live.begin());
    }
  }
  EXPECT_EQ(store.Live(), 3u);
  // Ids stay small when slots are reused: at most four slots ever held a job.
  for (f::JobStore::Id id : live) EXPECT_LE(id & 0xFFFFFFFF, 4) << id;
}

// ---- What is kept -----------------------------------------------------------------------

// A job that could not be read is its name and what the file system told:
// nothing the reader got before it failed.
TEST(JobStore, AnUnreadableJobKeepsItsNameAndSizeOnly) {
  q::QueueJobInfo job = SampleJob("UNREAD.QDF");
  job.ReadError = "Permission denied";
  job.Unfolded.Subject = "cut anywhere";
  job.Re = 7;
  f::JobStore store;
  const f::StoredJob* kept = store.Find(store.Add(job, "UNREAD.QDF"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->file, "UNREAD.QDF");
  EXPECT_EQ(kept->info.Path, job.Path);
  EXPECT_EQ(kept->info.Size, job.Size);
  EXPECT_EQ(kept->info.ReadError, "Permission denied");
  EXPECT_EQ(kept->info.LastWrite, job.LastWrite);
  EXPECT_EQ(kept->info.QifName, "");
  EXPECT_EQ(kept->info.Subject, "");
  EXPECT_EQ(kept->info.From, "");
  EXPECT_EQ(kept->info.To, "");
  EXPECT_EQ(kept->info.ReturnPath, "");
  EXPECT_TRUE(kept->info.Unfolded.Empty());
  EXPECT_EQ(kept->info.Re, 0);
  EXPECT_FALSE(Query("subject:bersicht").Matches(kept->Found(), kNow));
  EXPECT_FALSE(Query("cut").Matches(kept->Found(), kNow));
  EXPECT_TRUE(Query("unread larger:100000").Matches(kept->Found(), kNow));
}

// The sizes as read, up to the largest a file may have.
TEST(JobStore, KeepsTheSizeAsRead) {
  f::JobStore store;
  for (const std::uint64_t size : {std::uint64_t{0}, std::uint64_t{500},
                                   std::uint64_t{18446744073709551615ULL}}) {
    q::QueueJobInfo job = SampleJob();
    job.Size = size;
    EXPECT_EQ(store.Find(store.Add(job, "A.QDF"))->info.Size, size);
  }
}

// A slot given to another job keeps nothing of the job before it.
TEST(JobStore, AReusedSlotKeepsNothingOfTheJobBefore) {
  f::JobStore store;
  q::QueueJobInfo folded = SampleJob();
  folded.Unfolded.To = "a@example.com, b@two.example";
  const f::JobStore::Id first = store.Add(folded, "MO0A1B2C.QDF");
  store.Remove(first);
  q::QueueJobInfo plain;
  plain.Path = "Q:\\Queue\\X.QDF";
  const f::StoredJob* kept = store.Find(store.Add(plain, "X.QDF"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->file, "X.QDF");
  EXPECT_TRUE(kept->info.Unfolded.Empty());
  EXPECT_EQ(kept->info.Subject, "");
  EXPECT_EQ(kept->info.Size, 0u);
  EXPECT_FALSE(kept->Queued().has_value());
  EXPECT_EQ(kept->decoded, nullptr);
  EXPECT_FALSE(Query("to:two\\.example").Matches(kept->Found(), kNow));
  EXPECT_FALSE(Query("bersicht").Matches(kept->Found(), kNow));
}

// ---- Decoded once --------------------------------------------------------------------------

TEST(JobStore, DecodesTheTextsOnceWhenKept) {
  f::JobStore store;
  const f::StoredJob* kept = store.Find(store.Add(SampleJob(), "MO0A1B2C.QDF"));
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(kept->decoded, nullptr);
  EXPECT_EQ(kept->decoded->info.Subject, "\xc3\x9c" "bersicht");
  const b::ListedJob found = kept->Found();
  EXPECT_EQ(found.info.Subject, "\xc3\x9c" "bersicht");
  EXPECT_EQ(found.info.From, "Jane Doe <jane@example.org>");
  EXPECT_EQ(found.file, "MO0A1B2C.QDF");
  EXPECT_EQ(found.info.Size, 123456u);
  EXPECT_EQ(found.queued, kept->Queued());

  // A job of plain texts takes no second copy of them.
  q::QueueJobInfo plain = SampleJob();
  plain.Subject = "Plain";
  const f::StoredJob* plainKept = store.Find(store.Add(plain, "P.QDF"));
  EXPECT_EQ(plainKept->decoded, nullptr);
  EXPECT_EQ(&plainKept->Found().info, &plainKept->info);
}

// The find over the decoded texts selects exactly the jobs it selects over
// the texts as read (where it decodes them itself), for the values that
// decode in unusual ways: an encoded word that decodes to another one,
// malformed words, Windows-1252 bytes in headers and in the file name,
// folded headers.
TEST(JobStore, TheFindSelectsOverDecodedTextsAsOverTheTextsRead) {
  struct Texts {
    const char* file;
    const char* subject;
    const char* unfoldedSubject;
    const char* from;
  };
  const Texts jobs[] = {
      {"A.QDF", "=?utf-8?B?w5xiZXJzaWNodA==?=", "", "x@example.org"},
      // "=?utf-8?Q?hi?=" encoded again in base64: decodes to an encoded word.
      {"B.QDF", "=?utf-8?B?PT91dGYtOD9RP2hpPz0=?=", "", "x@example.org"},
      {"C.QDF", "=?utf-8?Q?broken", "", "=?bogus?Q?x?= <y@example.org>"},
      {"D\xe9.QDF", "caf\xe9 cr\xe8me", "", "Ren\xe9 <r@example.org>"},
      {"E.QDF", "first line", "first line =?utf-8?Q?second_=C3=A9?=", "z@example.org"},
      {"F.QDF", "=?iso-8859-1?Q?=E9t=E9?= plain", "", "=?utf-8?B?w6k=?= <e@example.org>"},
  };
  const char* const queries[] = {
      "bersicht", "subject:^\xc3\x9c", "subject:hi", "subject:=\\?utf-8\\?Q\\?hi",
      "=?utf-8?Q?hi?=", "broken", "from:bogus", "caf\xc3\xa9", "d\xc3\xa9", "subject:cr.me",
      "ren\xc3\xa9", "second", "subject:second.\xc3\xa9", "\xc3\xa9t\xc3\xa9", "from:^\xc3\xa9",
      "-subject:=", "plain"};
  f::JobStore store;
  for (const Texts& t : jobs) {
    q::QueueJobInfo job = SampleJob(t.file);
    job.Subject = t.subject;
    job.Unfolded.Subject = t.unfoldedSubject;
    job.From = t.from;
    const f::StoredJob* kept = store.Find(store.Add(job, t.file));
    ASSERT_NE(kept, nullptr);
    for (const char* text : queries) {
      const b::FindQuery query = Query(text);
      EXPECT_EQ(query.Matches(kept->Found(), kNow), query.Matches(kept->Listed(), kNow))
          << t.file << " / " << text;
    }
  }
  // And they find what a person reads.
  q::QueueJobInfo job = SampleJob("D\xe9.QDF");
  job.Subject = "caf\xe9";
  const f::StoredJob* cafe = store.Find(store.Add(job, job.Path.substr(9)));
  EXPECT_TRUE(Query("caf\xc3\xa9 d\xc3\xa9.qdf").Matches(cafe->Found(), kNow));
}

// The cells hold first lines; the find and the tools' filters see the
// whole values of folded headers, as kept.
TEST(JobStore, SelectionSeesTheWholeValues) {
  q::QueueJobInfo job = SampleJob();
  job.To = "a@example.com,";
  job.Unfolded.To = "a@example.com, b@two.example";
  f::JobStore store;
  const f::StoredJob* kept = store.Find(store.Add(job, "MO0A1B2C.QDF"));
  EXPECT_EQ(q::WholeTo(kept->info), "a@example.com, b@two.example");
  b::JobFilter filter;
  ASSERT_EQ(filter.AddPattern(b::TextField::kTo, "two\\.example"), "");
  EXPECT_TRUE(filter.Matches(kept->Listed(), kNow));
  EXPECT_TRUE(Query("to:two\\.example").Matches(kept->Found(), kNow));

  q::QueueJobInfo oneLine = SampleJob("OTHER.QDF");
  const f::StoredJob* other = store.Find(store.Add(oneLine, "OTHER.QDF"));
  EXPECT_FALSE(filter.Matches(other->Listed(), kNow));
}

// The batch filter on kept jobs: decoded text, Unicode case, and a job
// that could not be read (its name only, no time) kept by no age limit.
TEST(JobStore, SelectsAsTheToolsSelectJobs) {
  q::QueueJobInfo nameOnly;
  nameOnly.Path = "Q:\\Queue\\UNREAD.QDF";
  f::JobStore store;
  const f::StoredJob* readable = store.Find(store.Add(SampleJob(), "MO0A1B2C.QDF"));
  const f::StoredJob* unreadable = store.Find(store.Add(nameOnly, "UNREAD.QDF"));

  b::JobFilter subject;
  ASSERT_EQ(subject.AddPattern(b::TextField::kSubject, "übersicht"), "");
  EXPECT_TRUE(subject.Matches(readable->Listed(), kNow));
  EXPECT_FALSE(subject.Matches(unreadable->Listed(), kNow));

  b::JobFilter older;
  older.SetOlderThan(60);
  EXPECT_TRUE(older.Matches(readable->Listed(), kNow));
  EXPECT_FALSE(older.Matches(unreadable->Listed(), kNow));

  b::JobFilter notOlder;
  notOlder.SetNewerThan(2 * 3600);
  EXPECT_TRUE(notOlder.Matches(readable->Listed(), kNow));
  EXPECT_FALSE(notOlder.Matches(unreadable->Listed(), kNow));
  EXPECT_FALSE(Query("newer:2h").Matches(unreadable->Found(), kNow));

  const b::ListedJob listed = readable->Listed();
  EXPECT_EQ(listed.file, "MO0A1B2C.QDF");
  EXPECT_EQ(&listed.info, &readable->info);
}

// ---- The grid's rows ---------------------------------------------------------------------

// A row written by AddQueueRow refers to its job; the placeholder to none.
TEST(AddQueueRow, TheRowRefersToTheJobItShows) {
  sorvane::grid::FlexGridModel grid(2, f::kQueueGridCols, 1, 1);
  f::JobStore store;
  f::AddQueueRow(grid, SampleJob("A.QDF"), "Q:\\Queue", &store);
  f::AddQueueRow(grid, SampleJob("B.QDF"), "Q:\\Queue", &store);
  ASSERT_EQ(grid.Rows(), 4);
  EXPECT_EQ(store.OfRow(grid, 1)->file, "A.QDF");
  EXPECT_EQ(store.OfRow(grid, 2)->file, "B.QDF");
  EXPECT_EQ(store.OfRow(grid, 3), nullptr);  // the next placeholder
  EXPECT_EQ(store.Live(), 2u);

  // Without a store the rows are cells alone.
  sorvane::grid::FlexGridModel bare(2, f::kQueueGridCols, 1, 1);
  f::AddQueueRow(bare, SampleJob("A.QDF"), "Q:\\Queue");
  EXPECT_EQ(bare.RowData(1), f::JobStore::kNoJob);
}

// SetupGrid empties the grid to the placeholder, which refers to no job even
// where the grid's first row held one.
TEST(SetupGrid, ThePlaceholderRefersToNoJob) {
  sorvane::grid::FlexGridModel grid(2, f::kQueueGridCols, 1, 1);
  f::AddQueueRow(grid, SampleJob("A.QDF"), "Q:\\Queue", nullptr);
  grid.SetRowData(1, 12345);
  f::SetupGrid(grid, 124);
  ASSERT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.RowData(1), f::JobStore::kNoJob);
}

// The shape pane counts a job by the first address of its whole To, as
// the tools' summary does: one whose first line holds none is not "(none)".
TEST(ShapeOfGrid, TakesTheWholeValuesKept) {
  sorvane::grid::FlexGridModel grid(2, f::kQueueGridCols, 1, 1);  // header, placeholder
  q::QueueJobInfo job = SampleJob();
  job.To = "\"Doe,";
  job.Unfolded.To = "\"Doe, J\" <j@two.example>";
  f::JobStore store;
  f::AddQueueRow(grid, job, "Q:\\Queue", &store);

  const f::QueueShape whole = f::ShapeOfGrid(grid, store, b::SummaryBy::kRecipient, kNow);
  ASSERT_EQ(whole.rows.size(), 2u);
  EXPECT_EQ(whole.rows[1].label, "two.example");
}

}  // namespace
