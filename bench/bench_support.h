// What the scan benchmarks share: the timing of one run, the headless scan
// they compare against, and the generated queues they read. Header-only:
// each bench/*.cpp builds alone.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/demo_tree.h"
#include "grid/flex_grid_model.h"
#include "form/queue_grid.h"
#include "platform/file_services.h"

extern "C" char** environ;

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

// form::LoadQueue of `folder` into a fresh grid model, without a window;
// `rows` takes the grid's row count. The grid is freed outside the timing.
inline Timing TimeHeadlessScan(const char* folder, int widthUnit, int& rows) {
  sorvane::grid::FlexGridModel grid(2, sorvane::form::kQueueGridCols, 1, 1);
  sorvane::form::QueueGridScan host(grid, folder);
  const Timing t = Measure([&] {
    sorvane::form::LoadQueue(host, widthUnit, sorvane::platform::RealFileServices());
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

// The command line of a benchmark that keeps its queues: [WORK_DIR]
// [--reps N]. Without WORK_DIR a temporary folder named after `pattern`
// (ending in XXXXXX) is made, and `temporary` says so. False, after the
// usage on stderr, for other arguments or when no folder could be made.
struct BenchArgs {
  std::string work;
  int reps = 5;
  bool temporary = false;
};
inline bool ParseBenchArgs(int argc, char** argv, const char* name, const char* pattern,
                           BenchArgs& args) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      args.reps = std::max(1, std::atoi(argv[++i]));
    } else if (argv[i][0] != '-' && args.work.empty()) {
      args.work = argv[i];
    } else {
      std::fprintf(stderr, "usage: %s [WORK_DIR] [--reps N]\n", name);
      return false;
    }
  }
  args.temporary = args.work.empty();
  if (args.temporary) args.work = MakeTempFolder(pattern);
  return !args.work.empty();
}

// Runs `program` with `args`, the environment plus `env` ("NAME=value"),
// standard output to /dev/null; the wall time and the child's CPU time.
// `status` takes its exit status (-1 when it did not exit).
inline Timing TimeProcess(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env, int& status) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envs;
  for (char** e = environ; *e != nullptr; ++e) envs.emplace_back(*e);
  envs.insert(envs.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (std::string& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Timing t;
  status = -1;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int st = 0;
    struct rusage ru {};
    if (::wait4(pid, &st, 0, &ru) == pid && WIFEXITED(st)) status = WEXITSTATUS(st);
    t.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
  }
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return t;
}

// ---- The bare file I/O of a scan ---------------------------------------------

inline bool EndsWithQdf(const char* name) {
  const std::size_t n = std::strlen(name);
  return n >= 4 && strcasecmp(name + n - 4, ".qdf") == 0;
}

// Reads a data file up to its first empty line; returns the bytes read.
inline std::size_t ReadHeaderBlock(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return 0;
  }
  char buf[4096];
  std::size_t total = 0;
  char prev[3] = {0, 0, 0};  // the last bytes before this chunk, for a CRLFCR split
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
    std::string window(prev, 3);
    window.append(buf, static_cast<std::size_t>(n));
    if (window.find("\r\n\r") != std::string::npos) break;
    std::memcpy(prev, window.data() + window.size() - 3, 3);
  }
  ::close(fd);
  return total;
}

inline std::size_t ReadWhole(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[4096];
  std::size_t total = 0;
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) total += static_cast<std::size_t>(n);
  ::close(fd);
  return total;
}

// The data files of `folder`, from the listing alone: names and the kind
// the listing gives with them, no request per entry (on a share each one
// is a round trip). Folders the listing names as such are left out; what
// else is no job is found by the reader.
inline std::vector<std::string> ListJobs(const std::string& folder) {
  std::vector<std::string> jobs;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return jobs;
  std::string path;
  while (const dirent* e = ::readdir(dir)) {
    if (!EndsWithQdf(e->d_name) || e->d_type == DT_DIR) continue;
    jobs.push_back(path.assign(folder).append(1, '/').append(e->d_name));
  }
  ::closedir(dir);
  return jobs;
}

// One job's reads: the data file's header block (nothing more for an empty
// one or a folder) and the whole control file.
inline std::size_t ReadJobFiles(std::string path) {
  const std::size_t bytes = ReadHeaderBlock(path);
  if (bytes == 0) return 0;
  path.replace(path.size() - 4, 4, ".QCF");
  return bytes + ReadWhole(path);
}

// The same reads by `threads` reader threads at most 4 per reader ahead of
// a consumer that takes the jobs in listing order; returns the bytes read.
inline std::size_t BareReadAhead(const std::string& folder, int threads) {
  const std::vector<std::string> jobs = ListJobs(folder);
  const std::size_t window = static_cast<std::size_t>(threads) * 4;
  std::vector<std::size_t> bytes(jobs.size());
  std::vector<char> ready(jobs.size(), 0);
  std::mutex m;
  std::condition_variable readerCv, consumerCv;
  std::size_t next = 0, taken = 0;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (;;) {
        std::size_t i;
        {
          std::unique_lock<std::mutex> lock(m);
          readerCv.wait(lock, [&] { return next >= jobs.size() || next < taken + window; });
          if (next >= jobs.size()) return;
          i = next++;
        }
        const std::size_t b = ReadJobFiles(jobs[i]);
        const std::lock_guard<std::mutex> lock(m);
        bytes[i] = b;
        ready[i] = 1;
        if (i == taken) consumerCv.notify_one();
      }
    });
  }
  std::size_t total = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    std::unique_lock<std::mutex> lock(m);
    consumerCv.wait(lock, [&] { return ready[i] != 0; });
    total += bytes[i];
    taken = i + 1;
    readerCv.notify_all();
  }
  for (std::thread& t : pool) t.join();
  return total;
}

}  // namespace bench
