// Servers benchmark: the window's "All", the queues of two servers on two
// slow shares scanned into one grid, against the same two scans one after
// the other. Mounts latency_fs (FUSE) twice, over two generated queues, as
// drives R: and S:, and times, alternating, best of each:
//   (a) LoadQueue of R:\Mercury\Queue, then LoadQueue of S:\Mercury\Queue;
//   (b) LoadQueue of both folders at once (form/server_scan.h).
// The folders overlap when (b) / (a) stays at or below the target (0.6).
// usage: bench_servers [WORK_DIR] [--jobs N] [--delay-us N] [--reps N]
// Needs /dev/fuse and the right to mount (root, or fusermount3).
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "form/queue_grid.h"

namespace {

constexpr double kTarget = 0.6;
constexpr int kRigThreads = 256;

dev_t DeviceOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// One latency_fs mounted over `source` at `mountPoint` while the object
// lives (as bench_share mounts it).
class Rig {
 public:
  Rig(const std::string& source, const std::string& mountPoint, long delayUs)
      : mountPoint_(mountPoint) {
    ::mkdir(mountPoint.c_str(), 0755);
    const dev_t before = DeviceOf(mountPoint);
    const std::string delay = std::to_string(delayUs);
    const std::string inFlight = std::to_string(kRigThreads);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(LATENCY_FS_BIN, LATENCY_FS_BIN, source.c_str(), mountPoint.c_str(), "--delay-us",
              delay.c_str(), "--threads", inFlight.c_str(), "-f", static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200 && pid_ > 0; ++i) {
      if (DeviceOf(mountPoint) != before) {
        mounted_ = true;
        return;
      }
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~Rig() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    ::rmdir(mountPoint_.c_str());
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string mountPoint_;
  pid_t pid_ = -1;
  bool mounted_ = false;
};

const std::vector<sorvane::form::ServerFolder> kFolders = {
    {"R:\\Mercury", "mx1.bench", "R:\\Mercury\\Queue"},
    {"S:\\Mercury", "mx2.bench", "S:\\Mercury\\Queue"}};

// The rows a scan of `folders` into one grid shows, and its time.
bench::Timing TimeScan(const std::vector<sorvane::form::ServerFolder>& folders,
                       std::int64_t& rows) {
  sorvane::grid::FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  sorvane::form::QueueGridScan scan(grid, folders);
  return bench::Measure([&] {
    rows = sorvane::form::LoadQueue(scan, 124, sorvane::platform::RealFileServices()).jobs;
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::string work;
  std::uint32_t jobs = 1000;
  long delayUs = 20000;
  int reps = 2;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--jobs") == 0 && hasValue) {
      jobs = static_cast<std::uint32_t>(std::atol(argv[++i]));
    } else if (std::strcmp(argv[i], "--delay-us") == 0 && hasValue) {
      delayUs = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--reps") == 0 && hasValue) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (argv[i][0] != '-' && work.empty()) {
      work = argv[i];
    } else {
      std::fprintf(stderr,
                   "usage: bench_servers [WORK_DIR] [--jobs N] [--delay-us N] [--reps N]\n");
      return 2;
    }
  }
  ::unsetenv("SORVANE_SCAN_READERS");
  const bool temporary = work.empty();
  if (temporary) work = bench::MakeTempFolder("sorvane-servers-XXXXXX");
  if (work.empty()) return 1;
  int result = 0;
  {
    const std::string sources[2] = {work + "/r" + std::to_string(jobs),
                                    work + "/s" + std::to_string(jobs)};
    for (const std::string& source : sources) {
      if (!bench::EnsureQueue(source, jobs)) {
        std::fprintf(stderr, "bench_servers: cannot write the queue under %s\n", work.c_str());
        return 1;
      }
    }
    Rig r(sources[0], work + "/shareR", delayUs);
    Rig s(sources[1], work + "/shareS", delayUs);
    if (!r.Mounted() || !s.Mounted()) {
      std::fprintf(stderr, "bench_servers: cannot mount %s (is /dev/fuse there?)\n",
                   LATENCY_FS_BIN);
      return 1;
    }
    ::setenv("SORVANE_DRIVE_R", (work + "/shareR").c_str(), 1);
    ::setenv("SORVANE_DRIVE_S", (work + "/shareS").c_str(), 1);
    std::int64_t rows = 0;
    // One untimed pass first: the rig answers the first look-up of each
    // name one at a time, which would time the rig rather than the scan.
    TimeScan(kFolders, rows);
    bench::Timing oneByOne, together;
    std::int64_t rowsApart = 0, rowsTogether = 0;
    for (int i = 0; i < reps; ++i) {
      std::int64_t first = 0, second = 0;
      const bench::Timing a = TimeScan({kFolders[0]}, first);
      const bench::Timing b = TimeScan({kFolders[1]}, second);
      oneByOne.KeepBest(bench::Timing{a.wall + b.wall, a.cpu + b.cpu});
      rowsApart = first + second;
      together.KeepBest(TimeScan(kFolders, rowsTogether));
    }
    if (rowsApart != rowsTogether || rowsTogether != 2 * static_cast<std::int64_t>(jobs)) {
      std::fprintf(stderr, "bench_servers: rows differ: %lld apart, %lld together\n",
                   static_cast<long long>(rowsApart), static_cast<long long>(rowsTogether));
      result = 1;
    }
    const double ratio = together.wall / oneByOne.wall;
    std::printf("\nservers benchmark (2 x %u jobs, %ld us per request, best of %d)\n",
                static_cast<unsigned>(jobs), delayUs, reps);
    std::printf("%-44s %10s %10s\n", "measure", "wall", "target");
    std::printf("%-44s %9.3fs\n", "(a) the two folders one after the other", oneByOne.wall);
    std::printf("%-44s %9.3fs\n", "(b) both folders at once (All)", together.wall);
    std::printf("%-44s %9.2fx %9.1fx\n", "    (b) / (a)", ratio, kTarget);
    if (ratio > kTarget) result = 1;
    ::unsetenv("SORVANE_DRIVE_R");
    ::unsetenv("SORVANE_DRIVE_S");
  }
  if (temporary) bench::RemoveFolder(work);
  return result;
}
