// Writes demo queue folders and drive trees: job files as the mail server
// leaves them (CRLF lines, upper-case 8.3 names, a control file per job, QIF
// files), the same bytes on every system for a given seed. sorvane-demo, the
// tests and the benchmarks link it (library sorvane_demo_tree).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "queue/split_mix.h"

namespace sorvane::demo {

// Jobs per folder that JobBaseName can name uniquely.
constexpr std::uint32_t kMaxJobs = 1u << 24;

// splitmix64: the same sequence on every platform for a given seed.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() { return queue::SplitMix64(state_); }
  // Uniform in [0, n); n > 0.
  std::uint32_t Below(std::uint32_t n) {
    return static_cast<std::uint32_t>((Next() >> 32) * n >> 32);
  }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) { return items[Below(N)]; }

 private:
  std::uint64_t state_;
};

// ---- Files (native paths, '/' between parts) ------------------------------

// Writes `content` to the file `path` as bytes (no CRLF translation),
// replacing it; false when it cannot be opened or a write fails. Plain
// runtime calls, so that a hundred thousand jobs write quickly.
bool WriteFile(const std::string& path, std::string_view content);

// Makes the folder `path` and those above it that are missing (mkdir -p);
// true when it is a folder afterwards.
bool MakeDirs(const std::string& path);

// True when the folder holds an entry named "*.qdf" (any case); false too
// when it cannot be listed.
bool HoldsDataFiles(const std::string& folder);

// ---- Queues ----------------------------------------------------------------

// An 8-character upper-case base name: `prefix` (2 letters) and 6 hex digits
// of a bijective scramble of `index`, so names look random yet never repeat
// for index < kMaxJobs.
std::string JobBaseName(std::string_view prefix, std::uint32_t index, std::uint64_t seed);

// `jobs` plain jobs (upper-case .QDF/.QCF pairs, no QIF files) in `folder`,
// made when missing. False on the first write that fails.
bool WriteBenchQueue(const std::string& folder, std::uint32_t jobs, std::uint64_t seed);

// `jobs` (< kMaxJobs) jobs named with `prefix` in `folder`, made when
// missing, varied by job number so that even a small queue shows every case
// (no Date, no control file, QIF files named or not, encoded and 8-bit
// subjects, folded lines). False on the first write that fails.
bool WriteDemoQueue(const std::string& folder, std::string_view prefix, std::uint32_t jobs,
                    Random& rng, std::uint64_t seed);

// The demo drive tree under `root` (drive P:): the normal queue with `jobs`
// (< kMaxJobs) jobs, one empty data file and a folder named like one, the
// wait and error queues, the log folders and the mailbox folders. With
// `benchShape`, only the normal queue of plain jobs. False on the first
// write that fails (what was written stays).
bool WriteDemoTree(const std::string& root, std::uint32_t jobs, std::uint64_t seed,
                   bool benchShape);

}  // namespace sorvane::demo
