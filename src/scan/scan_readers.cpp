/*
 * Picks a scan's reader count from SORVANE_SCAN_READERS, then from the settings' [Scan] Readers,
 * and otherwise uses a growing default, then carries out ReaderGrowth's doubling rule. Readers
 * feed JobRead or JobsRead, and both sides flag their waits. Every `readers_` jobs, Decide weighs
 * the round and clears its totals, so each count is judged on its own jobs.
 */
#include "scan/scan_readers.h"

#include <algorithm>
#include <cstdlib>

#include "scan/scan_settings.h"

namespace sorvane::scan {
namespace {

// The settings file's [Scan] Readers as a fixed count, else growing.
ReaderPlan PlanWithoutVariable() {
  const int fromSettings = SiteScanSettings().readers;
  // A fixed count is a plan whose start equals its most; a 0 from the settings leaves the default
  // plan of 8 growing to 128.
  if (fromSettings > 0) return {fromSettings, fromSettings};
  return {};
}

}  // namespace

int ParseScanReaders(std::string_view text) {
  constexpr std::size_t kMostDigits = 3;
  // Three digits at most keeps the sum from overflowing: "1000" is refused here, "129" below, and
  // "007" gives 7.
  if (text.empty() || text.size() > kMostDigits) return 0;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= kMaxScanReaders ? value : 0;
}

ReaderPlan ScanReaderPlan() {
  const char* text = std::getenv("SORVANE_SCAN_READERS");
  if (text == nullptr || *text == '\0') return PlanWithoutVariable();
  if (const int readers = ParseScanReaders(text); readers != 0) return {readers, readers};
  return PlanWithoutVariable();
}

ReaderPlan PlanForFolder(ReaderPlan plan, bool localFileSystem) {
  if (plan.start >= plan.most || !localFileSystem) return plan;
  plan.start = kInitialLocalReaders;
  return plan;
}

ReaderGrowth::ReaderGrowth(ReaderPlan plan)
    : readers_(std::max(plan.start, 1)),
      most_(std::max(plan.most, readers_)),
      settled_(readers_ >= most_) {}

void ReaderGrowth::JobRead(double seconds, int reading) {
  JobsRead(1, seconds, reading > 0 ? reading : readers_);
}

void ReaderGrowth::JobsRead(std::size_t jobs, double seconds, double reading) {
  if (settled_ || jobs == 0) return;
  jobs_ += jobs;
  seconds_ += seconds;
  // Per job, a report of more readers than the current count is counted as the count.
  reading_ += std::min(reading, static_cast<double>(readers_) * static_cast<double>(jobs));
  if (jobs_ >= static_cast<std::size_t>(readers_)) Decide();
}

void ReaderGrowth::ConsumerWaited() { consumerWaited_ = true; }

void ReaderGrowth::ReaderWaitedForRoom() { readerWaitedForRoom_ = true; }

void ReaderGrowth::Decide() {
  const double meanSeconds = seconds_ / static_cast<double>(jobs_);
  const double meanReading = reading_ / static_cast<double>(jobs_);
  const bool waited = consumerWaited_;
  const bool ahead = readerWaitedForRoom_;
  jobs_ = 0;
  seconds_ = 0;
  reading_ = 0;
  consumerWaited_ = false;
  readerWaitedForRoom_ = false;
  // Readers that are not waited for, or that at times have nothing left to
  // read, would only wait for room themselves.
  if (!waited || ahead) return;
  // Example: one reader, a round of 1 job in 0.01 s gives 100 jobs per second and the count
  // doubles to 2; if 2 then give 200 (at least 1.5 × 100) it goes to 4, and if 4 give only 250
  // (below 300) it settles at 4.
  const double throughput = meanSeconds > 0 ? meanReading / meanSeconds : 0;
  if (lastThroughput_ > 0 && throughput < lastThroughput_ * kGrowthWorthIt) {
    settled_ = true;
    return;
  }
  lastThroughput_ = throughput;
  readers_ = std::min(readers_ * 2, most_);
  settled_ = readers_ >= most_;
}

}  // namespace sorvane::scan
