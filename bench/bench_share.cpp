// Share benchmark: the scan through a file system that answers every
// request late, as a network share does. Mounts latency_fs (FUSE) over a
// generated queue and in one run times, alternating, best of each:
//   (a) a bare program doing the scan's reads with N reader threads ahead
//       of an in-order consumer (listing without a request per entry), and
//   (b) sorvane-list with its default readers (SORVANE_SCAN_READERS unset),
// then reports the reader count the scan settled at (an in-process scan of
// the same folder) and how long sorvane-list takes to end after SIGINT
// during its listing and during its reads.
// Without a scenario option it runs both standing scenarios:
//   10,000 jobs at 1 ms per request against 32 bare readers (<= 1.5x);
//   2,000 jobs at 20 ms per request, 256 requests in flight in the rig,
//   against 128 bare readers (<= 1.3x).
// usage: bench_share [WORK_DIR] [--jobs N --delay-us N --bare-readers N
//                    --rig-threads N --target X] [--reps N] [--sweep]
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

constexpr char kFolder[] = "R:\\Mercury\\Queue";

struct Scenario {
  std::uint32_t jobs;
  long delayUs;
  int bareReaders;
  int rigThreads;
  double target;  // (b) / (a) at most
};

dev_t DeviceOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// The rig, mounted over `source` at `mountPoint` while the object lives.
class Rig {
 public:
  Rig(const std::string& source, const std::string& mountPoint, long delayUs, int threads)
      : mountPoint_(mountPoint) {
    ::mkdir(mountPoint.c_str(), 0755);
    const dev_t before = DeviceOf(mountPoint);
    const std::string delay = std::to_string(delayUs);
    const std::string inFlight = std::to_string(threads);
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
      ::kill(pid_, SIGTERM);  // the file system unmounts itself as it ends
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);  // in case it could not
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

bench::Timing TimeList(const std::string& mountPoint, int readers) {
  std::vector<std::string> env{"SORVANE_DRIVE_R=" + mountPoint};
  if (readers > 0) env.push_back("SORVANE_SCAN_READERS=" + std::to_string(readers));
  int status = 0;
  const bench::Timing t = bench::TimeProcess(SORVANE_LIST_BIN, {kFolder}, env, status);
  if (status != 0) std::fprintf(stderr, "bench_share: sorvane-list ended with %d\n", status);
  return t;
}

// The reader count an in-process scan of the mounted queue ends with, and
// its time.
int SettledReaders(const std::string& mountPoint, double& seconds) {
  ::setenv("SORVANE_DRIVE_R", mountPoint.c_str(), 1);
  sorvane::grid::FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  sorvane::form::QueueGridScan host(grid, kFolder);
  sorvane::form::ScanTotals totals;
  const bench::Timing t = bench::Measure([&] {
    totals = sorvane::form::LoadQueue(host, 124, sorvane::platform::RealFileServices());
  });
  seconds = t.wall;
  // The children started later take the drive from their own list.
  ::unsetenv("SORVANE_DRIVE_R");
  return totals.readers;
}

// Seconds from SIGINT, sent `after` seconds into a sorvane-list run, to its
// end; negative when it could not be started.
double StopTime(const std::string& mountPoint, double after) {
  const std::string drive = "SORVANE_DRIVE_R=" + mountPoint;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::putenv(const_cast<char*>(drive.c_str()));
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execl(SORVANE_LIST_BIN, SORVANE_LIST_BIN, kFolder, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return -1;
  std::this_thread::sleep_for(std::chrono::duration<double>(after));
  const auto sent = std::chrono::steady_clock::now();
  ::kill(pid, SIGINT);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
}

int RunScenario(const std::string& work, const Scenario& sc, int reps, bool sweep) {
  const std::string source = work + "/q" + std::to_string(sc.jobs);
  if (!bench::EnsureQueue(source, sc.jobs)) {
    std::fprintf(stderr, "bench_share: cannot write the queue under %s\n", work.c_str());
    return 1;
  }
  // A mount point of its own: the process keeps the folder listings it has
  // seen, and another scenario's queue under the same path would be a
  // folder that changed under them.
  const std::string mountPoint = work + "/share" + std::to_string(sc.jobs);
  Rig rig(source, mountPoint, sc.delayUs, sc.rigThreads);
  if (!rig.Mounted()) {
    std::fprintf(stderr, "bench_share: cannot mount %s (is /dev/fuse there?)\n", LATENCY_FS_BIN);
    return 1;
  }
  int result = 0;
  const std::string queue = mountPoint + "/Mercury/Queue";
  // One untimed pass of each first: the rig answers the first look-up of
  // each name one at a time (a fresh mount took 80 s where a warm one
  // takes 3 s at 20 ms), which would time the rig rather than the scan.
  bench::BareReadAhead(queue, sc.bareReaders);
  TimeList(mountPoint, 0);
  bench::Timing bare, list;
  for (int r = 0; r < reps; ++r) {
    std::size_t bytes = 0;
    bare.KeepBest(bench::Measure([&] { bytes = bench::BareReadAhead(queue, sc.bareReaders); }));
    if (bytes == 0) result = 1;
    list.KeepBest(TimeList(mountPoint, 0));
  }
  double scanSeconds = 0;
  const int readers = SettledReaders(mountPoint, scanSeconds);
  std::printf("\nshare benchmark (%u jobs, %ld us per request, %d in flight in the rig, best of %d)\n",
              static_cast<unsigned>(sc.jobs), sc.delayUs, sc.rigThreads, reps);
  std::printf("%-44s %10s %10s\n", "measure", "wall", "target");
  std::printf("%-44s %9.3fs\n",
              ("(a) bare, " + std::to_string(sc.bareReaders) + " readers ahead of consumer").c_str(),
              bare.wall);
  std::printf("%-44s %9.3fs\n", "(b) sorvane-list, default readers", list.wall);
  std::printf("%-44s %9.2fx %9.1fx\n", "    (b) / (a)", list.wall / bare.wall, sc.target);
  std::printf("%-44s %9d  (in-process scan %.3fs)\n", "    readers the scan settled at", readers,
              scanSeconds);
  // A stop early in the listing, and one in the middle of the reads.
  const double listingStop = StopTime(mountPoint, 0.05);
  const double readingStop = StopTime(mountPoint, list.wall / 2);
  std::printf("%-44s %9.3fs %9.1fs\n", "    end after SIGINT at 0.05 s", listingStop, 0.5);
  std::printf("%-44s %9.3fs %9.1fs\n", "    end after SIGINT halfway", readingStop, 2.0);
  if (sweep) {
    for (const int n : {8, 16, 32, 64, 128}) {
      const bench::Timing t = TimeList(mountPoint, n);
      std::printf("%-44s %9.3fs\n", ("    sorvane-list, " + std::to_string(n) + " readers").c_str(),
                  t.wall);
    }
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::string work;
  Scenario custom{10000, 1000, 32, 256, 1.5};
  bool customScenario = false;
  int reps = 2;
  bool sweep = false;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--jobs") == 0 && hasValue) {
      custom.jobs = static_cast<std::uint32_t>(std::atol(argv[++i]));
      customScenario = true;
    } else if (std::strcmp(argv[i], "--delay-us") == 0 && hasValue) {
      custom.delayUs = std::atol(argv[++i]);
      customScenario = true;
    } else if (std::strcmp(argv[i], "--bare-readers") == 0 && hasValue) {
      custom.bareReaders = std::max(1, std::atoi(argv[++i]));
      customScenario = true;
    } else if (std::strcmp(argv[i], "--rig-threads") == 0 && hasValue) {
      custom.rigThreads = std::max(1, std::atoi(argv[++i]));
      customScenario = true;
    } else if (std::strcmp(argv[i], "--target") == 0 && hasValue) {
      custom.target = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--reps") == 0 && hasValue) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--sweep") == 0) {
      sweep = true;
    } else if (argv[i][0] != '-' && work.empty()) {
      work = argv[i];
    } else {
      std::fprintf(stderr,
                   "usage: bench_share [WORK_DIR] [--jobs N --delay-us N --bare-readers N "
                   "--rig-threads N --target X] [--reps N] [--sweep]\n");
      return 2;
    }
  }
  ::unsetenv("SORVANE_SCAN_READERS");
  const bool temporary = work.empty();
  if (temporary) {
    work = bench::MakeTempFolder("sorvane-share-XXXXXX");
    if (work.empty()) return 1;
  }
  std::vector<Scenario> scenarios;
  if (customScenario) {
    scenarios.push_back(custom);
  } else {
    scenarios.push_back({10000, 1000, 32, 256, 1.5});  // a share on the LAN
    scenarios.push_back({2000, 20000, 128, 256, 1.3});  // a share over a VPN
  }
  int result = 0;
  for (const Scenario& sc : scenarios) result |= RunScenario(work, sc, reps, sweep);
  if (temporary) bench::RemoveFolder(work);
  return result;
}
