#include "grid/read_ahead.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace sorvane::grid {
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

}  // namespace

std::size_t ReadAheadWindow(int readers) {
  return static_cast<std::size_t>(std::max(readers, 1)) * kJobsAheadPerReader;
}

ReadAhead::ReadAhead(std::size_t jobs, int readers, std::size_t window, ReadJob read)
    : jobs_(jobs),
      window_(std::max<std::size_t>({window, static_cast<std::size_t>(std::max(readers, 1)), 1})),
      read_(std::move(read)),
      ring_(window_) {
  const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(std::max(readers, 1)), jobs_);
  threads_.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) threads_.emplace_back([this] { RunReader(); });
}

ReadAhead::~ReadAhead() { Stop(); }

void ReadAhead::RunReader() {
  const LiveReader alive;
  for (;;) {
    std::size_t job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!stop_ && claimed_ < jobs_ && claimed_ >= taken_ + window_) {
        ++readersWaiting_;
        readersWake_.wait(lock, [this] { return RoomForWaitingReader(); });
        --readersWaiting_;
      }
      if (stop_ || claimed_ >= jobs_) return;
      job = claimed_++;
    }
    // The slot is this reader's alone: the consumer took its previous job
    // (claimed_ < taken_ + window_) and waits for `ready` before touching it.
    Slot& slot = ring_[job % window_];
    read_(job, slot.record);
    const std::lock_guard<std::mutex> lock(mutex_);
    slot.ready = true;
    if (consumerWaiting_ && ReadyForConsumer()) consumerWake_.notify_one();
  }
}

bool ReadAhead::ReadyForConsumer() const {
  const std::size_t batch = std::min({kConsumerBatch, std::max<std::size_t>(window_ / 2, 1),
                                      jobs_ - taken_});
  for (std::size_t i = 0; i < batch; ++i)
    if (!ring_[(taken_ + i) % window_].ready) return false;
  return true;
}

bool ReadAhead::RoomForWaitingReader() const {
  const std::size_t room = taken_ + window_ - claimed_;
  return stop_ || claimed_ >= jobs_ || room >= std::max<std::size_t>(window_ / 2, 1);
}

bool ReadAhead::Take(queue::QueueJobInfo& record, const std::function<bool()>& keepWaiting) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (stop_ || taken_ >= jobs_) return false;
  Slot& slot = ring_[taken_ % window_];
  while (!slot.ready) {
    // Starved: every reader is wanted.
    if (readersWaiting_ > 0) readersWake_.notify_all();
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
  std::swap(record, slot.record);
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

}  // namespace sorvane::grid
