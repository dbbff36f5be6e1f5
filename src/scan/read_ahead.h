// Read-ahead for a scan: reader threads open and read the next jobs while
// the one thread that shows them takes them strictly in job order. On a
// network share every open and read waits for the server; many readers in
// flight hide that wait.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "queue/messages_q.h"
#include "scan/scan_readers.h"

namespace sorvane::scan {

// What a reader found at one listed entry of a queue folder.
struct ScannedEntry {
  enum class Kind {
    kJob,      // a row: `job` filled (name only when it could not be read)
    kEmpty,    // a data file of length 0: counted, not read
    kNotAJob,  // a folder after all: skipped
  };
  Kind kind = Kind::kNotAJob;
  queue::QueueJobInfo job;
};

// Jobs read ahead per reader: room for each reader to go on while the job
// the consumer waits for is still slow to come.
inline constexpr std::size_t kJobsAheadPerReader = 4;
// The least window, whatever the readers: a reader ahead of the consumer
// sleeps once per half of it, and a waiting consumer wakes once per batch
// of a quarter of it, not once per job or two.
inline constexpr std::size_t kLeastWindow = 64;

// The window of a read-ahead with `readers` readers: how many jobs may be
// read, or being read, from the one the consumer takes next on.
std::size_t ReadAheadWindow(int readers);

// How long the consumer waits for a job before it runs its waiting hook.
inline constexpr std::chrono::milliseconds kWaitSlice{50};

class ReadAhead {
 public:
  // Fills `into` for job `index` (it holds an older job: reset what you
  // fill). Runs on the reader threads, several at a time, once per job,
  // each reader with its own `scratch`; it must not throw.
  using ReadJob =
      std::function<void(std::size_t index, ScannedEntry& into, queue::JobScratch& scratch)>;

  // Starts plan.start readers (at least one, at most `jobs`) over the jobs
  // 0 .. jobs - 1, and more as ReaderGrowth asks, up to plan.most. Jobs
  // are read at most ReadAheadWindow(readers) ahead: job i is only started
  // once job i - window has been taken.
  ReadAhead(std::size_t jobs, ReaderPlan plan, ReadJob read);
  // Stops and joins: no reader outlives the object.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Takes the next job in order: waits until it is read, then swaps it with
  // `entry` (whose old contents go back to be reused). While waiting, runs
  // `keepWaiting` every kWaitSlice on the calling thread; when it returns
  // false, Take gives up. False when it gave up, after Stop, or when every
  // job has been taken. One consumer thread only; readers are started on
  // it.
  bool Take(ScannedEntry& entry, const std::function<bool()>& keepWaiting);

  // Readers start no further job, finish the one they read and are joined
  // before this returns. Calling it again does nothing. Consumer thread.
  void Stop();

  // How many reader threads this read-ahead has started, also after Stop.
  // Consumer thread.
  int ReadersStarted() const { return readersStarted_; }

  // For tests: how many readers wait for room in the window just now, and
  // how many reader threads of any read-ahead run in the process.
  int ReadersWaitingForRoom() const;
  static int LiveReaders();

 private:
  // A job read is handed over through `ready` alone: the reader that
  // claimed the job sets it once `entry` is filled, the consumer clears it
  // once it has taken `entry`. Neither takes the lock for that.
  struct Slot {
    ScannedEntry entry;
    std::atomic<bool> ready{false};
  };
  // What a reader's growth report holds: the jobs it read since its last
  // report.
  struct ReadTimes {
    std::size_t jobs = 0;
    double seconds = 0;
    double reading = 0;  // readers reading as each job ended, summed
  };
  enum class Claim { kJob, kNoRoom, kDone };

  void RunReader();
  // Job `job` is this reader's when kJob. Takes no lock. `limit` is the
  // reader's own: the first job it knows it has no room for yet.
  Claim ClaimJob(std::size_t& job, std::size_t& limit);
  // Sleeps until half a window is free, or nothing is left to do.
  void WaitForRoom();
  // Hands `times` to the growth rule and follows what it asks for.
  void Report(ReadTimes& times);
  // Sets the job's slot ready, and wakes the consumer when it waits and its
  // batch is now read.
  void Publish(Slot& slot);
  // Waits, running `keepWaiting` every kWaitSlice, until `slot` is ready.
  // False when the consumer is to give up.
  bool WaitForJob(Slot& slot, const std::function<bool()>& keepWaiting);
  // Whether the consumer, having taken a job, should wake a reader that
  // waits for room: half the window is free and no reader reads, or three
  // quarters are.
  bool ReaderWantedForRoom() const;
  // Wakes one reader waiting for room, unless one is already woken.
  void WakeReaderForRoom();
  // Starts readers up to what the growth rule asks for. Consumer thread.
  void StartReaders();
  std::size_t Window() const { return window_.load(std::memory_order_relaxed); }
  // Whether a reader that waits for room may go on: there is half a
  // window of room, or nothing left to do. Wakes come in batches rather
  // than once per job taken.
  bool RoomForWaitingReader() const;
  // Whether a waiting consumer may go on: the next few jobs are all read,
  // so that it is woken once per batch rather than once per job.
  bool ReadyForConsumer() const;
  static constexpr std::size_t kConsumerBatch = kLeastWindow / 4;

  const std::size_t jobs_;
  const ReadJob read_;
  const std::unique_ptr<Slot[]> ring_;  // job i in ring_[i % ringSize_]
  const std::size_t ringSize_;

  // Read and written without the lock: a job is claimed by moving claimed_
  // on while it stays below taken_ + window_, so that its slot's previous
  // job has been taken. What the readers write per job and what the
  // consumer writes per job lie on cache lines of their own, so that
  // neither side's count travels to the other core with every job.
  static constexpr std::size_t kCacheLine = 64;
  alignas(kCacheLine) std::atomic<std::size_t> claimed_{0};  // jobs handed to readers
  std::atomic<int> reading_{0};                              // readers reading a job just now
  alignas(kCacheLine) std::atomic<std::size_t> taken_{0};    // jobs taken by the consumer
  alignas(kCacheLine) std::atomic<std::size_t> window_{1};
  std::atomic<bool> stop_{false};
  std::atomic<bool> growthSettled_{false};
  // Who sleeps: read without the lock so that nobody is woken who does not
  // wait; set under the lock before the sleeper checks its condition.
  std::atomic<bool> consumerWaiting_{false};
  std::atomic<int> readersWaiting_{0};
  std::atomic<int> readerWakesPending_{0};  // woken, not yet running

  mutable std::mutex mutex_;
  std::condition_variable readersWake_;
  std::condition_variable consumerWake_;
  ReaderGrowth growth_;  // under mutex_
  int wanted_ = 1;       // readers the growth rule asks for; under mutex_

  std::vector<std::thread> threads_;  // the consumer's alone
  int readersStarted_ = 0;
};

}  // namespace sorvane::scan
