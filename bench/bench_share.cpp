// Share benchmark: the scan through a file system that answers every
// request late, as a network share does. Mounts latency_fs (FUSE) over a
// generated queue of 10,000 jobs, then in one run times
//   (a) a bare program doing the scan's reads with 32 reader threads ahead
//       of an in-order consumer, and
//   (b) sorvane-list with its default readers (SORVANE_SCAN_READERS unset),
// both through the rig, alternating, best of each; with --sweep also
// sorvane-list at 8, 16, 32 and 64 readers. Unmounts at the end.
// usage: bench_share [WORK_DIR] [--delay-us N] [--reps N] [--sweep]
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
#include "grid/scan_readers.h"

namespace {

constexpr std::uint32_t kJobs = 10000;
constexpr int kBareReaders = 32;
constexpr char kFolder[] = "R:\\Mercury\\Queue";

dev_t DeviceOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// The rig, mounted over `source` at `mountPoint` while the object lives.
class Rig {
 public:
  Rig(const std::string& source, const std::string& mountPoint, long delayUs)
      : mountPoint_(mountPoint) {
    ::mkdir(mountPoint.c_str(), 0755);
    const dev_t before = DeviceOf(mountPoint);
    const std::string delay = std::to_string(delayUs);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(LATENCY_FS_BIN, LATENCY_FS_BIN, source.c_str(), mountPoint.c_str(), "--delay-us",
              delay.c_str(), "-f", static_cast<char*>(nullptr));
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

}  // namespace

int main(int argc, char** argv) {
  std::string work;
  long delayUs = 1000;
  int reps = 2;
  bool sweep = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--delay-us") == 0 && i + 1 < argc) {
      delayUs = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--sweep") == 0) {
      sweep = true;
    } else if (argv[i][0] != '-' && work.empty()) {
      work = argv[i];
    } else {
      std::fprintf(stderr, "usage: bench_share [WORK_DIR] [--delay-us N] [--reps N] [--sweep]\n");
      return 2;
    }
  }
  ::unsetenv("SORVANE_SCAN_READERS");
  const bool temporary = work.empty();
  if (temporary) {
    work = bench::MakeTempFolder("sorvane-share-XXXXXX");
    if (work.empty()) return 1;
  }
  const std::string source = work + "/q10k";
  if (!bench::EnsureQueue(source, kJobs)) {
    std::fprintf(stderr, "bench_share: cannot write the queue under %s\n", work.c_str());
    return 1;
  }
  int result = 0;
  {
    const std::string mountPoint = work + "/share";
    Rig rig(source, mountPoint, delayUs);
    if (!rig.Mounted()) {
      std::fprintf(stderr, "bench_share: cannot mount %s (is /dev/fuse there?)\n", LATENCY_FS_BIN);
      result = 1;
    } else {
      const std::string queue = mountPoint + "/Mercury/Queue";
      bench::Timing bare, list;
      for (int r = 0; r < reps; ++r) {
        std::size_t bytes = 0;
        bare.KeepBest(bench::Measure([&] { bytes = bench::BareReadAhead(queue, kBareReaders); }));
        if (bytes == 0) result = 1;
        list.KeepBest(TimeList(mountPoint, 0));
      }
      std::printf("\nshare benchmark (%u jobs, %ld us per request, best of %d)\n",
                  static_cast<unsigned>(kJobs), delayUs, reps);
      std::printf("%-40s %10s %10s\n", "measure", "wall", "target");
      std::printf("%-40s %9.3fs\n", "(a) bare, 32 readers ahead of consumer", bare.wall);
      std::printf("%-40s %9.3fs\n", "(b) sorvane-list, default readers", list.wall);
      std::printf("%-40s %9.2fx %10s\n", "    (b) / (a)", list.wall / bare.wall, "<= 1.5x");
      if (sweep) {
        for (const int readers : {8, 16, 32, 64}) {
          const bench::Timing t = TimeList(mountPoint, readers);
          std::printf("%-40s %9.3fs\n", ("    sorvane-list, " + std::to_string(readers) + " readers").c_str(), t.wall);
        }
      }
    }
  }
  if (temporary) bench::RemoveFolder(work);
  return result;
}
