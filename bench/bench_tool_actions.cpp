// sorvane-queue's actions over a whole queue against bare C programs doing
// only the system calls they cannot do without (bench/bare/), on local
// disk and on tmpfs:
//   hold --all     vs bare_hold:    per job a journal line, the data file
//                                   renamed into Wait (RENAME_NOREPLACE),
//                                   a second journal line;
//   release --all  vs bare_release: the same back into the queue;
//   delete --all   vs bare_delete:  a journal line, the control and data
//                                   files unlinked, a second line.
// The tool keeps its journal (as every run does unless told) in a state
// folder of its own, with a settings folder of its own (XDG_STATE_HOME,
// XDG_CONFIG_HOME under the work folder): the user's are never used. Each
// action runs on a copy of one generated queue, the tool's and the bare
// program's identical and fresh, written back to the disk before the
// clock starts; the two alternate which goes first. Printed per place and
// action: the median CPU (user + system of the child) and wall time of
// each, and their ratio.
// usage: bench_tool_actions [--reps N] [--jobs N] [--disk DIR] [--tmpfs DIR]
//                           [--only disk|tmpfs] [--keep]
// (defaults: 5 reps, 10,000 jobs, /var/tmp and /dev/shm; --keep leaves the
// work folders for a look afterwards)
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

constexpr char kQueueFolder[] = "H:\\Mercury\\Queue";
constexpr char kWaitFolder[] = "H:\\Mercury\\Queue\\Wait";

std::size_t FilesEndingIn(const std::string& folder, const char* ending) {
  std::size_t n = 0;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  const std::size_t len = std::strlen(ending);
  while (const dirent* e = ::readdir(dir)) {
    const std::size_t have = std::strlen(e->d_name);
    if (have >= len && strcasecmp(e->d_name + have - len, ending) == 0) ++n;
  }
  ::closedir(dir);
  return n;
}

// `to` emptied, then every file of `from` copied into it, and an empty
// Wait folder beside them.
bool CopyQueue(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::remove_all(to, ec);
  std::filesystem::create_directories(to + "/Wait", ec);
  if (ec) return false;
  for (const auto& e : std::filesystem::directory_iterator(from, ec)) {
    if (!e.is_regular_file()) continue;
    std::filesystem::copy_file(e.path(), to + "/" + e.path().filename().string(), ec);
    if (ec) return false;
  }
  return !ec;
}

// Standard error sent to /dev/null while it lives: the tool's run lines
// would bury the table.
class QuietStderr {
 public:
  QuietStderr() : saved_(::dup(2)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, 2);
      ::close(null);
    }
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The runs of one program on one figure.
struct Runs {
  std::vector<double> cpu, wall;
  void Add(const bench::Timing& t) {
    cpu.push_back(t.cpu);
    wall.push_back(t.wall);
  }
};

struct Figure {
  const char* action;
  const char* goal;  // CPU ratio aimed at
  Runs tool, bare;
};

// One place (a file system) the queues are written on.
class Place {
 public:
  Place(std::string name, std::string work, std::uint32_t jobs)
      : name_(std::move(name)), work_(std::move(work)), jobs_(jobs) {}

  const std::string& Name() const { return name_; }

  bool Prepare() {
    const std::string config = work_ + "/config/sorvane/sorvane.ini";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(config).parent_path(), ec);
    std::FILE* f = std::fopen(config.c_str(), "wb");
    if (ec || f == nullptr) return false;
    std::fclose(f);
    return bench::EnsureQueue(work_ + "/pristine", jobs_);
  }

  // One repetition of the three actions; `toolFirst` says which goes first.
  bool Rep(bool toolFirst, Figure& hold, Figure& release, Figure& remove) {
    if (!Fresh()) return false;
    if (!Pair(toolFirst, hold, {"hold", "--all", kQueueFolder},
              {BARE_HOLD_BIN, QueueOf(false), WaitOf(false), Journal()},
              [&](bool tool) { return FilesEndingIn(WaitOf(tool), ".qdf") == jobs_; }))
      return false;
    if (!Pair(toolFirst, release, {"release", "--all", kWaitFolder},
              {BARE_RELEASE_BIN, WaitOf(false), QueueOf(false), Journal()},
              [&](bool tool) { return FilesEndingIn(QueueOf(tool), ".qdf") == jobs_; }))
      return false;
    if (!Fresh()) return false;
    return Pair(toolFirst, remove, {"delete", "--all", kQueueFolder},
                {BARE_DELETE_BIN, QueueOf(false), Journal()},
                [&](bool tool) { return FilesEndingIn(QueueOf(tool), ".qcf") == 0; });
  }

  void Remove() { bench::RemoveFolder(work_); }

 private:
  // The tool's queue (under tool/) or the bare program's (under bare/).
  std::string QueueOf(bool tool) const {
    return work_ + (tool ? "/tool" : "/bare") + "/Mercury/Queue";
  }
  std::string WaitOf(bool tool) const { return QueueOf(tool) + "/Wait"; }
  std::string Journal() const { return work_ + "/bare-journal.jsonl"; }

  // Both queues copied afresh and the journals emptied, all of it on the
  // disk before the clock starts.
  bool Fresh() {
    const std::string pristine = work_ + "/pristine/Mercury/Queue";
    if (!CopyQueue(pristine, QueueOf(true)) || !CopyQueue(pristine, QueueOf(false)))
      return false;
    bench::RemoveFolder(work_ + "/state");
    ::unlink(Journal().c_str());
    ::sync();
    return true;
  }

  template <typename Check>
  bool Pair(bool toolFirst, Figure& figure, const std::vector<std::string>& toolArgs,
            const std::vector<std::string>& bareCommand, Check done) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool tool = (turn == 0) == toolFirst;
      int status = -1;
      if (tool) {
        ::setenv("SORVANE_DRIVE_H", (work_ + "/tool").c_str(), 1);
        const QuietStderr quiet;
        figure.tool.Add(bench::TimeProcess(SORVANE_QUEUE_BIN, toolArgs,
                                           {"XDG_CONFIG_HOME=" + work_ + "/config",
                                            "XDG_STATE_HOME=" + work_ + "/state"},
                                           status));
      } else {
        const std::vector<std::string> args(bareCommand.begin() + 1, bareCommand.end());
        figure.bare.Add(bench::TimeProcess(bareCommand.front(), args, {}, status));
      }
      if (status != 0 || !done(tool)) {
        std::fprintf(stderr, "bench_tool_actions: %s %s on %s: exit %d, not every job handled\n",
                     tool ? "sorvane-queue" : bareCommand.front().c_str(), figure.action,
                     name_.c_str(), status);
        return false;
      }
    }
    return true;
  }

  std::string name_, work_;
  std::uint32_t jobs_;
};

struct Options {
  int reps = 5;
  std::uint32_t jobs = 10000;
  std::string disk = "/var/tmp", tmpfs = "/dev/shm", only;
  bool keep = false;
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool value = i + 1 < argc;
    if (a == "--reps" && value) {
      o.reps = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--jobs" && value) {
      o.jobs = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--disk" && value) {
      o.disk = argv[++i];
    } else if (a == "--tmpfs" && value) {
      o.tmpfs = argv[++i];
    } else if (a == "--only" && value) {
      o.only = argv[++i];
    } else if (a == "--keep") {
      o.keep = true;
    } else {
      return false;
    }
  }
  return o.jobs > 0 && (o.only.empty() || o.only == "disk" || o.only == "tmpfs");
}

void Print(const Place& place, const Figure& f) {
  const double toolCpu = Median(f.tool.cpu), bareCpu = Median(f.bare.cpu);
  const double toolWall = Median(f.tool.wall), bareWall = Median(f.bare.wall);
  std::printf("%-6s %-8s %9.3f %9.3f %7.2fx %6s %9.3f %9.3f %7.2fx\n", place.Name().c_str(),
              f.action, toolCpu, bareCpu, toolCpu / bareCpu, f.goal, toolWall, bareWall,
              toolWall / bareWall);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: bench_tool_actions [--reps N] [--jobs N] [--disk DIR] [--tmpfs DIR] "
                 "[--only disk|tmpfs] [--keep]\n");
    return 2;
  }
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_STATE_HOME");
  std::vector<Place> places;
  for (const auto& [name, root] : {std::pair<std::string, std::string>{"disk", o.disk},
                                   std::pair<std::string, std::string>{"tmpfs", o.tmpfs}}) {
    if (!o.only.empty() && o.only != name) continue;
    std::string work = root + "/sorvane-bench-actions-XXXXXX";
    if (::mkdtemp(work.data()) == nullptr) {
      std::fprintf(stderr, "bench_tool_actions: cannot make a folder under %s\n", root.c_str());
      return 1;
    }
    places.emplace_back(name, work, o.jobs);
    if (!places.back().Prepare()) {
      std::fprintf(stderr, "bench_tool_actions: cannot write the queue under %s\n", work.c_str());
      return 1;
    }
  }
  const char* goal[] = {"<=1.5", "<=2"};
  std::vector<Figure> figures;
  for (std::size_t p = 0; p < places.size(); ++p) {
    const char* g = goal[places[p].Name() == "tmpfs" ? 1 : 0];
    figures.push_back({"hold", g, {}, {}});
    figures.push_back({"release", g, {}, {}});
    figures.push_back({"delete", g, {}, {}});
  }
  bool ok = true;
  for (int r = 0; r < o.reps && ok; ++r) {
    for (std::size_t p = 0; p < places.size() && ok; ++p)
      ok = places[p].Rep(r % 2 == 0, figures[3 * p], figures[3 * p + 1], figures[3 * p + 2]);
  }
  if (ok) {
    std::printf("\nactions benchmark: %u jobs, median of %d interleaved runs (seconds)\n",
                static_cast<unsigned>(o.jobs), o.reps);
    std::printf("%-6s %-8s %9s %9s %8s %6s %9s %9s %8s\n", "place", "action", "tool cpu",
                "bare cpu", "cpu", "goal", "tool wall", "bare wall", "wall");
    for (std::size_t p = 0; p < places.size(); ++p)
      for (int a = 0; a < 3; ++a) Print(places[p], figures[3 * p + a]);
  }
  if (!o.keep)
    for (Place& p : places) p.Remove();
  return ok ? 0 : 1;
}
