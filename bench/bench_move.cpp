// Move benchmark: SafeRename of N jobs from a queue folder into its Wait
// folder, with renameat2(RENAME_NOREPLACE) and with the link fallback that
// file systems without the flag (NFS, some shares) get, forced. Each round
// writes the jobs afresh; best of the rounds for each way, then the ratio.
// usage: bench_move [--jobs N] [--reps N] [--profile-fallback]
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "platform/file_services_posix.h"
#include "platform/paths.h"
#include "queue/safe_rename.h"

namespace {

constexpr char kQueue[] = "M:\\Mercury\\Queue";
constexpr char kWait[] = "M:\\Mercury\\Queue\\Wait";

struct Options {
  int jobs = 5000;
  int reps = 3;
  bool fallbackOnly = false;  // one fallback round, for a profiler
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--profile-fallback") {
      o.fallbackOnly = true;
    } else if ((arg == "--jobs" || arg == "--reps") && i + 1 < argc) {
      (arg == "--jobs" ? o.jobs : o.reps) = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_move [--jobs N] [--reps N] [--profile-fallback]\n");
      return false;
    }
  }
  return true;
}

std::string JobName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "J%07d.QDF", i);
  return name;
}

// A fresh queue of `jobs` small data files and an empty Wait folder.
bool WriteQueue(const std::string& root, int jobs) {
  std::error_code ec;
  std::filesystem::remove_all(root + "/Mercury", ec);
  std::filesystem::create_directories(root + "/Mercury/Queue/Wait", ec);
  if (ec) return false;
  for (int i = 0; i < jobs; ++i) {
    const std::string path = root + "/Mercury/Queue/" + JobName(i);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, "Subject: move\r\n\r\n", 17) == 17;
    ::close(fd);
    if (!written) return false;
  }
  sorvane::platform::ForgetFolderCache();
  return true;
}

// Seconds to move every job; -1 when a move failed.
double TimeMoves(int jobs) {
  sorvane::platform::FileServices& fs = sorvane::platform::RealFileServices();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < jobs; ++i) {
    const sorvane::queue::MoveResult r = sorvane::queue::SafeRename(kQueue, kWait, JobName(i), fs);
    if (r.outcome != sorvane::queue::MoveOutcome::kMoved) {
      std::fprintf(stderr, "move of %s failed\n", JobName(i).c_str());
      return -1;
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BestOf(const std::string& root, const Options& o, bool fallback) {
  sorvane::platform::internal::ForceLinkFallbackForTests(fallback);
  double best = 1e9;
  for (int rep = 0; rep < o.reps; ++rep) {
    if (!WriteQueue(root, o.jobs)) return -1;
    const double t = TimeMoves(o.jobs);
    if (t < 0) return -1;
    best = std::min(best, t);
  }
  sorvane::platform::internal::ForceLinkFallbackForTests(false);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) return 2;
  std::string root = (std::filesystem::temp_directory_path() / "sorvane-bench-move-XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) return 1;
  ::setenv("SORVANE_DRIVE_M", root.c_str(), 1);
  int status = 0;
  if (o.fallbackOnly) {
    o.reps = 1;
    const double fallback = BestOf(root, o, true);
    std::printf("%d jobs, link fallback: %.3f s\n", o.jobs, fallback);
    status = fallback < 0;
  } else {
    const double rename = BestOf(root, o, false);
    const double fallback = BestOf(root, o, true);
    if (rename < 0 || fallback < 0) {
      status = 1;
    } else {
      std::printf("%d jobs, best of %d: renameat2 %.3f s, link fallback %.3f s, ratio %.2f\n",
                  o.jobs, o.reps, rename, fallback, fallback / rename);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return status;
}
