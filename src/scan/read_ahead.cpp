#include "scan/read_ahead.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace sorvane::scan {
namespace {

std::atomic<int> liveReaders{0};

// Counts a reader thread from its first to its last instruction.
class LiveReader {
 public:
  LiveReader() { liveReaders.fetch_add(1); }
  ~LiveReader() { liveReaders.fetch_sub(1); }
  LiveReader(const LiveReader&) = delete;
  LiveReader& operator=(const LiveReader&) = delete;
};

using Clock = std::chrono::steady_clock;

// A reader reports to the growth rule after this many jobs, or this much
// time reading them, whichever comes first.
constexpr std::size_t kJobsPerReport = 32;
constexpr double kSecondsPerReport = 0.001;

// Room for the widest window the plan may reach, and no more than the jobs.
std::size_t RingSize(ReaderPlan plan, std::size_t jobs) {
  return std::clamp<std::size_t>(ReadAheadWindow(std::max(plan.most, plan.start)), 1,
                                 std::max<std::size_t>(jobs, 1));
}

}  // namespace

std::size_t ReadAheadWindow(int readers) {
  return std::max(static_cast<std::size_t>(std::max(readers, 1)) * kJobsAheadPerReader,
                  kLeastWindow);
}

ReadAhead::ReadAhead(std::size_t jobs, ReaderPlan plan, ReadJob read)
    : jobs_(jobs),
      read_(std::move(read)),
      ring_(std::make_unique<Slot[]>(RingSize(plan, jobs))),
      ringSize_(RingSize(plan, jobs)),
      growth_(plan) {
  wanted_ = growth_.Readers();
  window_.store(std::min(ReadAheadWindow(wanted_), ringSize_));
  growthSettled_.store(growth_.Settled());
  StartReaders();
}

ReadAhead::~ReadAhead() { Stop(); }

void ReadAhead::StartReaders() {
  std::size_t wanted;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (stop_.load()) return;
    wanted = std::min(static_cast<std::size_t>(wanted_), jobs_);
  }
  while (threads_.size() < wanted) {
    threads_.emplace_back([this] { RunReader(); });
    ++readersStarted_;
  }
}

ReadAhead::Claim ReadAhead::ClaimJob(std::size_t& job, std::size_t& limit) {
  std::size_t claimed = claimed_.load(std::memory_order_relaxed);
  for (;;) {
    if (stop_.load(std::memory_order_acquire) || claimed >= jobs_) return Claim::kDone;
    // taken_ (acquire): the consumer is done with the slot's previous job.
    // Looked at only once the room last seen is used up: the window never
    // shrinks, so that room stays.
    if (claimed >= limit) limit = taken_.load(std::memory_order_acquire) + Window();
    if (claimed >= limit) return Claim::kNoRoom;
    if (claimed_.compare_exchange_weak(claimed, claimed + 1, std::memory_order_relaxed)) {
      job = claimed;
      return Claim::kJob;
    }
  }
}

void ReadAhead::WaitForRoom() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Counted before the room is looked at (seq_cst on both sides): a
  // consumer that takes a job after this sees the count and wakes it.
  readersWaiting_.fetch_add(1);
  if (!RoomForWaitingReader()) growth_.ReaderWaitedForRoom();
  while (!RoomForWaitingReader()) {
    readersWake_.wait(lock);
    if (readerWakesPending_.load() > 0) readerWakesPending_.fetch_sub(1);
  }
  readersWaiting_.fetch_sub(1);
}

void ReadAhead::RunReader() {
  const LiveReader alive;
  // This reader's own room, reused from job to job and freed before the
  // thread ends.
  queue::JobScratch scratch;
  ReadTimes times;
  std::size_t limit = 0;
  for (;;) {
    std::size_t job = 0;
    const Claim claim = ClaimJob(job, limit);
    if (claim == Claim::kDone) return;
    if (claim == Claim::kNoRoom) {
      WaitForRoom();
      continue;
    }
    reading_.fetch_add(1, std::memory_order_relaxed);
    // The slot is this reader's alone: the consumer took its previous job
    // and waits for `ready` before touching it.
    Slot& slot = ring_[job % ringSize_];
    if (growthSettled_.load(std::memory_order_relaxed)) {
      read_(job, slot.entry, scratch);
      reading_.fetch_sub(1, std::memory_order_relaxed);
    } else {
      const Clock::time_point start = Clock::now();
      read_(job, slot.entry, scratch);
      const std::chrono::duration<double> took = Clock::now() - start;
      ++times.jobs;
      times.seconds += took.count();
      times.reading += reading_.fetch_sub(1, std::memory_order_relaxed);
    }
    Publish(slot);
    // Slow jobs (a share) are reported one by one, so that the count grows
    // without delay; quick ones in bunches, so that readers on a local disk
    // do not meet at the lock for every job.
    if (times.jobs >= kJobsPerReport || times.seconds >= kSecondsPerReport) Report(times);
  }
}

void ReadAhead::Report(ReadTimes& times) {
  const std::lock_guard<std::mutex> lock(mutex_);
  growth_.JobsRead(times.jobs, times.seconds, times.reading);
  times = ReadTimes{};
  wanted_ = growth_.Readers();
  window_.store(std::min(ReadAheadWindow(wanted_), ringSize_), std::memory_order_relaxed);
  growthSettled_.store(growth_.Settled(), std::memory_order_relaxed);
}

void ReadAhead::Publish(Slot& slot) {
  // seq_cst against the consumer's consumerWaiting_ store and its loads of
  // the flags: either it sees this job ready, or this reader sees it wait.
  slot.ready.store(true);
  if (!consumerWaiting_.load() || !ReadyForConsumer()) return;
  {
    // Taking the lock makes sure the consumer, having seen the batch not
    // ready, is inside its wait before the wake.
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!consumerWaiting_.load()) return;
    consumerWaiting_.store(false);
  }
  consumerWake_.notify_one();
}

bool ReadAhead::ReadyForConsumer() const {
  const std::size_t taken = taken_.load(std::memory_order_relaxed);
  const std::size_t batch =
      std::min({kConsumerBatch, std::max<std::size_t>(Window() / 2, 1), jobs_ - taken});
  for (std::size_t i = 0; i < batch; ++i)
    if (!ring_[(taken + i) % ringSize_].ready.load()) return false;
  return true;
}

bool ReadAhead::RoomForWaitingReader() const {
  const std::size_t window = Window();
  const std::size_t claimed = claimed_.load();
  if (stop_.load() || claimed >= jobs_) return true;
  const std::size_t taken = taken_.load();
  if (claimed >= taken + window) return false;
  return taken + window - claimed >= std::max<std::size_t>(window / 2, 1);
}

bool ReadAhead::ReaderWantedForRoom() const {
  if (!RoomForWaitingReader()) return false;
  if (reading_.load() == 0) return true;
  const std::size_t window = Window();
  const std::size_t room = taken_.load() + window - claimed_.load();
  return room >= window - window / 4;
}

void ReadAhead::WakeReaderForRoom() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (readersWaiting_.load() <= readerWakesPending_.load()) return;
    readerWakesPending_.fetch_add(1);
  }
  readersWake_.notify_one();
}

bool ReadAhead::WaitForJob(Slot& slot, const std::function<bool()>& keepWaiting) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The first batch is waited for however quick the readers are, while
  // they start: only a wait beyond it, or longer than a slice, tells that
  // they are too slow or too few.
  bool startingUp = taken_.load(std::memory_order_relaxed) == 0;
  while (!slot.ready.load()) {
    if (!startingUp) growth_.ConsumerWaited();
    startingUp = false;
    // Starved: every reader is wanted, and more readers may be. Those
    // waiting for room are only woken when they would find it.
    if (readersWaiting_.load() > 0 && RoomForWaitingReader()) {
      readerWakesPending_.store(readersWaiting_.load());
      readersWake_.notify_all();
    }
    if (threads_.size() < static_cast<std::size_t>(wanted_)) {
      lock.unlock();
      StartReaders();
      lock.lock();
    }
    consumerWaiting_.store(true);
    const bool ready = consumerWake_.wait_for(lock, kWaitSlice,
                                              [&] { return ReadyForConsumer() || stop_.load(); });
    consumerWaiting_.store(false);
    if (stop_.load()) return false;
    if (ready || slot.ready.load()) return true;
    lock.unlock();
    const bool goOn = keepWaiting ? keepWaiting() : true;
    lock.lock();
    if (!goOn) return false;
  }
  return true;
}

bool ReadAhead::Take(ScannedEntry& entry, const std::function<bool()>& keepWaiting) {
  if (stop_.load(std::memory_order_relaxed)) return false;
  const std::size_t taken = taken_.load(std::memory_order_relaxed);  // only written here
  if (taken >= jobs_) return false;
  Slot& slot = ring_[taken % ringSize_];
  // acquire: the reader's writes to the entry are seen.
  if (!slot.ready.load(std::memory_order_acquire) && !WaitForJob(slot, keepWaiting)) return false;
  std::swap(entry, slot.entry);
  slot.ready.store(false, std::memory_order_relaxed);
  // seq_cst against a reader's readersWaiting_ count and its look at the
  // room: either it sees this job taken, or this sees it wait.
  taken_.store(taken + 1);
  // One more reader once half the window is free and nobody reads, or
  // three quarters while the readers reading fall behind; the rest join
  // only when the consumer starves, so that readers faster than the
  // consumer (files in the page cache) do not all wake for every half
  // window.
  if (readersWaiting_.load() > readerWakesPending_.load() && ReaderWantedForRoom())
    WakeReaderForRoom();
  return true;
}

void ReadAhead::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
  }
  readersWake_.notify_all();
  consumerWake_.notify_all();
  for (std::thread& t : threads_) {
    if (t.joinable()) t.join();
  }
  threads_.clear();
}

int ReadAhead::ReadersWaitingForRoom() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return readersWaiting_.load();
}

int ReadAhead::LiveReaders() { return liveReaders.load(); }

}  // namespace sorvane::scan
