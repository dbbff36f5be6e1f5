// What the scan benchmarks share: the timing of one run, the headless scan
// they compare against, and the generated queues they read. Header-only:
// each bench/*.cpp builds alone.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "../tools/demo_tree.h"
#include "grid/flex_grid_model.h"
#include "grid/queue_grid.h"
#include "platform/file_services.h"

namespace bench {

// Wall time and this process's CPU time (user + system) of one run. On a
// machine shared with other work the CPU time is the steadier figure.
struct Timing {
  double wall = 1e9;
  double cpu = 1e9;
  void KeepBest(const Timing& t) {
    wall = std::min(wall, t.wall);
    cpu = std::min(cpu, t.cpu);
  }
};

inline double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

inline Timing Measure(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  work();
  Timing t;
  t.cpu = CpuSeconds() - cpuStart;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return t;
}

// grid::LoadQueue of `folder` into a fresh grid model, without a window;
// `rows` takes the grid's row count. The grid is freed outside the timing.
inline Timing TimeHeadlessScan(const char* folder, int widthUnit, int& rows) {
  sorvane::grid::FlexGridModel grid(2, sorvane::grid::kQueueGridCols, 1, 1);
  sorvane::grid::ScanHost host;
  const Timing t = Measure([&] {
    sorvane::grid::LoadQueue(grid, folder, widthUnit, host,
                             sorvane::platform::RealFileServices());
  });
  rows = grid.Rows();
  return t;
}

// Writes `jobs` plain jobs into root/Mercury/Queue unless it already holds
// data files from an earlier run.
inline bool EnsureQueue(const std::string& root, std::uint32_t jobs) {
  const std::string queue = root + "/Mercury/Queue";
  if (sorvane::demo::HoldsDataFiles(queue)) return true;
  std::printf("writing %u jobs into %s ...\n", static_cast<unsigned>(jobs), queue.c_str());
  std::fflush(stdout);
  return sorvane::demo::WriteDemoTree(root, jobs, 1, /*benchShape=*/true);
}

// A new folder under the temporary directory named after `pattern`, which
// ends in XXXXXX; empty when none could be made.
inline std::string MakeTempFolder(const char* pattern) {
  std::string path = (std::filesystem::temp_directory_path() / pattern).string();
  if (::mkdtemp(path.data()) == nullptr) return std::string();
  return path;
}

inline void RemoveFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

}  // namespace bench
