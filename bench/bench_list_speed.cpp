// sorvane-list against the bare system calls of a listing (bare/bare_list.c)
// on 100,000 jobs, once on a local disk and once on tmpfs, page cache warm.
//
//   bench_list_speed [--jobs N] [--reps N] [--disk DIR] [--tmpfs DIR] [--keep]
//
// Writes the demo queue into DIR/Mercury/Queue on each file system (default
// /var/tmp/sorvane-list-speed and /dev/shm/sorvane-list-speed; a queue left
// there by an earlier run with --keep is reused), reads it once with each
// program to warm the caches, then runs, interleaved, N times (default 7):
// the bare program, sorvane-list with its default readers, and sorvane-list
// with SORVANE_SCAN_READERS=1, each as a whole process with its output to
// /dev/null. Prints the medians of CPU (user + system of the child, from
// wait4) and wall time, and the ratios sorvane-list / bare.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

constexpr char kQueue[] = "Q:\\Mercury\\Queue";

struct Options {
  std::uint32_t jobs = 100000;
  int reps = 7;
  std::string disk = "/var/tmp/sorvane-list-speed";
  std::string tmpfs = "/dev/shm/sorvane-list-speed";
  bool keep = false;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--jobs") == 0 && hasValue) {
      o.jobs = static_cast<std::uint32_t>(std::max(1, std::atoi(argv[++i])));
    } else if (std::strcmp(argv[i], "--reps") == 0 && hasValue) {
      o.reps = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--disk") == 0 && hasValue) {
      o.disk = argv[++i];
    } else if (std::strcmp(argv[i], "--tmpfs") == 0 && hasValue) {
      o.tmpfs = argv[++i];
    } else if (std::strcmp(argv[i], "--keep") == 0) {
      o.keep = true;
    } else {
      std::fprintf(stderr,
                   "usage: bench_list_speed [--jobs N] [--reps N] [--disk DIR] [--tmpfs DIR] "
                   "[--keep]\n");
      return false;
    }
  }
  return true;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The runs of one program: wall and CPU seconds of each.
struct Runs {
  std::vector<double> wall, cpu;
  void Add(const bench::Timing& t) {
    wall.push_back(t.wall);
    cpu.push_back(t.cpu);
  }
  double Wall() const { return Median(wall); }
  double Cpu() const { return Median(cpu); }
};

struct Program {
  std::string bin;
  std::vector<std::string> args, env;
};

bool Run(const Program& p, Runs* into) {
  int status = 0;
  const bench::Timing t = bench::TimeProcess(p.bin, p.args, p.env, status);
  if (status != 0) {
    std::fprintf(stderr, "bench_list_speed: %s ended with status %d\n", p.bin.c_str(), status);
    return false;
  }
  if (into != nullptr) into->Add(t);
  return true;
}

// Times the three programs on the queue under `root`; false when one failed.
bool Measure(const char* label, const std::string& root, const Options& o) {
  if (!bench::EnsureQueue(root, o.jobs)) {
    std::fprintf(stderr, "bench_list_speed: cannot write the queue under %s\n", root.c_str());
    return false;
  }
  const std::string drive = "SORVANE_DRIVE_Q=" + root;
  const Program bare{BARE_LIST_BIN, {root + "/Mercury/Queue"}, {}};
  const Program list{SORVANE_LIST_BIN, {kQueue}, {drive}};
  const Program one{SORVANE_LIST_BIN, {kQueue}, {drive, "SORVANE_SCAN_READERS=1"}};
  // Warm the page cache and the dentries once.
  if (!Run(bare, nullptr) || !Run(list, nullptr)) return false;
  Runs b, l, l1;
  for (int r = 0; r < o.reps; ++r) {
    if (!Run(bare, &b) || !Run(list, &l) || !Run(one, &l1)) return false;
  }
  std::printf("\n%s: %s, %u jobs, medians of %d interleaved runs\n", label, root.c_str(),
              static_cast<unsigned>(o.jobs), o.reps);
  std::printf("%-34s %9s %9s %11s %11s\n", "program", "wall", "cpu", "wall/bare", "cpu/bare");
  std::printf("%-34s %8.3fs %8.3fs\n", "bare_list", b.Wall(), b.Cpu());
  std::printf("%-34s %8.3fs %8.3fs %10.2fx %10.2fx\n", "sorvane-list, default readers",
              l.Wall(), l.Cpu(), l.Wall() / b.Wall(), l.Cpu() / b.Cpu());
  std::printf("%-34s %8.3fs %8.3fs %10.2fx %10.2fx\n", "sorvane-list, 1 reader", l1.Wall(),
              l1.Cpu(), l1.Wall() / b.Wall(), l1.Cpu() / b.Cpu());
  std::printf("%-34s %9s %9s %10s %10s\n", "goal", "", "", "<= 1.10x", "<= 1.30x");
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return 2;
  bool ok = Measure("local disk", o.disk, o) && Measure("tmpfs", o.tmpfs, o);
  if (!o.keep) {
    bench::RemoveFolder(o.disk);
    bench::RemoveFolder(o.tmpfs);
  }
  return ok ? 0 : 1;
}
