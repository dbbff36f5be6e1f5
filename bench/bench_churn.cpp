// Churn benchmark: the scan of a wait queue while the folder keeps
// changing. 20,000 jobs, every other one as Hold leaves it (a lower-case
// data file without its control file); the scan of the quiet folder, then
// the same scan while another process makes about 500 changes a second in
// the folder (jobs moved out and back, data files rewritten by rename,
// names changing their letters). Best of each; the folder listings the
// letter-case look-ups took are counted too.
// usage: bench_churn [--reps N] [--ops-per-second N]
#include <signal.h>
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
#include "platform/ascii.h"
#include "platform/folder_cache.h"
#include "platform/paths.h"

namespace {

constexpr std::uint32_t kJobs = 20000;
constexpr char kFolder[] = "W:\\Mercury\\Queue";
constexpr int kWidthUnit = 124;

// Turns every other job into what Hold leaves: the data file in lower
// case, no control file.
bool HoldEveryOther(const std::string& queue, std::vector<std::string>& dataNames) {
  for (std::uint32_t i = 0; i < kJobs; ++i) {
    const std::string base = sorvane::demo::JobBaseName("XE", i, 1);
    if (i % 2 == 1) {
      const std::string lower = sorvane::platform::AsciiLower(base);
      if (::rename((queue + "/" + base + ".QDF").c_str(), (queue + "/" + lower + ".qdf").c_str()) != 0)
        return false;
      ::unlink((queue + "/" + base + ".QCF").c_str());
      dataNames.push_back(lower + ".qdf");
    } else {
      dataNames.push_back(base + ".QDF");
    }
  }
  return true;
}

// The other process: about `perSecond` changes a second until SIGTERM.
[[noreturn]] void Churn(const std::string& queue, const std::string& outside,
                        std::vector<std::string> names, int perSecond) {
  sorvane::demo::Random rng(42);
  const auto period = std::chrono::microseconds(1000000 / std::max(perSecond, 1));
  auto next = std::chrono::steady_clock::now();
  for (std::uint64_t n = 0;; ++n) {
    std::string& name = names[rng.Below(static_cast<std::uint32_t>(names.size()))];
    const std::string path = queue + "/" + name;
    switch (n % 3) {
      case 0: {  // moved out and back: two changes
        const std::string away = outside + "/" + name;
        if (::rename(path.c_str(), away.c_str()) == 0) ::rename(away.c_str(), path.c_str());
        break;
      }
      case 1:  // rewritten by rename
        sorvane::demo::WriteFile(queue + "/REWRITE.TMP", "Subject: rewritten\r\n\r\nbody\r\n");
        ::rename((queue + "/REWRITE.TMP").c_str(), path.c_str());
        break;
      default: {  // letters changed
        std::string other = name;
        for (char& c : other) c = sorvane::platform::IsAsciiUpper(c) ? sorvane::platform::AsciiLower(c)
                                                                        : sorvane::platform::AsciiUpper(c);
        if (::rename(path.c_str(), (queue + "/" + other).c_str()) == 0) name = other;
        break;
      }
    }
    next += period;
    std::this_thread::sleep_until(next);
  }
}

struct ScanRun {
  bench::Timing time;
  int rows = 0;
  std::uint64_t listings = 0;
};

ScanRun Scan() {
  ScanRun r;
  const std::uint64_t before = sorvane::platform::internal::FolderListingsRead();
  r.time = bench::TimeHeadlessScan(kFolder, kWidthUnit, r.rows);
  r.listings = sorvane::platform::internal::FolderListingsRead() - before;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 3;
  int perSecond = 500;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--ops-per-second") == 0 && i + 1 < argc) {
      perSecond = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_churn [--reps N] [--ops-per-second N]\n");
      return 2;
    }
  }
  const std::string work = bench::MakeTempFolder("sorvane-churn-XXXXXX");
  if (work.empty()) return 1;
  const std::string queue = work + "/Mercury/Queue";
  const std::string outside = work + "/Mercury/Away";
  std::vector<std::string> names;
  std::printf("writing %u jobs into %s ...\n", static_cast<unsigned>(kJobs), queue.c_str());
  std::fflush(stdout);
  if (!sorvane::demo::WriteBenchQueue(queue, kJobs, 1) || !sorvane::demo::MakeDirs(outside) ||
      !HoldEveryOther(queue, names)) {
    std::fprintf(stderr, "bench_churn: cannot write the queue\n");
    return 1;
  }
  ::setenv("SORVANE_DRIVE_W", work.c_str(), 1);

  Scan();  // warm the page cache
  ScanRun quiet, busy;
  quiet.time = busy.time = bench::Timing{};
  for (int r = 0; r < reps; ++r) {
    const ScanRun q = Scan();
    quiet.time.KeepBest(q.time);
    quiet.rows = q.rows;
    quiet.listings = std::max(quiet.listings, q.listings);
  }
  const pid_t churn = ::fork();
  if (churn == 0) Churn(queue, outside, names, perSecond);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (int r = 0; r < reps; ++r) {
    const ScanRun b = Scan();
    busy.time.KeepBest(b.time);
    busy.rows = b.rows;
    busy.listings = std::max(busy.listings, b.listings);
  }
  ::kill(churn, SIGTERM);
  int status = 0;
  ::waitpid(churn, &status, 0);

  std::printf("\nchurn benchmark (%u jobs, every other held, best of %d)\n",
              static_cast<unsigned>(kJobs), reps);
  std::printf("%-44s %10s %10s %9s\n", "measure", "wall", "cpu", "listings");
  std::printf("%-44s %9.3fs %9.3fs %9llu\n", "(a) scan, quiet folder", quiet.time.wall,
              quiet.time.cpu, static_cast<unsigned long long>(quiet.listings));
  std::printf("%-44s %9.3fs %9.3fs %9llu\n",
              ("(b) scan, " + std::to_string(perSecond) + " changes a second").c_str(),
              busy.time.wall, busy.time.cpu, static_cast<unsigned long long>(busy.listings));
  std::printf("%-44s %9.2fx %9.2fx %9s   target <= 2x\n", "    (b) / (a)",
              busy.time.wall / quiet.time.wall, busy.time.cpu / quiet.time.cpu, "");
  std::printf("rows: %d quiet, %d busy\n", quiet.rows, busy.rows);
  bench::RemoveFolder(work);
  return 0;
}
