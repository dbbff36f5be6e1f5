#include "form/server_scan.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "scan/queue_scan.h"

namespace sorvane::form {
namespace {

// How long the calling thread waits for an entry before it lets the window
// breathe (WhileWaiting), as a single scan does.
constexpr std::chrono::milliseconds kWaitSlice{50};

// One entry of a folder, copied off the scan that read it.
struct Entry {
  std::size_t folder = 0;
  bool empty = false;  // an empty data file: only `name` is set
  queue::QueueJobInfo job;
  std::string name;
};

// The entries on their way from the folders' threads to the calling one.
class Mailbox {
 public:
  explicit Mailbox(std::size_t folders) : listed_(folders, false), running_(folders) {}

  // A folder's thread: waits for room; false once the scan is to stop.
  bool Put(Entry entry) {
    std::unique_lock<std::mutex> held(lock_);
    room_.wait(held, [&] { return stop_ || items_.size() < kServerScanBuffer; });
    if (stop_) return false;
    items_.push_back(std::move(entry));
    ready_.notify_one();
    return true;
  }

  void Finished(std::size_t folder, bool listed, int readers) {
    const std::lock_guard<std::mutex> held(lock_);
    listed_[folder] = listed;
    readers_ = std::max(readers_, readers);
    --running_;
    ready_.notify_one();
  }

  bool Stopped() {
    const std::lock_guard<std::mutex> held(lock_);
    return stop_;
  }

  void Stop() {
    const std::lock_guard<std::mutex> held(lock_);
    stop_ = true;
    room_.notify_all();
  }

  // The calling thread: waits up to `wait` for entries and moves them all to
  // `out`; false when every folder has finished and nothing is left.
  bool Take(std::deque<Entry>& out, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> held(lock_);
    ready_.wait_for(held, wait, [&] { return !items_.empty() || running_ == 0; });
    out.swap(items_);
    room_.notify_all();
    return running_ > 0 || !out.empty();
  }

  ServerScanOutcome Outcome() {
    const std::lock_guard<std::mutex> held(lock_);
    return ServerScanOutcome{listed_, readers_};
  }

 private:
  std::mutex lock_;
  std::condition_variable ready_, room_;
  std::deque<Entry> items_;
  std::vector<bool> listed_;
  std::size_t running_;
  int readers_ = 1;
  bool stop_ = false;
};

// The sink of one folder's thread: every entry goes to the mailbox.
class FolderSink : public scan::ScanSink {
 public:
  FolderSink(Mailbox& mailbox, std::size_t folder) : mailbox_(mailbox), folder_(folder) {}

  void Job(const queue::QueueJobInfo& job, std::string_view fileName) override {
    if (!mailbox_.Put(Entry{folder_, false, job, std::string(fileName)})) stopped_ = true;
  }
  void EmptyDataFile(std::string_view fileName) override {
    if (!mailbox_.Put(Entry{folder_, true, {}, std::string(fileName)})) stopped_ = true;
  }
  bool StopRequested() override { return stopped_ || mailbox_.Stopped(); }

 private:
  Mailbox& mailbox_;
  const std::size_t folder_;
  bool stopped_ = false;
};

void ScanOneFolder(const std::string& folder, std::size_t index, Mailbox& mailbox,
                   platform::FileServices& fs, scan::ReaderPlan readers) {
  scan::ScanOutcome outcome;
  try {
    FolderSink sink(mailbox, index);
    outcome = scan::ScanQueueFolder(folder, sink, fs, readers);
  } catch (...) {
    outcome.listed = false;  // out of memory: the folder counts as not listed
  }
  mailbox.Finished(index, outcome.listed, outcome.readers);
}

// Hands the entries to the sink until they or the scan end; false on a stop.
bool Deliver(std::deque<Entry>& batch, QueueGridScan& scan) {
  for (Entry& e : batch) {
    scan.SetCurrentFolder(e.folder);
    if (e.empty) {
      scan.EmptyDataFile(e.name);
    } else {
      scan.Job(e.job, e.name);
    }
    if (scan.StopRequested()) return false;
  }
  batch.clear();
  return true;
}

ServerScanOutcome ScanOneAfterAnother(QueueGridScan& scan, platform::FileServices& fs,
                                      scan::ReaderPlan readers) {
  ServerScanOutcome outcome;
  const std::vector<ServerFolder>& folders = scan.Folders();
  outcome.listed.assign(folders.size(), false);
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (scan.StopRequested()) break;
    scan.SetCurrentFolder(i);
    const scan::ScanOutcome one = scan::ScanQueueFolder(folders[i].folder, scan, fs, readers);
    outcome.listed[i] = one.listed;
    outcome.readers = std::max(outcome.readers, one.readers);
  }
  return outcome;
}

}  // namespace

ServerScanOutcome ScanServerFolders(QueueGridScan& scan, platform::FileServices& fs,
                                    scan::ReaderPlan readers) {
  if (!fs.ReadsOnSeveralThreads()) return ScanOneAfterAnother(scan, fs, readers);
  const std::vector<ServerFolder>& folders = scan.Folders();
  Mailbox mailbox(folders.size());
  std::vector<std::thread> threads;
  threads.reserve(folders.size());
  for (std::size_t i = 0; i < folders.size(); ++i)
    threads.emplace_back(ScanOneFolder, std::cref(folders[i].folder), i, std::ref(mailbox),
                         std::ref(fs), readers);
  std::deque<Entry> batch;
  while (true) {
    if (scan.StopRequested()) break;
    const bool more = mailbox.Take(batch, kWaitSlice);
    if (batch.empty()) {
      if (!more) break;
      scan.WhileWaiting();
      continue;
    }
    if (!Deliver(batch, scan)) break;
  }
  mailbox.Stop();  // a stop, or nothing left: the threads end either way
  for (std::thread& t : threads) t.join();
  return mailbox.Outcome();
}

}  // namespace sorvane::form
