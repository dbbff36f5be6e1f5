// The command-line tools on 100,000 jobs, as whole processes:
//   (a) sorvane-list, the grid, against which the rest is measured;
//   (b) --format json, (c) --from PATTERN (grid, about a sixth of the
//       jobs selected), (d) --summary: each at most 10 % over (a);
//   (e) sorvane-queue hold --all of a queue of 10,000 jobs against (f) a
//       bare loop of the same renames (list the folder, rename each data
//       file into Wait under its lower-case name, never replacing), with
//       (g) sorvane-list on the same 10,000 jobs: the scan's share of (e);
//   (h) release --all of the jobs (e) held against (i) a bare loop of the
//       renames back into the queue;
//   (j) delete --all of a fresh copy of the queue against (k) a bare loop
//       of unlinks of the files the action deletes (data and control
//       files; the generated control files name no QIF file).
// (e), (h) and (j) keep the journal, as every run does unless told; the
// journal's and the recycle folder's cost is measured against runs without
// one (--journal-optional, the journal folder under a plain file so that
// it cannot be made):
//   (l) hold --all without a journal, against which (e): at most 20 % over;
//   (m) delete --all without a journal, against which (j) and
//   (n) delete --all with [Delete] RecycleFolder set (a folder beside the
//       queue, on its file system) and the journal: each at most 20 % over.
// The runs get a settings folder and a state folder of their own under
// WORK_DIR (XDG_CONFIG_HOME, XDG_STATE_HOME): the user's are never used.
// Between runs, off the clock, released jobs get their upper-case names
// back (the server's) and deleted queues are copied afresh.
// usage: bench_tools [WORK_DIR] [--reps N] [--jobs N]   (--jobs: (e) to (k),
// 10,000 unless given; the queue is kept per size)
// Without WORK_DIR the queues go into a temporary folder removed at the end;
// with it they are kept and reused by the next run.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/ascii.h"

namespace {

constexpr std::uint32_t kListJobs = 100000;
constexpr std::uint32_t kDefaultActJobs = 10000;
constexpr char kListFolder[] = "T:\\Mercury\\Queue";
constexpr char kHoldFolder[] = "H:\\Mercury\\Queue";
constexpr char kWaitFolder[] = "H:\\Mercury\\Queue\\Wait";
constexpr char kDeleteFolder[] = "D:\\Mercury\\Queue";

std::vector<std::string> FilesEndingIn(const std::string& folder, const char* ending) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  const std::size_t n = std::strlen(ending);
  while (const dirent* e = ::readdir(dir)) {
    const std::size_t len = std::strlen(e->d_name);
    if (len >= n && strcasecmp(e->d_name + len - n, ending) == 0) names.emplace_back(e->d_name);
  }
  ::closedir(dir);
  return names;
}

std::vector<std::string> DataFiles(const std::string& folder) {
  return FilesEndingIn(folder, ".qdf");
}

// (f), (i): every data file of `from` renamed into `to` under its
// lower-case name, never replacing a file; the number renamed.
std::size_t BareMove(const std::string& from, const std::string& to) {
  std::size_t moved = 0;
  std::string source, target;
  for (const std::string& name : DataFiles(from)) {
    source.assign(from).append(1, '/').append(name);
    target.assign(to).append(1, '/').append(sorvane::platform::AsciiLower(name));
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
      ++moved;
  }
  return moved;
}

// (k): every data file of `folder` and its control file unlinked; the
// number of jobs whose data file went.
std::size_t BareDelete(const std::string& folder) {
  std::size_t deleted = 0;
  std::string path;
  for (const std::string& name : DataFiles(folder)) {
    path.assign(folder).append(1, '/').append(name);
    if (::unlink(path.c_str()) == 0) ++deleted;
    path.replace(path.size() - 4, 4, ".QCF");
    ::unlink(path.c_str());
  }
  return deleted;
}

// Off the clock: every data file of `from` back into `queue` under its
// name in capitals, as the server writes it.
void MoveBack(const std::string& from, const std::string& queue) {
  for (const std::string& name : DataFiles(from))
    ::rename((from + "/" + name).c_str(),
             (queue + "/" + sorvane::platform::AsciiUpper(name)).c_str());
}

// Off the clock: `to` emptied of its files, then every file of `from`
// copied into it.
bool CopyQueue(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::remove_all(to, ec);
  std::filesystem::create_directories(to, ec);
  if (ec) return false;
  for (const std::string& name : FilesEndingIn(from, "")) {
    if (name == "." || name == ".." || name == "Wait" || name == "Errors") continue;
    std::filesystem::copy_file(from + "/" + name, to + "/" + name, ec);
    if (ec) return false;
  }
  return true;
}

// The best of `reps` runs of sorvane-list with `args`; false when it failed.
bool TimeList(const std::vector<std::string>& args, bench::Timing& best) {
  int status = 0;
  best.KeepBest(bench::TimeProcess(SORVANE_LIST_BIN, args, {}, status));
  if (status == 0) return true;
  std::fprintf(stderr, "bench_tools: sorvane-list exited %d\n", status);
  return false;
}

// The environment and options of one kind of sorvane-queue run.
struct QueueRun {
  std::vector<std::string> env;    // "NAME=value"
  std::vector<std::string> extra;  // options before the folder
};

// One run of sorvane-queue `action` --all on `folder`, kept when best;
// false when it failed or `after` does not find every job handled.
bool TimeQueue(const char* action, const char* folder, std::size_t jobs,
               const std::function<std::size_t()>& after, bench::Timing& best,
               const QueueRun& run) {
  int status = 0;
  std::vector<std::string> args{action, "--all"};
  args.insert(args.end(), run.extra.begin(), run.extra.end());
  args.emplace_back(folder);
  best.KeepBest(bench::TimeProcess(SORVANE_QUEUE_BIN, args, run.env, status));
  const std::size_t handled = after();
  if (status == 0 && handled == jobs) return true;
  std::fprintf(stderr, "bench_tools: sorvane-queue %s exited %d, handled %zu of %zu\n", action,
               status, handled, jobs);
  return false;
}

// The number of files anywhere under `folder`.
std::size_t FilesUnder(const std::string& folder) {
  std::error_code ec;
  std::size_t n = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) ++n;
  return n;
}

// Writes `text` into the file `path`, its folders made; false on a failure.
bool WriteFile(const std::string& path, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// The three kinds of run: without a journal, with one, and with one and a
// recycle folder; false when their folders cannot be made.
bool PrepareRuns(const std::string& work, QueueRun& none, QueueRun& journal, QueueRun& recycle) {
  const std::string plain = work + "/plain-file", state = work + "/state";
  const std::string config = work + "/config", recycleConfig = work + "/config-recycle";
  if (!WriteFile(plain, "not a folder\n") || !WriteFile(config + "/sorvane/sorvane.ini", "") ||
      !WriteFile(recycleConfig + "/sorvane/sorvane.ini",
                 "[Delete]\nRecycleFolder = D:\\Recycle\n"))
    return false;
  none = {{"XDG_CONFIG_HOME=" + config, "XDG_STATE_HOME=" + plain + "/state"},
          {"--journal-optional"}};
  journal = {{"XDG_CONFIG_HOME=" + config, "XDG_STATE_HOME=" + state}, {}};
  recycle = {{"XDG_CONFIG_HOME=" + recycleConfig, "XDG_STATE_HOME=" + state}, {}};
  return true;
}

// Takes "--jobs N" out of the command line; 0 when it is malformed.
std::uint32_t TakeJobsArg(int& argc, char** argv) {
  std::uint32_t jobs = kDefaultActJobs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--jobs") != 0) continue;
    jobs = i + 1 < argc ? static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10)) : 0;
    for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
    argc -= std::min(2, argc - i);
    break;
  }
  return jobs;
}

void Row(const char* what, const bench::Timing& t) {
  std::printf("%-40s %9.3fs %9.3fs %10s\n", what, t.wall, t.cpu, "");
}
void Ratio(const char* what, const bench::Timing& t, const bench::Timing& base, const char* target) {
  std::printf("%-40s %9.2fx %9.2fx %10s\n", what, t.wall / base.wall, t.cpu / base.cpu, target);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t actJobs = TakeJobsArg(argc, argv);
  bench::BenchArgs args;
  if (actJobs == 0 ||
      !bench::ParseBenchArgs(argc, argv, "bench_tools", "sorvane-bench-tools-XXXXXX", args)) {
    std::fprintf(stderr, "       (and --jobs N: the jobs held, released and deleted)\n");
    return 2;
  }
  const std::string& work = args.work;
  const int reps = args.reps;
  const bool temporary = args.temporary;
  const std::string size = std::to_string(actJobs);
  const std::string large = work + "/q100k", hold = work + "/hold" + size;
  const std::string holdQueue = hold + "/Mercury/Queue", holdWait = holdQueue + "/Wait";
  const std::string pristine = work + "/pristine" + size, doomed = work + "/delete" + size;
  const std::string pristineQueue = pristine + "/Mercury/Queue";
  const std::string doomedQueue = doomed + "/Mercury/Queue";
  if (!bench::EnsureQueue(large, kListJobs) || !bench::EnsureQueue(hold, actJobs) ||
      !bench::EnsureQueue(pristine, actJobs)) {
    std::fprintf(stderr, "bench_tools: cannot write the queues under %s\n", work.c_str());
    return 1;
  }
  ::mkdir(holdWait.c_str(), 0755);
  MoveBack(holdWait, holdQueue);   // a run stopped half way
  MoveBack(holdQueue, holdQueue);  // jobs released under lower-case names
  ::setenv("SORVANE_DRIVE_T", large.c_str(), 1);
  ::setenv("SORVANE_DRIVE_H", hold.c_str(), 1);
  ::setenv("SORVANE_DRIVE_D", doomed.c_str(), 1);
  // The runs' own settings and state: a variable given twice would be
  // found first where the parent has it.
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_STATE_HOME");
  QueueRun noJournal, withJournal, withRecycle;
  if (!PrepareRuns(work, noJournal, withJournal, withRecycle)) {
    std::fprintf(stderr, "bench_tools: cannot write the settings under %s\n", work.c_str());
    return 1;
  }
  const std::string recycleFolder = doomed + "/Recycle";
  const std::string stateFolder = work + "/state";

  // One sender domain of six in the generated queue.
  const std::string pattern = "@example\\.org";
  {
    int status = 0;
    bench::TimeProcess(SORVANE_LIST_BIN, {kListFolder}, {}, status);  // warm the caches
  }
  const std::size_t jobs = actJobs;
  bench::Timing grid, json, from, summary, queueHold, bareHold, holdScan, queueRelease,
      bareRelease, queueDelete, bareDelete, holdBare, deleteBare, deleteRecycle, untimed;
  for (int r = 0; r < reps; ++r) {
    if (!TimeList({kListFolder}, grid) || !TimeList({"--format", "json", kListFolder}, json) ||
        !TimeList({"--from", pattern, kListFolder}, from) ||
        !TimeList({"--summary", kListFolder}, summary) || !TimeList({kHoldFolder}, holdScan))
      return 1;

    const auto held = [&] { return DataFiles(holdWait).size(); };
    const auto released = [&] { return DataFiles(holdQueue).size(); };
    if (!TimeQueue("hold", kHoldFolder, jobs, held, queueHold, withJournal) ||
        !TimeQueue("release", kWaitFolder, jobs, released, queueRelease, withJournal))
      return 1;
    MoveBack(holdQueue, holdQueue);
    if (!TimeQueue("hold", kHoldFolder, jobs, held, holdBare, noJournal) ||
        !TimeQueue("release", kWaitFolder, jobs, released, untimed, noJournal))
      return 1;
    MoveBack(holdQueue, holdQueue);

    std::size_t moved = 0, back = 0;
    bareHold.KeepBest(bench::Measure([&] { moved = BareMove(holdQueue, holdWait); }));
    bareRelease.KeepBest(bench::Measure([&] { back = BareMove(holdWait, holdQueue); }));
    MoveBack(holdWait, holdQueue);
    MoveBack(holdQueue, holdQueue);
    if (moved != jobs || back != jobs) return 1;

    if (!CopyQueue(pristineQueue, doomedQueue)) return 1;
    const auto deleted = [&] { return jobs - FilesEndingIn(doomedQueue, ".qcf").size(); };
    if (!TimeQueue("delete", kDeleteFolder, jobs, deleted, queueDelete, withJournal)) return 1;
    if (!CopyQueue(pristineQueue, doomedQueue)) return 1;
    if (!TimeQueue("delete", kDeleteFolder, jobs, deleted, deleteBare, noJournal)) return 1;
    if (!CopyQueue(pristineQueue, doomedQueue)) return 1;
    if (!TimeQueue("delete", kDeleteFolder, jobs, deleted, deleteRecycle, withRecycle)) return 1;
    if (const std::size_t recycled = FilesUnder(recycleFolder); recycled != 2 * jobs) {
      std::fprintf(stderr, "bench_tools: %zu files recycled of %zu\n", recycled, 2 * jobs);
      return 1;
    }
    bench::RemoveFolder(recycleFolder);
    bench::RemoveFolder(stateFolder);  // each repetition starts a fresh journal
    if (!CopyQueue(pristineQueue, doomedQueue)) return 1;
    std::size_t unlinked = 0;
    bareDelete.KeepBest(bench::Measure([&] { unlinked = BareDelete(doomedQueue); }));
    if (unlinked != jobs) return 1;
  }
  bench::RemoveFolder(doomed);

  std::printf("\ntools benchmark (best of %d; %u jobs listed, %u held, released, deleted)\n",
              reps, static_cast<unsigned>(kListJobs), static_cast<unsigned>(actJobs));
  std::printf("%-40s %10s %10s %10s\n", "measure", "wall", "cpu", "target");
  Row("(a) sorvane-list, grid", grid);
  Row("(b) sorvane-list --format json", json);
  Ratio("    (b) / (a)", json, grid, "<= 1.10x");
  Row("(c) sorvane-list --from PATTERN", from);
  Ratio("    (c) / (a)", from, grid, "<= 1.10x");
  Row("(d) sorvane-list --summary", summary);
  Ratio("    (d) / (a)", summary, grid, "<= 1.10x");
  Row("(e) sorvane-queue hold --all", queueHold);
  Row("(f) bare loop of the same renames", bareHold);
  Ratio("    (e) / (f)", queueHold, bareHold, "<= 1.50x");
  Row("(g) sorvane-list, grid, the same jobs", holdScan);
  Ratio("    (g) / (f)", holdScan, bareHold, "");
  Row("(h) sorvane-queue release --all", queueRelease);
  Row("(i) bare loop of the renames back", bareRelease);
  Ratio("    (h) / (i)", queueRelease, bareRelease, "<= 1.50x");
  Row("(j) sorvane-queue delete --all", queueDelete);
  Row("(k) bare loop of the same unlinks", bareDelete);
  Ratio("    (j) / (k)", queueDelete, bareDelete, "<= 1.50x");
  Row("(l) hold --all without a journal", holdBare);
  Ratio("    (e) / (l)", queueHold, holdBare, "<= 1.20x");
  Row("(m) delete --all without a journal", deleteBare);
  Ratio("    (j) / (m)", queueDelete, deleteBare, "<= 1.20x");
  Row("(n) delete --all to the recycle folder", deleteRecycle);
  Ratio("    (n) / (m)", deleteRecycle, deleteBare, "<= 1.20x");

  if (temporary) bench::RemoveFolder(work);
  return 0;
}
