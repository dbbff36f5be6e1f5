// The command-line tools on 100,000 jobs, as whole processes:
//   (a) sorvane-list, the grid, against which the rest is measured;
//   (b) --format json, (c) --from PATTERN (grid, about a sixth of the
//       jobs selected), (d) --summary: each at most 10 % over (a);
//   (e) sorvane-queue hold --all of a queue of 10,000 jobs against (f) a
//       bare loop of the same renames (list the folder, rename each data
//       file into Wait under its lower-case name, never replacing), with
//       (g) sorvane-list on the same 10,000 jobs: the scan's share of (e).
// Jobs held are renamed back between runs, off the clock.
// usage: bench_tools [WORK_DIR] [--reps N]
// Without WORK_DIR the queues go into a temporary folder removed at the end;
// with it they are kept and reused by the next run.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/ascii.h"

namespace {

constexpr std::uint32_t kListJobs = 100000;
constexpr std::uint32_t kHoldJobs = 10000;
constexpr char kListFolder[] = "T:\\Mercury\\Queue";
constexpr char kHoldFolder[] = "H:\\Mercury\\Queue";

std::vector<std::string> DataFiles(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = ::readdir(dir))
    if (bench::EndsWithQdf(e->d_name)) names.emplace_back(e->d_name);
  ::closedir(dir);
  return names;
}

// (f): every data file of `from` renamed into `to` under its lower-case
// name, never replacing a file; the number renamed.
std::size_t BareHold(const std::string& from, const std::string& to) {
  std::size_t moved = 0;
  for (const std::string& name : DataFiles(from)) {
    const std::string source = from + "/" + name;
    const std::string target = to + "/" + sorvane::platform::AsciiLower(name);
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
      ++moved;
  }
  return moved;
}

// Off the clock: the held jobs back into the queue.
void MoveBack(const std::string& wait, const std::string& queue) {
  for (const std::string& name : DataFiles(wait))
    ::rename((wait + "/" + name).c_str(), (queue + "/" + name).c_str());
}

// The best of `reps` runs of sorvane-list with `args`; false when it failed.
bool TimeList(const std::vector<std::string>& args, bench::Timing& best) {
  int status = 0;
  best.KeepBest(bench::TimeProcess(SORVANE_LIST_BIN, args, {}, status));
  if (status == 0) return true;
  std::fprintf(stderr, "bench_tools: sorvane-list exited %d\n", status);
  return false;
}

void Row(const char* what, const bench::Timing& t) {
  std::printf("%-40s %9.3fs %9.3fs %10s\n", what, t.wall, t.cpu, "");
}
void Ratio(const char* what, const bench::Timing& t, const bench::Timing& base, const char* target) {
  std::printf("%-40s %9.2fx %9.2fx %10s\n", what, t.wall / base.wall, t.cpu / base.cpu, target);
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchArgs args;
  if (!bench::ParseBenchArgs(argc, argv, "bench_tools", "sorvane-bench-tools-XXXXXX", args)) return 2;
  const std::string& work = args.work;
  const int reps = args.reps;
  const bool temporary = args.temporary;
  const std::string large = work + "/q100k", hold = work + "/hold10k";
  const std::string holdQueue = hold + "/Mercury/Queue", holdWait = holdQueue + "/Wait";
  if (!bench::EnsureQueue(large, kListJobs) || !bench::EnsureQueue(hold, kHoldJobs)) {
    std::fprintf(stderr, "bench_tools: cannot write the queues under %s\n", work.c_str());
    return 1;
  }
  ::mkdir(holdWait.c_str(), 0755);
  MoveBack(holdWait, holdQueue);  // a run stopped half way
  ::setenv("SORVANE_DRIVE_T", large.c_str(), 1);
  ::setenv("SORVANE_DRIVE_H", hold.c_str(), 1);

  // One sender domain of six in the generated queue.
  const std::string pattern = "@example\\.org";
  {
    int status = 0;
    bench::TimeProcess(SORVANE_LIST_BIN, {kListFolder}, {}, status);  // warm the caches
  }
  bench::Timing grid, json, from, summary, queueHold, bareHold, holdScan;
  for (int r = 0; r < reps; ++r) {
    if (!TimeList({kListFolder}, grid) || !TimeList({"--format", "json", kListFolder}, json) ||
        !TimeList({"--from", pattern, kListFolder}, from) ||
        !TimeList({"--summary", kListFolder}, summary) || !TimeList({kHoldFolder}, holdScan))
      return 1;

    int status = 0;
    queueHold.KeepBest(
        bench::TimeProcess(SORVANE_QUEUE_BIN, {"hold", "--all", kHoldFolder}, {}, status));
    const std::size_t held = DataFiles(holdWait).size();
    MoveBack(holdWait, holdQueue);
    if (status != 0 || held != kHoldJobs) {
      std::fprintf(stderr, "bench_tools: sorvane-queue exited %d, held %zu\n", status, held);
      return 1;
    }
    std::size_t moved = 0;
    bareHold.KeepBest(bench::Measure([&] { moved = BareHold(holdQueue, holdWait); }));
    MoveBack(holdWait, holdQueue);
    if (moved != kHoldJobs) return 1;
  }

  std::printf("\ntools benchmark (best of %d; %u jobs listed, %u held)\n", reps,
              static_cast<unsigned>(kListJobs), static_cast<unsigned>(kHoldJobs));
  std::printf("%-40s %10s %10s %10s\n", "measure", "wall", "cpu", "target");
  Row("(a) sorvane-list, grid", grid);
  Row("(b) sorvane-list --format json", json);
  Ratio("    (b) / (a)", json, grid, "<= 1.10x");
  Row("(c) sorvane-list --from PATTERN", from);
  Ratio("    (c) / (a)", from, grid, "<= 1.10x");
  Row("(d) sorvane-list --summary", summary);
  Ratio("    (d) / (a)", summary, grid, "<= 1.10x");
  Row("(e) sorvane-queue hold --all, 10k jobs", queueHold);
  Row("(f) bare loop of the same renames", bareHold);
  Ratio("    (e) / (f)", queueHold, bareHold, "");
  Row("(g) sorvane-list, grid, the same 10k jobs", holdScan);

  if (temporary) bench::RemoveFolder(work);
  return 0;
}
