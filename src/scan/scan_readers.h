// How many reader threads a scan reads ahead with, and how that number
// follows the share.
#pragma once

#include <cstddef>
#include <string_view>


namespace sorvane::scan {

// The most reader threads a scan may have: one request in flight each.
inline constexpr int kMaxScanReaders = 128;

// Where a scan of a share starts when nothing fixes the count: enough
// requests in flight from the first job on to hide a far server's wait,
// few enough that a small queue starts no crowd of threads.
inline constexpr int kInitialScanReaders = 8;

// Where a scan of a local file system starts: one reader keeps up with the
// consumer while the files are in memory, and more would only cost wakes
// and switches on the same cores; they come when the consumer waits.
inline constexpr int kInitialLocalReaders = 1;

// The readers of one scan: it starts with `start` and may grow up to
// `most` (equal when the count is fixed).
struct ReaderPlan {
  int start = kInitialScanReaders;
  int most = kMaxScanReaders;
  bool operator==(const ReaderPlan&) const = default;
};

// The plan for one folder: a plan that may grow starts with
// kInitialLocalReaders when the folder is on a local file system, and as
// it is on a share (or where that is not known); a fixed count stays.
ReaderPlan PlanForFolder(ReaderPlan plan, bool localFileSystem);

// The whole number from 1 to kMaxScanReaders that `text` holds (decimal
// digits only, nothing around them); 0 for anything else. The rule of
// [Scan] Readers and of SORVANE_SCAN_READERS.
int ParseScanReaders(std::string_view text);

// The plan of the next scan: SORVANE_SCAN_READERS when it holds a valid
// count, else [Scan] Readers of the settings file (scan/scan_settings.h),
// each a fixed count (1: the scan reads on its own thread); else
// kInitialScanReaders growing up to kMaxScanReaders with the share (see
// ReaderGrowth; PlanForFolder starts it at one on a local file system).
// A value of the variable that is set but not valid is ignored, and so are
// the settings' refused Readers lines: the front ends name them
// (scan/scan_settings.h). Reads the environment on every call.
ReaderPlan ScanReaderPlan();

// The rule by which the readers of a scan grow: more readers only while
// the consumer waits for them and they still bring more jobs per second.
// Readers report the time each job took them and how many readers were
// reading then, and when one of them waited for room in the window; the
// consumer reports when it had to wait for a job. Once the readers of the
// current count have read as many jobs as there are readers, the rule looks
// at what happened meanwhile:
// - the consumer never waited (it is the slower side): no change;
// - a reader waited for room (the readers are ahead of the consumer at
//   times, so more of them would only wait too): no change;
// - else it compares the count's throughput (readers reading / mean time
//   per job) with the last one's: while it grew by kGrowthWorthIt at
//   least, the count doubles (up to `most`); else the count stays where it
//   is for the rest of the scan.
// Readers waiting for room do not count as reading either. Not thread-safe:
// the read-ahead calls it under its lock.
class ReaderGrowth {
 public:
  static constexpr double kGrowthWorthIt = 1.5;

  explicit ReaderGrowth(ReaderPlan plan);

  // One job read by a reader took `seconds` while `reading` readers (this
  // one included) were reading; 0: all of them.
  void JobRead(double seconds, int reading = 0);
  // `jobs` jobs read, taking `seconds` together, with `reading` the readers
  // reading as each one ended, summed: as many JobRead calls, reported at
  // once.
  void JobsRead(std::size_t jobs, double seconds, double reading);
  // The consumer found the next job not read yet.
  void ConsumerWaited();
  // A reader found the window full: the jobs it may read are all read.
  void ReaderWaitedForRoom();

  // How many readers the scan should have now.
  int Readers() const { return readers_; }
  // True once the count will change no more.
  bool Settled() const { return settled_; }

 private:
  void Decide();

  int readers_;
  const int most_;
  bool settled_;
  std::size_t jobs_ = 0;      // jobs read since the count last changed
  double seconds_ = 0;        // their time
  double reading_ = 0;        // the readers reading as each one ended, summed
  bool consumerWaited_ = false;
  bool readerWaitedForRoom_ = false;
  double lastThroughput_ = 0;  // jobs per second of the count before
};

}  // namespace sorvane::scan
