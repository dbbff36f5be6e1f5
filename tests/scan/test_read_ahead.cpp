// The read-ahead of a scan: jobs taken strictly in order, never more than
// the window read beyond the consumer, no reader left once it is stopped,
// in the middle too.
#include "scan/read_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

namespace g = sorvane::scan;
namespace q = sorvane::queue;

// Holds back the reading of one job until the test lets it go.
class Gate {
 public:
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    open_.wait(lock, [this] { return isOpen_; });
  }
  void Open() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      isOpen_ = true;
    }
    open_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  bool isOpen_ = false;
};

// The jobs readers have started, safe from every reader.
class Started {
 public:
  void Add(std::size_t job) {
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.insert(job);
  }
  std::set<std::size_t> Jobs() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return jobs_;
  }

 private:
  std::mutex mutex_;
  std::set<std::size_t> jobs_;
};

// Waits, without a time limit of its own, for `done` to hold; a test that
// never gets there fails by its deadline instead of hanging the run.
template <class Done>
bool Eventually(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::set<std::size_t> Range(std::size_t from, std::size_t to) {
  std::set<std::size_t> s;
  for (std::size_t i = from; i < to; ++i) s.insert(i);
  return s;
}

TEST(ReadAhead, WindowBoundsWhatIsReadBeyondTheConsumer) {
  constexpr std::size_t kJobs = 1000;
  constexpr int kReaders = 4;
  const std::size_t window = g::ReadAheadWindow(kReaders);
  ASSERT_GE(window, static_cast<std::size_t>(kReaders));
  ASSERT_LT(window, kJobs / 2);
  Gate firstJob;
  Started started;
  {
    g::ReadAhead ahead(kJobs, g::ReaderPlan{kReaders, kReaders},
                       [&](std::size_t i, g::ScannedEntry& record, q::JobScratch&) {
      started.Add(i);
      if (i == 0) firstJob.Wait();
      record.job.Path = std::to_string(i);
    });
    // Job 0 is held back: the other readers fill the window and then wait.
    ASSERT_TRUE(Eventually([&] { return ahead.ReadersWaitingForRoom() == kReaders - 1; }));
    EXPECT_EQ(started.Jobs(), Range(0, window));

    firstJob.Open();
    g::ScannedEntry record;
    for (std::size_t i = 0; i < kJobs; ++i) {
      ASSERT_TRUE(ahead.Take(record, nullptr)) << i;
      ASSERT_EQ(record.job.Path, std::to_string(i));  // strictly in order
      // Nothing beyond the window of the job taken next.
      const std::set<std::size_t> jobs = started.Jobs();
      ASSERT_LT(*jobs.rbegin(), i + 1 + window) << i;
    }
    EXPECT_FALSE(ahead.Take(record, nullptr));  // all taken
  }
  EXPECT_EQ(g::ReadAhead::LiveReaders(), 0);
}

// A consumer that stops while it waits for a job held back: the readers
// start nothing more, the one reading finishes, and all are joined by Stop.
TEST(ReadAhead, StopInTheMiddleEndsEveryReader) {
  constexpr std::size_t kJobs = 1000;
  constexpr int kReaders = 6;
  const std::size_t window = g::ReadAheadWindow(kReaders);
  Gate heldJob;
  Started started;
  g::ReadAhead ahead(kJobs, g::ReaderPlan{kReaders, kReaders},
                       [&](std::size_t i, g::ScannedEntry& record, q::JobScratch&) {
    started.Add(i);
    if (i == 10) heldJob.Wait();
    record.job.Path = std::to_string(i);
  });
  g::ScannedEntry record;
  for (std::size_t i = 0; i < 10; ++i) ASSERT_TRUE(ahead.Take(record, nullptr));
  EXPECT_GT(g::ReadAhead::LiveReaders(), 0);

  int waits = 0;
  EXPECT_FALSE(ahead.Take(record, [&] {
    ++waits;
    heldJob.Open();  // the reader may end its job while the consumer leaves
    return false;
  }));
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(record.job.Path, "9");  // the record given back is the last job taken
  ahead.Stop();

  EXPECT_EQ(g::ReadAhead::LiveReaders(), 0);
  const std::set<std::size_t> jobs = started.Jobs();
  EXPECT_LT(*jobs.rbegin(), 10 + window);
  EXPECT_FALSE(ahead.Take(record, nullptr));  // stopped
  ahead.Stop();                               // again: nothing left to do
}

// Fewer jobs than readers: only as many threads as jobs, all in order.
TEST(ReadAhead, MoreReadersThanJobs) {
  for (std::size_t jobs : {0u, 1u, 3u}) {
    Started started;
    g::ReadAhead ahead(jobs, g::ReaderPlan{16, 16},
                       [&](std::size_t i, g::ScannedEntry& r, q::JobScratch&) {
      started.Add(i);
      r.job.Path = std::to_string(i);
    });
    EXPECT_LE(g::ReadAhead::LiveReaders(), static_cast<int>(jobs));
    g::ScannedEntry record;
    for (std::size_t i = 0; i < jobs; ++i) {
      ASSERT_TRUE(ahead.Take(record, nullptr));
      EXPECT_EQ(record.job.Path, std::to_string(i));
    }
    EXPECT_FALSE(ahead.Take(record, nullptr));
    EXPECT_EQ(started.Jobs(), Range(0, jobs));
  }
  EXPECT_EQ(g::ReadAhead::LiveReaders(), 0);
}

// Reads that only wait (a share far away): the consumer starves, so the
// readers grow from the plan's start towards its most, and the jobs still
// come strictly in order. Each reader has its own scratch, kept from job to
// job.
TEST(ReadAhead, ReadersGrowWhileTheShareMakesThemWait) {
  constexpr std::size_t kJobs = 400;
  std::mutex mutex;
  std::map<std::thread::id, std::set<const q::JobScratch*>> scratchOf;
  int readers = 0;
  {
    g::ReadAhead ahead(kJobs, g::ReaderPlan{2, 32},
                       [&](std::size_t i, g::ScannedEntry& e, q::JobScratch& scratch) {
                         {
                           const std::lock_guard<std::mutex> lock(mutex);
                           scratchOf[std::this_thread::get_id()].insert(&scratch);
                         }
                         std::this_thread::sleep_for(std::chrono::milliseconds(2));
                         e.job.Path = std::to_string(i);
                       });
    g::ScannedEntry entry;
    for (std::size_t i = 0; i < kJobs; ++i) {
      ASSERT_TRUE(ahead.Take(entry, nullptr)) << i;
      ASSERT_EQ(entry.job.Path, std::to_string(i));
    }
    ahead.Stop();
    readers = ahead.ReadersStarted();
  }
  EXPECT_GT(readers, 2);
  EXPECT_LE(readers, 32);
  EXPECT_EQ(scratchOf.size(), static_cast<std::size_t>(readers));
  std::set<const q::JobScratch*> all;
  for (const auto& [thread, scratches] : scratchOf) {
    EXPECT_EQ(scratches.size(), 1u);  // one scratch per reader, reused
    all.insert(scratches.begin(), scratches.end());
  }
  EXPECT_EQ(all.size(), scratchOf.size());  // never shared between readers
  EXPECT_EQ(g::ReadAhead::LiveReaders(), 0);
}

// Quick reads with a consumer now slower, now faster than its readers: the
// hand-off between them goes without the lock, so every record must come
// whole and in order, whichever side waits and whoever wakes whom, while
// the window grows with the readers.
TEST(ReadAhead, QuickJobsComeWholeAndInOrderWhoeverWaits) {
  constexpr std::size_t kJobs = 20000;
  for (const g::ReaderPlan plan : {g::ReaderPlan{2, 16}, g::ReaderPlan{8, 8}}) {
    g::ReadAhead ahead(kJobs, plan, [](std::size_t i, g::ScannedEntry& e, q::JobScratch&) {
      // Every few hundred jobs a reader stalls, so that the consumer waits.
      if (i % 331 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
      e.job.Path = std::to_string(i);
      e.job.Subject.assign(i % 97, 's');
      e.job.Size = i;
    });
    g::ScannedEntry entry;
    for (std::size_t i = 0; i < kJobs; ++i) {
      ASSERT_TRUE(ahead.Take(entry, nullptr)) << i;
      ASSERT_EQ(entry.job.Path, std::to_string(i));
      ASSERT_EQ(entry.job.Subject.size(), i % 97) << i;
      ASSERT_EQ(entry.job.Size, i);
      // Now and then the consumer dawdles, so that the readers wait for room.
      if (i % 997 == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_FALSE(ahead.Take(entry, nullptr));
  }
  EXPECT_EQ(g::ReadAhead::LiveReaders(), 0);
}

// A plan that starts with one reader has one thread until the consumer
// waits for it: nothing is taken here, so nothing makes it grow.
TEST(ReadAhead, OneReaderToStartWith) {
  Gate firstJob;
  Started started;
  g::ReadAhead ahead(100, g::ReaderPlan{1, 128},
                     [&](std::size_t i, g::ScannedEntry& e, q::JobScratch&) {
                       started.Add(i);
                       if (i == 0) firstJob.Wait();
                       e.job.Path = std::to_string(i);
                     });
  ASSERT_TRUE(Eventually([&] { return !started.Jobs().empty(); }));
  EXPECT_EQ(ahead.ReadersStarted(), 1);
  EXPECT_EQ(g::ReadAhead::LiveReaders(), 1);
  firstJob.Open();
  g::ScannedEntry entry;
  for (std::size_t i = 0; i < 100; ++i) {
    ASSERT_TRUE(ahead.Take(entry, nullptr));
    ASSERT_EQ(entry.job.Path, std::to_string(i));
  }
  EXPECT_FALSE(ahead.Take(entry, nullptr));
}

// The hand-over under stress: many tiny jobs, readers now quicker, now
// slower than the consumer, a stop in the middle. Every job taken comes
// once, whole and in order; no job is read twice; nothing is read beyond
// the window of the stop; no reader is left.
TEST(ReadAhead, HandOverUnderStressKeepsOrderAndLosesNothing) {
  struct Case {
    const char* what;
    g::ReaderPlan plan;
    std::size_t jobs;
    std::size_t stopAt;       // jobs taken before the consumer stops; jobs: none
    std::size_t slowReadEvery;  // a read that sleeps every so many jobs; 0: none
    std::size_t slowTakeEvery;  // a take that sleeps every so many jobs; 0: none
  };
  const Case cases[] = {
      {"many tiny jobs, one reader growing", {1, 128}, 100000, 100000, 0, 0},
      {"many tiny jobs, four readers", {4, 4}, 100000, 100000, 0, 0},
      {"many tiny jobs, a share's start", {8, 128}, 50000, 50000, 0, 0},
      {"a stop in the middle, one reader growing", {1, 128}, 50000, 12345, 0, 0},
      {"a stop in the middle, sixteen readers", {16, 16}, 50000, 777, 0, 0},
      {"a stop at the first job", {2, 2}, 1000, 0, 0, 0},
      {"a reader slower than the consumer", {1, 128}, 4000, 4000, 3, 0},
      {"readers slower than the consumer, then a stop", {2, 32}, 4000, 2500, 5, 0},
      {"a consumer slower than its reader", {1, 128}, 20000, 20000, 0, 40},
      {"both slow by turns", {1, 8}, 20000, 20000, 97, 89},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<std::atomic<int>[]> reads(new std::atomic<int>[c.jobs]);
    for (std::size_t i = 0; i < c.jobs; ++i) reads[i].store(0);
    g::ReadAhead ahead(c.jobs, c.plan, [&](std::size_t i, g::ScannedEntry& e, q::JobScratch&) {
      reads[i].fetch_add(1);
      if (c.slowReadEvery != 0 && i % c.slowReadEvery == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      e.job.Path = std::to_string(i);
      e.job.Size = i;
    });
    g::ScannedEntry entry;
    std::size_t taken = 0;
    while (taken < c.stopAt) {
      ASSERT_TRUE(ahead.Take(entry, nullptr)) << taken;
      ASSERT_EQ(entry.job.Path, std::to_string(taken));
      ASSERT_EQ(entry.job.Size, taken);
      ++taken;
      if (c.slowTakeEvery != 0 && taken % c.slowTakeEvery == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (c.stopAt < c.jobs) ahead.Stop();
    EXPECT_FALSE(ahead.Take(entry, nullptr));  // all taken, or stopped
    ahead.Stop();
    EXPECT_EQ(g::ReadAhead::LiveReaders(), 0);
    EXPECT_LE(ahead.ReadersStarted(), c.plan.most);
    const std::size_t window = g::ReadAheadWindow(c.plan.most);
    for (std::size_t i = 0; i < c.jobs; ++i) {
      const int expected = i < taken ? 1 : i < taken + window ? -1 : 0;  // -1: 0 or 1
      const int n = reads[i].load();
      ASSERT_TRUE(expected < 0 ? n <= 1 : n == expected) << "job " << i << " read " << n;
    }
  }
}

// A fixed plan never grows, however hungry the consumer.
TEST(ReadAhead, FixedPlanKeepsItsCount) {
  g::ReadAhead ahead(200, g::ReaderPlan{3, 3},
                     [&](std::size_t i, g::ScannedEntry& e, q::JobScratch&) {
                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                       e.job.Path = std::to_string(i);
                     });
  g::ScannedEntry entry;
  while (ahead.Take(entry, nullptr)) {
  }
  EXPECT_EQ(ahead.ReadersStarted(), 3);
}

}  // namespace
