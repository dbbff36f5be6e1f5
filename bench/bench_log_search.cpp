// The log search against grep on the same logs: builds synthetic server
// logs (about 1 GB unless told), then in one run times `grep -F -c -i` over
// them as a process, the first search (which indexes every byte), and a
// later search for another needle after 1 MB was appended; prints the
// index's memory as a share of the logs.
//
//   bench_log_search [MEGABYTES] [FOLDER] [--share DELAY_US]
//
// With --share the searches read the logs through the latency rig
// (latency_fs, a FUSE file system answering each request after DELAY_US),
// standing in for the server's share; grep is left out then.
//
// The logs go to FOLDER (default $TMPDIR/sorvane-logbench-MEGABYTES) and are
// kept there for the next run; both sides read them from the page cache
// (grep runs once before it is timed). Targets: first search within 1.5x
// of grep; the later search within 50 ms; the index within 5%.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "batch/log_search.h"
#include "platform/file_services.h"
#include "platform/paths.h"

extern "C" char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 8;
constexpr char kNeedle[] = "MO0A1B2C";

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Wall and CPU seconds (user + system) of one run; the best of several.
// The machine is shared: the CPU time is the steadier figure.
struct Timing {
  double wall = 1e9;
  double cpu = 1e9;
  void KeepBest(double w, double c) {
    wall = std::min(wall, w);
    cpu = std::min(cpu, c);
  }
};

std::uint64_t Next(std::uint64_t& s) {
  s ^= s << 13;
  s ^= s >> 7;
  s ^= s << 17;
  return s;
}

// Server-like lines: time, job, sender, recipient, size, outcome.
void WriteLines(std::FILE* f, std::uint64_t bytes, std::uint64_t& seed) {
  static const char* kWhat[] = {"delivered",     "queued for retry",      "held",
                                "sent to relay", "refused: mailbox full", "connection closed"};
  char line[256];
  std::uint64_t written = 0;
  while (written < bytes) {
    const std::uint64_t r = Next(seed);
    const int n = std::snprintf(
        line, sizeof line,
        "%02d:%02d:%02d Job MO%07X: from <user%u@example%u.com> to "
        "<rcpt%u@dest%u.org>, %u bytes, %s\r\n",
        static_cast<int>(r % 24), static_cast<int>(r >> 8 & 63) % 60,
        static_cast<int>(r >> 16 & 63) % 60, static_cast<unsigned>(r >> 20 & 0xFFFFFFF),
        static_cast<unsigned>(r >> 48 & 1023), static_cast<unsigned>(r >> 58),
        static_cast<unsigned>(r >> 40 & 4095), static_cast<unsigned>(r >> 52 & 63),
        static_cast<unsigned>(r % 99991), kWhat[(r >> 33) % 6]);
    std::fwrite(line, 1, static_cast<std::size_t>(n), f);
    written += static_cast<std::uint64_t>(n);
  }
}

std::string LogName(int i) { return "MC2026120" + std::to_string(i + 1) + ".LOG"; }

// The logs, oldest first, a day apart; the needle in the oldest and newest.
std::uint64_t MakeLogs(const fs::path& folder, std::uint64_t total) {
  fs::create_directories(folder);
  std::uint64_t seed = 88172645463325252ull;
  std::uint64_t size = 0;
  for (int i = 0; i < kFiles; ++i) {
    const fs::path path = folder / LogName(i);
    if (!fs::exists(path) || fs::file_size(path) < total / kFiles) {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (f == nullptr) return 0;
      WriteLines(f, total / kFiles / 2, seed);
      if (i == 0 || i == kFiles - 1)
        std::fprintf(f, "12:00:00 Job %s: from <a@b.c> to <d@e.f>, 1 bytes, held\r\n", kNeedle);
      WriteLines(f, total / kFiles / 2, seed);
      std::fclose(f);
    }
    fs::last_write_time(path,
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * (kFiles - i)));
    size += fs::file_size(path);
  }
  return size;
}

// `grep -F -c -i NEEDLE FILES...`, run as a process: its wall and CPU time.
void TimeGrep(const fs::path& folder, const char* needle, Timing& best) {
  std::vector<std::string> args{"grep", "-F", "-c", "-i", needle};
  for (int i = 0; i < kFiles; ++i) args.push_back((folder / LogName(i)).string());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const double start = Now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ) != 0) return;
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  posix_spawn_file_actions_destroy(&actions);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
  best.KeepBest(Now() - start, seconds(usage.ru_utime) + seconds(usage.ru_stime));
}

#ifndef LATENCY_FS_BIN
#define LATENCY_FS_BIN ""  // built without libfuse3: no --share
#endif

dev_t DeviceOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// The latency rig mounted over `source` at `mountPoint` while the object lives.
class Share {
 public:
  Share(const std::string& source, const std::string& mountPoint, long delayUs)
      : mountPoint_(mountPoint) {
    ::mkdir(mountPoint.c_str(), 0755);
    const dev_t before = DeviceOf(mountPoint);
    const std::string delay = std::to_string(delayUs);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(LATENCY_FS_BIN, LATENCY_FS_BIN, source.c_str(), mountPoint.c_str(), "--delay-us",
              delay.c_str(), "--cache-s", "0", "-f", static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200 && pid_ > 0 && !mounted_; ++i) {
      mounted_ = DeviceOf(mountPoint) != before;
      if (!mounted_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~Share() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    ::rmdir(mountPoint_.c_str());
  }
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string mountPoint_;
  pid_t pid_ = -1;
  bool mounted_ = false;
};

// Appends 1 MB of lines to the newest log, one of them naming a new job;
// returns that job's name.
std::string AppendMegabyte(const fs::path& folder, std::uint64_t& seed) {
  char needle[32];
  std::snprintf(needle, sizeof needle, "MO%08llX",
                static_cast<unsigned long long>(Next(seed) & 0xFFFFFFFF));
  std::FILE* f = std::fopen((folder / LogName(kFiles - 1)).c_str(), "ab");
  WriteLines(f, 1 << 19, seed);
  std::fprintf(f, "12:30:00 Job %s: from <a@b.c> to <d@e.f>, 1 bytes, held\r\n", needle);
  WriteLines(f, 1 << 19, seed);
  std::fclose(f);
  return needle;
}

// The searches through the latency rig: the first, then a later one after
// 1 MB was appended, then one with nothing new.
int ThroughShare(const fs::path& folder, std::uint64_t size, long delayUs) {
  if (std::string(LATENCY_FS_BIN).empty()) {
    std::fprintf(stderr, "bench_log_search: built without the latency rig\n");
    return 1;
  }
  const std::string mountPoint = folder.string() + "-share";
  Share share(folder.string(), mountPoint, delayUs);
  if (!share.Mounted()) {
    std::fprintf(stderr, "bench_log_search: cannot mount %s (is /dev/fuse there?)\n",
                 LATENCY_FS_BIN);
    return 1;
  }
  ::setenv("SORVANE_DRIVE_L", mountPoint.c_str(), 1);
  sorvane::platform::ForgetFolderCache();
  const std::vector<std::string> folders{"L:\\"};
  sorvane::batch::LogIndex index(sorvane::platform::RealFileServices());
  double start = Now();
  const std::size_t firstHits = index.Search(folders, {kNeedle}, 50).hits.size();
  const double first = Now() - start;
  std::uint64_t seed = static_cast<std::uint64_t>(Now() * 1e6) | 1;
  const std::string needle = AppendMegabyte(folder, seed);
  start = Now();
  const std::size_t laterHits = index.Search(folders, {needle}, 50).hits.size();
  const double later = Now() - start;
  start = Now();
  const std::size_t againHits = index.Search(folders, {kNeedle}, 50).hits.size();
  const double again = Now() - start;
  std::printf("through the rig, %ld us a request, %.0f MB of logs:\n", delayUs,
              static_cast<double>(size) / (1 << 20));
  std::printf("first search:                %8.3f s\n", first);
  std::printf("later search, 1 MB appended: %8.1f ms\n", later * 1e3);
  std::printf("later search, nothing new:   %8.1f ms\n", again * 1e3);
  const bool found = firstHits == 2 && laterHits == 1 && againHits == 2;
  if (!found) std::fprintf(stderr, "bench_log_search: wrong hits\n");
  return found ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  long shareDelayUs = -1;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--share" && i + 1 < argc) {
      shareDelayUs = std::strtol(argv[++i], nullptr, 10);
    } else {
      args.push_back(argv[i]);
    }
  }
  const std::uint64_t megabytes =
      !args.empty() ? std::strtoull(args[0].c_str(), nullptr, 10) : 1024;
  const char* tmp = std::getenv("TMPDIR");
  const fs::path folder = args.size() > 1 ? fs::path(args[1])
                                          : fs::path(tmp != nullptr ? tmp : "/tmp") /
                                                ("sorvane-logbench-" + std::to_string(megabytes));
  std::printf("logs: %s, %llu MB asked\n", folder.c_str(),
              static_cast<unsigned long long>(megabytes));
  const std::uint64_t size = MakeLogs(folder, megabytes << 20);
  if (size == 0) {
    std::fprintf(stderr, "bench_log_search: cannot write %s\n", folder.c_str());
    return 1;
  }
  if (shareDelayUs >= 0) return ThroughShare(folder, size, shareDelayUs);
  ::setenv("SORVANE_DRIVE_L", folder.c_str(), 1);
  sorvane::platform::ForgetFolderCache();

  Timing grep;
  TimeGrep(folder, kNeedle, grep);  // into the page cache
  grep = Timing();
  for (int i = 0; i < 3; ++i) TimeGrep(folder, kNeedle, grep);

  const std::vector<std::string> folders{"L:\\"};
  auto& files = sorvane::platform::RealFileServices();
  Timing first;
  std::size_t firstHits = 0;
  for (int i = 0; i < 3; ++i) {
    sorvane::batch::LogIndex fresh(files);
    const double wall = Now(), cpu = CpuNow();
    firstHits = fresh.Search(folders, {kNeedle}, 50).hits.size();
    first.KeepBest(Now() - wall, CpuNow() - cpu);
  }

  sorvane::batch::LogIndex index(files);
  index.Search(folders, {kNeedle}, 50);
  Timing later, again;
  std::size_t laterHits = 0, againHits = 0;
  std::uint64_t seed = static_cast<std::uint64_t>(Now() * 1e6) | 1;
  for (int i = 0; i < 3; ++i) {
    // A needle no run before wrote: only the appended line holds it.
    const std::string needle = AppendMegabyte(folder, seed);
    double wall = Now(), cpu = CpuNow();
    laterHits = index.Search(folders, {needle}, 50).hits.size();
    later.KeepBest(Now() - wall, CpuNow() - cpu);
    wall = Now();
    cpu = CpuNow();
    againHits = index.Search(folders, {kNeedle}, 50).hits.size();
    again.KeepBest(Now() - wall, CpuNow() - cpu);
  }

  const double mb = static_cast<double>(size) / (1 << 20);
  std::printf("logs: %d files, %.0f MB; best of 3 runs, wall (CPU)\n", kFiles, mb);
  std::printf("grep -F -c -i:               %8.3f s (%.3f s CPU)\n", grep.wall, grep.cpu);
  std::printf(
      "first search (indexes all):  %8.3f s (%.3f s CPU)  %.2fx grep wall, %.2fx CPU"
      "  [target <= 1.5x]\n",
      first.wall, first.cpu, first.wall / grep.wall, first.cpu / grep.cpu);
  std::printf("later search, 1 MB appended: %8.1f ms (%.1f ms CPU)  [target <= 50 ms]\n",
              later.wall * 1e3, later.cpu * 1e3);
  std::printf("later search, nothing new:   %8.1f ms (%.1f ms CPU)\n", again.wall * 1e3,
              again.cpu * 1e3);
  std::printf("index memory: %zu bytes = %.2f%% of the logs  [target <= 5%%]\n",
              index.MemoryBytes(), 100.0 * index.MemoryBytes() / size);
  const bool found = firstHits == 2 && laterHits == 1 && againHits == 2;
  if (!found)
    std::fprintf(stderr, "bench_log_search: wrong hits (%zu %zu %zu)\n", firstHits, laterHits,
                 againHits);
  return found ? 0 : 1;
}
