// Scan benchmark: LoadQueue on generated queues of plain jobs.
//   (a) a bare loop doing the same file I/O vs (b) LoadQueue into a grid
//   model, on 100,000 jobs, alternating, best of each;
//   (c) LoadQueue on 10,000 vs 100,000 jobs;
//   (d) peak memory growth per job, from scans in child processes;
//   (e) sorvane-list as a whole process on 100,000 jobs, with the default
//       readers and with one (the scan without threads), against (a): wall
//       time, and CPU (user + system of the child, from wait4), where the
//       readers' hand-offs and wakes show.
// usage: bench_scan [WORK_DIR] [--reps N]
// Without WORK_DIR the queues go into a temporary folder removed at the end;
// with it they are kept and reused by the next run.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "grid/flex_grid_model.h"
#include "form/queue_grid.h"
#include "platform/file_services.h"

namespace {

constexpr std::uint32_t kSmallJobs = 10000;
constexpr std::uint32_t kLargeJobs = 100000;
constexpr char kSmallFolder[] = "S:\\Mercury\\Queue";
constexpr char kLargeFolder[] = "T:\\Mercury\\Queue";
// Twips per width unit of an 8.25-point font at 15 twips per pixel.
constexpr int kWidthUnit = 124;

// (a): list, stat, read each data file's header block and its control file.
std::size_t BareScan(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::size_t bytes = 0;
  std::string path;
  while (const dirent* e = ::readdir(dir)) {
    if (!bench::EndsWithQdf(e->d_name)) continue;
    path.assign(folder).append(1, '/').append(e->d_name);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || st.st_size == 0) continue;
    bytes += bench::ReadJobFiles(path);
  }
  ::closedir(dir);
  return bytes;
}

// The reader count a scan of `folder` ends with.
int SettledReaders(const char* folder) {
  sorvane::grid::FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  sorvane::form::QueueGridScan host(grid, folder);
  return sorvane::form::LoadQueue(host, kWidthUnit, sorvane::platform::RealFileServices())
      .readers;
}

// (b): the scan as the window runs it, without a window.
int ScanRows(const char* folder) {
  sorvane::grid::FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  sorvane::form::QueueGridScan host(grid, folder);
  sorvane::form::LoadQueue(host, kWidthUnit, sorvane::platform::RealFileServices());
  return grid.Rows();
}

// The scan of (b) on the clock.
bench::Timing TimeScan(const char* folder, int& rows) {
  return bench::TimeHeadlessScan(folder, kWidthUnit, rows);
}

// Peak resident size (KiB) of a child process that scans `folder` once.
long ChildPeakKiB(const char* folder, int expectedRows) {
  const pid_t pid = ::fork();
  if (pid == 0) _exit(ScanRows(folder) == expectedRows ? 0 : 1);
  int status = 0;
  struct rusage ru {};
  if (pid < 0 || ::wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return ru.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchArgs args;
  if (!bench::ParseBenchArgs(argc, argv, "bench_scan", "sorvane-bench-XXXXXX", args)) return 2;
  const std::string& work = args.work;
  const int reps = args.reps;
  const bool temporary = args.temporary;
  const std::string small = work + "/q10k", large = work + "/q100k";
  if (!bench::EnsureQueue(small, kSmallJobs) || !bench::EnsureQueue(large, kLargeJobs)) {
    std::fprintf(stderr, "bench_scan: cannot write the queues under %s\n", work.c_str());
    return 1;
  }
  ::setenv("SORVANE_DRIVE_S", small.c_str(), 1);
  ::setenv("SORVANE_DRIVE_T", large.c_str(), 1);
  const int smallRows = static_cast<int>(kSmallJobs) + 1, largeRows = static_cast<int>(kLargeJobs) + 1;

  // (d) first, while this process is still small: children start as copies.
  const long rssSmall = ChildPeakKiB(kSmallFolder, smallRows);
  const long rssLarge = ChildPeakKiB(kLargeFolder, largeRows);

  // Warm the page cache and the folder caches once.
  BareScan(large + "/Mercury/Queue");
  int rows = 0;
  TimeScan(kLargeFolder, rows);

  const std::vector<std::string> listArgs{kLargeFolder};
  bench::Timing bare, scan, scanSmall, list, listOne;
  for (int r = 0; r < reps; ++r) {
    int status = 0;
    list.KeepBest(bench::TimeProcess(SORVANE_LIST_BIN, listArgs, {}, status));
    if (status != 0) return 1;
    listOne.KeepBest(
        bench::TimeProcess(SORVANE_LIST_BIN, listArgs, {"SORVANE_SCAN_READERS=1"}, status));
    std::size_t bytes = 0;
    bare.KeepBest(bench::Measure([&] { bytes = BareScan(large + "/Mercury/Queue"); }));
    if (bytes == 0) return 1;
    scan.KeepBest(TimeScan(kLargeFolder, rows));
    if (rows != largeRows) {
      std::fprintf(stderr, "bench_scan: scan gave %d rows, expected %d\n", rows, largeRows);
      return 1;
    }
    scanSmall.KeepBest(TimeScan(kSmallFolder, rows));
  }

  const double perJob =
      (rssSmall < 0 || rssLarge < 0) ? -1.0 : (rssLarge - rssSmall) * 1024.0 / (kLargeJobs - kSmallJobs);
  std::printf("\nscan benchmark (best of %d, %u and %u jobs)\n", reps,
              static_cast<unsigned>(kSmallJobs), static_cast<unsigned>(kLargeJobs));
  std::printf("%-36s %10s %10s %10s\n", "measure", "wall", "cpu", "target");
  std::printf("%-36s %9.3fs %9.3fs %10s\n", "(a) bare I/O loop, 100k jobs", bare.wall, bare.cpu, "");
  std::printf("%-36s %9.3fs %9.3fs %10s\n", "(b) LoadQueue, 100k jobs", scan.wall, scan.cpu, "");
  std::printf("%-36s %9.2fx %9.2fx %10s\n", "    (b) / (a)", scan.wall / bare.wall,
              scan.cpu / bare.cpu, "<= 1.5x");
  std::printf("%-36s %9d\n", "    readers the scan settled at", SettledReaders(kLargeFolder));
  std::printf("%-36s %9.3fs %9.3fs %10s\n", "(c) LoadQueue, 10k jobs", scanSmall.wall,
              scanSmall.cpu, "");
  std::printf("%-36s %9.2fx %9.2fx %10s\n", "    100k / 10k", scan.wall / scanSmall.wall,
              scan.cpu / scanSmall.cpu, "<= 12x");
  std::printf("%-36s %17ld KiB %10s\n", "(d) peak RSS, scan of 10k jobs", rssSmall, "");
  std::printf("%-36s %17ld KiB %10s\n", "    peak RSS, scan of 100k jobs", rssLarge, "");
  std::printf("%-36s %17.0f B   %10s\n", "    growth per job", perJob, "<= 1536 B");
  std::printf("%-36s %9.3fs %9.3fs %10s\n", "(e) sorvane-list, default readers", list.wall,
              list.cpu, "");
  std::printf("%-36s %9.2fx %9.2fx %10s\n", "    (e) / (a)", list.wall / bare.wall,
              list.cpu / bare.cpu, "<= 1.5x, 1.3x");
  std::printf("%-36s %9.3fs %9.3fs %10s\n", "    sorvane-list, 1 reader", listOne.wall,
              listOne.cpu, "");
  std::printf("%-36s %9.2fx %9.2fx %10s\n", "    1 reader / (a)", listOne.wall / bare.wall,
              listOne.cpu / bare.cpu, "");
  std::printf("%-36s %9.2fx %9.2fx %10s\n", "    default / 1 reader", list.wall / listOne.wall,
              list.cpu / listOne.cpu, "<= 1x");

  if (temporary) bench::RemoveFolder(work);
  return 0;
}
