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

}  // namespace

std::size_t ReadAheadWindow(int readers) {
  return static_cast<std::size_t>(std::max(readers, 1)) * kJobsAheadPerReader;
}

ReadAhead::ReadAhead(std::size_t jobs, ReaderPlan plan, ReadJob read)
    : jobs_(jobs),
      read_(std::move(read)),
      ring_(std::clamp<std::size_t>(ReadAheadWindow(std::max(plan.most, plan.start)), 1,
                                    std::max<std::size_t>(jobs, 1))),
      growth_(plan) {
  wanted_ = growth_.Readers();
  StartReaders();
}

ReadAhead::~ReadAhead() { Stop(); }

void ReadAhead::StartReaders() {
  std::size_t wanted;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    wanted = std::min(static_cast<std::size_t>(wanted_), jobs_);
  }
  while (threads_.size() < wanted) {
    threads_.emplace_back([this] { RunReader(); });
    ++readersStarted_;
  }
}

std::size_t ReadAhead::Window() const {
  return std::min(ReadAheadWindow(wanted_), ring_.size());
}

void ReadAhead::RunReader() {
  const LiveReader alive;
  // This reader's own room, reused from job to job and freed before the
  // thread ends.
  queue::JobScratch scratch;
  for (;;) {
    std::size_t job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!stop_ && claimed_ < jobs_ && claimed_ >= taken_ + Window()) {
        ++readersWaiting_;
        readersWake_.wait(lock, [this] { return RoomForWaitingReader(); });
        --readersWaiting_;
      }
      if (stop_ || claimed_ >= jobs_) return;
      job = claimed_++;
      ++reading_;
    }
    // The slot is this reader's alone: the consumer took its previous job
    // (claimed_ < taken_ + window) and waits for `ready` before touching it.
    Slot& slot = ring_[job % ring_.size()];
    const Clock::time_point start = Clock::now();
    read_(job, slot.entry, scratch);
    const std::chrono::duration<double> took = Clock::now() - start;
    const std::lock_guard<std::mutex> lock(mutex_);
    slot.ready = true;
    growth_.JobRead(took.count(), reading_);
    --reading_;
    wanted_ = growth_.Readers();
    if (consumerWaiting_ && ReadyForConsumer()) consumerWake_.notify_one();
  }
}

bool ReadAhead::ReadyForConsumer() const {
  const std::size_t batch = std::min({kConsumerBatch, std::max<std::size_t>(Window() / 2, 1),
                                      jobs_ - taken_});
  for (std::size_t i = 0; i < batch; ++i)
    if (!ring_[(taken_ + i) % ring_.size()].ready) return false;
  return true;
}

bool ReadAhead::RoomForWaitingReader() const {
  const std::size_t window = Window();
  if (stop_ || claimed_ >= jobs_) return true;
  if (claimed_ >= taken_ + window) return false;
  return taken_ + window - claimed_ >= std::max<std::size_t>(window / 2, 1);
}

bool ReadAhead::Take(ScannedEntry& entry, const std::function<bool()>& keepWaiting) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (stop_ || taken_ >= jobs_) return false;
  Slot& slot = ring_[taken_ % ring_.size()];
  while (!slot.ready) {
    growth_.ConsumerWaited();
    // Starved: every reader is wanted, and more readers may be.
    if (readersWaiting_ > 0) readersWake_.notify_all();
    if (threads_.size() < static_cast<std::size_t>(wanted_)) {
      lock.unlock();
      StartReaders();
      lock.lock();
    }
    consumerWaiting_ = true;
    const bool ready =
        consumerWake_.wait_for(lock, kWaitSlice, [&] { return ReadyForConsumer() || stop_; });
    consumerWaiting_ = false;
    if (stop_) return false;
    if (ready || slot.ready) break;
    lock.unlock();
    const bool goOn = keepWaiting ? keepWaiting() : true;
    lock.lock();
    if (!goOn) return false;
  }
  std::swap(entry, slot.entry);
  slot.ready = false;
  ++taken_;
  // One more reader once half the window is free; the rest join only when
  // the consumer starves, so that readers faster than the consumer (files
  // in the page cache) do not all wake for every half window.
  if (readersWaiting_ > 0 && RoomForWaitingReader()) readersWake_.notify_one();
  return true;
}

void ReadAhead::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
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
  return readersWaiting_;
}

int ReadAhead::LiveReaders() { return liveReaders.load(); }

}  // namespace sorvane::scan
