// Read-ahead for a scan: reader threads open and read the next jobs while
// the one thread that shows them takes them strictly in job order. On a
// network share every open and read waits for the server; many readers in
// flight hide that wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "scan/scan_readers.h"
#include "queue/messages_q.h"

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
  struct Slot {
    ScannedEntry entry;
    bool ready = false;
  };

  void RunReader();
  // Starts readers up to what the growth rule asks for. Consumer thread.
  void StartReaders();
  std::size_t Window() const;
  // Whether a reader that waits for room may go on: there is half a
  // window of room, or nothing left to do. Wakes come in batches rather
  // than once per job taken.
  bool RoomForWaitingReader() const;
  // Whether a waiting consumer may go on: the next few jobs are all read,
  // so that it is woken once per batch rather than once per job.
  bool ReadyForConsumer() const;
  static constexpr std::size_t kConsumerBatch = 16;

  const std::size_t jobs_;
  const ReadJob read_;

  mutable std::mutex mutex_;
  std::condition_variable readersWake_;
  std::condition_variable consumerWake_;
  std::vector<Slot> ring_;   // job i in ring_[i % ring_.size()]
  ReaderGrowth growth_;
  int wanted_ = 1;           // readers the growth rule asks for
  std::size_t claimed_ = 0;  // jobs handed to readers
  int reading_ = 0;          // readers reading a job just now
  std::size_t taken_ = 0;    // jobs taken by the consumer
  bool stop_ = false;
  bool consumerWaiting_ = false;
  int readersWaiting_ = 0;

  std::vector<std::thread> threads_;  // the consumer's alone
  int readersStarted_ = 0;
};

}  // namespace sorvane::scan
