// --sort and --limit underneath: the column names, the order of each
// column, and the keeper that holds only the first N jobs of an order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/job_order.h"

namespace {

using sorvane::batch::Before;
using sorvane::batch::HeldJob;
using sorvane::batch::JobKeeper;
using sorvane::batch::JobOrder;
using sorvane::batch::JobOrderNamed;
using sorvane::batch::MergeKept;
using sorvane::batch::SortColumn;

// Sets only the file name and the size, so jobs built here tie on every other column and any order
// among them comes from the tie rule alone.
HeldJob Sized(std::string file, std::uint64_t size) {
  HeldJob job;
  job.file = std::move(file);
  job.info.Size = size;
  return job;
}

std::vector<std::string> Files(const std::vector<HeldJob>& jobs) {
  std::vector<std::string> files;
  for (const HeldJob& job : jobs) files.push_back(job.file);
  return files;
}

// Feeds every job to one keeper in listing order, as a queue scan would, and returns the names of
// what Take hands back; a nullopt limit keeps every job.
std::vector<std::string> Kept(const std::vector<HeldJob>& jobs, JobOrder order,
                              std::optional<std::size_t> limit) {
  JobKeeper keeper(order, limit);
  for (const HeldJob& job : jobs) keeper.Add(job);
  return Files(keeper.Take());
}

// Names match exactly and with case: one leading dash means descending and "rp" names the return
// path column, while uppercase, a second dash, a lone dash, an empty text, a plural or the
// underscored spelling all give nullopt.
TEST(JobOrderNamed, TakesTheColumnNamesAndADescendingDash) {
  const struct {
    const char* text;
    std::optional<SortColumn> column;
    bool descending;
  } cases[] = {
      {"size", SortColumn::kSize, false},
      {"-date", SortColumn::kDate, true},
      {"rp", SortColumn::kReturnPath, false},
      {"-number", SortColumn::kNumber, true},
      {"queued", SortColumn::kQueued, false},
      {"server", SortColumn::kServer, false},
      {"SIZE", std::nullopt, false},
      {"--size", std::nullopt, false},
      {"-", std::nullopt, false},
      {"", std::nullopt, false},
      {"sizes", std::nullopt, false},
      {"return_path", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<JobOrder> order = JobOrderNamed(c.text);
    // ASSERT rather than EXPECT: if a name parsed where the table expects nullopt, the *c.column
    // below would read an empty optional.
    ASSERT_EQ(order.has_value(), c.column.has_value());
    if (!order) continue;
    EXPECT_EQ(order->column, *c.column);
    EXPECT_EQ(order->descending, c.descending);
  }
}

// Sizes 5, 9, 1, 9, 3: ascending gives C(1), E(3), A(5), B(9), D(9), and B and D tie at 9, so both
// directions keep B ahead of D; a limit of 9, above the five jobs, returns them all.
TEST(JobKeeper, KeepsTheFirstNOfTheOrderEqualKeysInListingOrder) {
  const std::vector<HeldJob> jobs = {Sized("A", 5), Sized("B", 9), Sized("C", 1), Sized("D", 9),
                                     Sized("E", 3)};
  const JobOrder bySize{SortColumn::kSize, false}, bySizeDown{SortColumn::kSize, true};
  const JobOrder listing{}, reversed{SortColumn::kNumber, true};
  const struct {
    JobOrder order;
    std::optional<std::size_t> limit;
    std::vector<std::string> files;
  } cases[] = {
      {bySize, std::nullopt, {"C", "E", "A", "B", "D"}},
      {bySize, 2, {"C", "E"}},
      {bySizeDown, 2, {"B", "D"}},  // equal sizes: the one listed first first
      {bySizeDown, 3, {"B", "D", "A"}},
      {bySize, 9, {"C", "E", "A", "B", "D"}},
      {listing, 2, {"A", "B"}},
      {listing, std::nullopt, {"A", "B", "C", "D", "E"}},
      {reversed, 2, {"E", "D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.files));
    EXPECT_EQ(Kept(jobs, c.order, c.limit), c.files);
  }
}

// The keeper with a limit gives what a stable sort of every job cut to the
// limit gives, for each column and direction, over jobs with many ties.
TEST(JobKeeper, WithALimitAsAStableSortCut) {
  std::vector<HeldJob> jobs;
  std::uint32_t seed = 12345;
  // A linear congruential step that wraps at 2^32 and returns the upper bits; the fixed seed gives
  // the same 200 jobs on every run.
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  // Each field draws from a few values (seven sizes, five dates, four subjects, four write times,
  // about one job in three with no known write time), so most jobs tie with many others on any
  // column.
  for (int i = 0; i < 200; ++i) {
    HeldJob job = Sized("J" + std::to_string(i), next() % 7);
    job.info.Date.seconds = static_cast<std::int64_t>(next() % 5);
    job.info.Subject = std::string(1, "aBbA"[next() % 4]);
    job.info.LastWriteKnown = next() % 3 != 0;
    job.info.LastWrite = next() % 4;
    job.place = static_cast<std::uint64_t>(i);
    jobs.push_back(job);
  }
  for (SortColumn column : {SortColumn::kSize, SortColumn::kDate, SortColumn::kSubject,
                            SortColumn::kQueued, SortColumn::kName}) {
    for (bool descending : {false, true}) {
      const JobOrder order{column, descending};
      std::vector<HeldJob> sorted = jobs;
      // The reference is a stable sort with the very same Before predicate, cut to 17 of the 200
      // jobs, so the keeper must drop most jobs and still break every tie the same way.
      std::stable_sort(sorted.begin(), sorted.end(),
                       [&](const HeldJob& a, const HeldJob& b) { return Before(a, b, order); });
      sorted.resize(17);
      SCOPED_TRACE(static_cast<int>(column) * 2 + descending);
      EXPECT_EQ(Kept(jobs, order, 17), Files(sorted));
    }
  }
}

TEST(JobKeeper, ColumnsCompareAsTheirValues) {
  // A default date sorts before even 100 seconds, and 3'000'000'000 lies above the signed 32-bit
  // range, so only a full-width comparison puts it last.
  HeldJob noDate = Sized("N", 0), late = Sized("L", 0), early = Sized("E", 0);
  late.info.Date.seconds = 3'000'000'000;
  early.info.Date.seconds = 100;
  EXPECT_EQ(Kept({late, noDate, early}, {SortColumn::kDate, false}, std::nullopt),
            (std::vector<std::string>{"N", "E", "L"}));

  // An unknown write time sorts before known ones, even before -5, so the limit of 2 keeps U and O
  // and drops R.
  HeldJob unknown = Sized("U", 0), old = Sized("O", 0), recent = Sized("R", 0);
  old.info.LastWriteKnown = recent.info.LastWriteKnown = true;
  old.info.LastWrite = -5;
  recent.info.LastWrite = 7;
  EXPECT_EQ(Kept({recent, unknown, old}, {SortColumn::kQueued, false}, 2),
            (std::vector<std::string>{"U", "O"}));

  // Sizes as numbers, not as text: 10 after 9.
  EXPECT_EQ(Kept({Sized("T", 10), Sized("N", 9)}, {SortColumn::kSize, false}, std::nullopt),
            (std::vector<std::string>{"N", "T"}));

  // Texts as the grid sorts them: ASCII case ignored, then bytes.
  EXPECT_EQ(Kept({Sized("b", 0), Sized("a", 0), Sized("B", 0), Sized("A", 0)},
                 {SortColumn::kName, false}, std::nullopt),
            (std::vector<std::string>{"A", "a", "B", "b"}));
}

// Add tells whether a later job could still be kept: in listing order a full keeper can take none,
// while under a sort column a smaller later size still wins, as B (1) replaces A (5) under a limit
// of one.
TEST(JobKeeper, SaysWhenNoLaterJobCanBeKept) {
  JobKeeper listing({}, 2);
  EXPECT_TRUE(listing.Add(Sized("A", 1)));
  EXPECT_FALSE(listing.Add(Sized("B", 1)));  // full: the scan may stop
  JobKeeper sorted({SortColumn::kSize, false}, 1);
  EXPECT_TRUE(sorted.Add(Sized("A", 5)));
  EXPECT_TRUE(sorted.Add(Sized("B", 1)));  // a later one may still come first
  EXPECT_EQ(Files(sorted.Take()), (std::vector<std::string>{"B"}));
}

TEST(MergeKept, TakesTheListsInTheirOrderThenSortsAndCuts) {
  const auto list = [](std::vector<HeldJob> jobs, JobOrder order) {
    JobKeeper keeper(order, std::nullopt);
    for (HeldJob& job : jobs) keeper.Add(std::move(job));
    return keeper.Take();
  };
  const JobOrder bySizeDown{SortColumn::kSize, true};
  // The lists hold A2(8), A1(1) and B2(9), B1(8); merged and cut to 3 that gives B2, then A2
  // before B1 on their tie at 8.
  std::vector<std::vector<HeldJob>> lists = {list({Sized("A1", 1), Sized("A2", 8)}, bySizeDown),
                                             list({Sized("B1", 8), Sized("B2", 9)}, bySizeDown)};
  // Equal sizes: the first list's job first, whatever order each list is in.
  EXPECT_EQ(Files(MergeKept(lists, bySizeDown, 3)), (std::vector<std::string>{"B2", "A2", "B1"}));
  // Under the default order the result is A1, A2, B1 although the first list holds A2 before A1.
  EXPECT_EQ(Files(MergeKept(lists, {}, 3)), (std::vector<std::string>{"A1", "A2", "B1"}));
}

}  // namespace
