// The form's memory at a million jobs: the grid's rows and cells and the
// job store, as a scan leaves them, then while every column is sorted and
// while a find filters the rows. The jobs are real demo jobs (every shape:
// 8-bit and encoded subjects, QIF files, folded lines), a sample of them
// written and read by the scan, then given to the form again and again
// under names of their own, as a queue of that size would give them.
// Prints the heap in use and the resident set (Linux), or the private
// bytes and the address space in use (Windows), per job; the 32-bit
// Windows build shows whether a million jobs fit in its address space.
//
//   bench_form_memory [--jobs N] [--sample N]
#ifdef _WIN32
#include <psapi.h>
#include <windows.h>
#else
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "form/job_store.h"
#include "form/queue_grid.h"
#include "form/sorvane_form.h"
#include "platform/file_services.h"
#include "platform/launcher.h"
#include "quiet_view.h"
#include "tools/demo_tree.h"

namespace {

namespace f = sorvane::form;

// What the system says the process uses now.
struct Usage {
  double heap = 0;      // Linux: malloc's bytes in use; Windows: private bytes
  double resident = 0;  // Linux: resident set; Windows: address space in use
  double peak = 0;      // Linux: resident high-water mark; Windows: peak private
};

#ifdef _WIN32
Usage Now() {
  Usage u;
  PROCESS_MEMORY_COUNTERS_EX pmc{};
  pmc.cb = sizeof pmc;
  if (K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc),
                              sizeof pmc)) {
    u.heap = static_cast<double>(pmc.PrivateUsage);
    u.peak = static_cast<double>(pmc.PeakPagefileUsage);
  }
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status))
    u.resident = static_cast<double>(status.ullTotalVirtual - status.ullAvailVirtual);
  return u;
}
const char* const kHeapName = "private bytes";
const char* const kResidentName = "address space used";
const char* const kPeakName = "peak private bytes";
#else
double StatusKib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return std::atof(line.c_str() + n);
  return 0;
}
Usage Now() {
  Usage u;
  u.heap = static_cast<double>(mallinfo2().uordblks);
  u.resident = StatusKib("VmRSS:") * 1024;
  u.peak = StatusKib("VmHWM:") * 1024;
  return u;
}
const char* const kHeapName = "heap in use";
const char* const kResidentName = "resident set";
const char* const kPeakName = "resident high-water mark";
#endif

double Seconds(const std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Print(const char* what, const Usage& base, const Usage& now, double jobs) {
  std::printf("%-34s %s %6.0f B/job, %s %6.0f B/job, %s %6.0f B/job\n", what, kHeapName,
              (now.heap - base.heap) / jobs, kResidentName, (now.resident - base.resident) / jobs,
              kPeakName, (now.peak - base.peak) / jobs);
  std::fflush(stdout);
}

// The window that shows nothing.
class NullView : public bench::QuietView {};

// The sample: `count` demo jobs written under `root` and read by the scan.
std::vector<sorvane::queue::QueueJobInfo> ReadSample(std::uint32_t count, std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / "sorvane-bench-memory";
  std::error_code ec;
  fs::remove_all(root, ec);
  std::vector<sorvane::queue::QueueJobInfo> jobs;
  if (!sorvane::demo::WriteDemoTree(root.generic_string(), count, 1, false)) return jobs;
#ifdef _WIN32
  folder = (root / "Mercury" / "Queue").string();
#else
  ::setenv("SORVANE_DRIVE_P", root.c_str(), 1);
  folder = "P:\\Mercury\\Queue";
#endif
  sorvane::grid::FlexGridModel grid(2, f::kQueueGridCols, 1, 1);
  f::JobStore store;
  f::QueueGridScan scan(grid, folder);
  scan.KeepJobsIn(&store);
  f::LoadQueue(scan, 124, sorvane::platform::RealFileServices());
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
    if (const f::StoredJob* job = store.OfRow(grid, r)) jobs.push_back(job->info);
  fs::remove_all(root, ec);
  return jobs;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t jobs = 1000000;
  std::uint32_t sample = 2000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
      jobs = static_cast<std::uint32_t>(std::max(1, std::atoi(argv[++i])));
    } else if (std::strcmp(argv[i], "--sample") == 0 && i + 1 < argc) {
      sample = static_cast<std::uint32_t>(std::max(1, std::atoi(argv[++i])));
    } else {
      std::fprintf(stderr, "usage: bench_form_memory [--jobs N] [--sample N]\n");
      return 2;
    }
  }
  std::string folder;
  std::vector<sorvane::queue::QueueJobInfo> read = ReadSample(sample, folder);
  if (read.empty()) {
    std::fprintf(stderr, "bench_form_memory: no sample jobs could be written and read\n");
    return 1;
  }
  std::printf("%u jobs, from %zu demo jobs read by the scan (%zu-bit build)\n",
              static_cast<unsigned>(jobs), read.size(), sizeof(void*) * 8);

  NullView view;
  sorvane::platform::RecordingLauncher launcher;
  f::SorvaneForm form(view, sorvane::platform::RealFileServices(), launcher);
  f::SetupGrid(form.MSFlexGrid1, 124);
  const Usage base = Now();
  auto start = std::chrono::steady_clock::now();
  sorvane::queue::QueueJobInfo job;
  for (std::uint32_t i = 0; i < jobs; ++i) {
    job = read[i % read.size()];
    // A name of its own, of the server's shape: two letters, six hex digits.
    char name[16];
    std::snprintf(name, sizeof name, "M%c%06X.QDF", 'A' + static_cast<int>(i >> 24),
                  static_cast<unsigned>(i & 0xFFFFFF));
    job.Path = folder + "\\" + name;
    f::AddQueueRow(form.MSFlexGrid1, job, folder, &form.Jobs());
  }
  form.MSFlexGrid1.RemoveItem(form.MSFlexGrid1.Rows() - 1);
  std::printf("filled in %.1f s\n", Seconds(start));
  const double n = jobs;
  Print("rows and jobs kept", base, Now(), n);

  for (int c = 0; c < form.MSFlexGrid1.Cols(); ++c) {
    form.MSFlexGrid1.SetRow(0);
    form.MSFlexGrid1.SetCol(c);
    start = std::chrono::steady_clock::now();
    form.MnuPOPHSortA_Click();
    std::printf("  sort by column %d: %.2f s\n", c, Seconds(start));
  }
  Print("after a sort by every column", base, Now(), n);

  form.MnuPOPBFind_Click();
  start = std::chrono::steady_clock::now();
  form.txt_Find_Change("invoice");
  std::printf("  find \"invoice\": %.2f s, %d rows shown\n", Seconds(start),
              form.MSFlexGrid1.Rows() - form.MSFlexGrid1.FixedRows());
  Print("with the find open", base, Now(), n);
  form.FindBar_Close();
  Print("find closed", base, Now(), n);
  return 0;
}
