// Watch benchmark: the cost of one Watch tick over a slow share. Mounts the
// latency rig (latency_fs, 1 ms per request) over a generated queue of
// 10,000 jobs, loads the form over it (no window), turns Watch on, then per
// tick makes 10 jobs arrive and 10 leave (in the rig's source folder, as
// the mail server would on its own disk) and times the tick, counting what
// the form asked of its file services: listings and opens. Then it times
// ticks with no change. On the rig (FUSE) the watch cannot be told of
// changes made behind it, so every tick lists: the figure of a share under
// Linux; on Windows a quiet share makes no listing at all.
// usage: bench_watch [WORK_DIR] [--reps N]
// Needs /dev/fuse and the right to mount (root, or fusermount3).
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "form/sorvane_form.h"
#include "platform/file_services.h"
#include "platform/launcher.h"
#include "quiet_view.h"

namespace {

namespace fs = std::filesystem;
namespace p = sorvane::platform;

constexpr std::uint32_t kJobs = 10000;
constexpr int kArrivingPerTick = 10;
constexpr int kLeavingPerTick = 10;
constexpr long kDelayUs = 1000;

// The real file system, counting what the form asks of it.
class CountingFiles : public p::ForwardingFileServices {
 public:
  CountingFiles() : ForwardingFileServices(p::RealFileServices()) {}
  using ForwardingFileServices::List;
  using ForwardingFileServices::OpenForReading;
  p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck check,
                               p::ReadScratch* scratch) override {
    ++opens;
    return ForwardingFileServices::OpenForReading(path, check, scratch);
  }
  bool StatPath(const std::string& path, p::PathFacts& facts) override {
    ++stats;
    return ForwardingFileServices::StatPath(path, facts);
  }
  bool List(const std::string& folder, std::string_view pattern, std::vector<p::DirEntry>& out,
            const p::KeepListing& keepGoing) override {
    ++listings;
    return ForwardingFileServices::List(folder, pattern, out, keepGoing);
  }
  void Reset() { opens = stats = listings = 0; }
  std::atomic<int> opens{0}, stats{0}, listings{0};
};

dev_t DeviceOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// The rig, mounted over `source` at `mountPoint` while the object lives.
class Rig {
 public:
  Rig(const std::string& rigBinary, const std::string& source, const std::string& mountPoint)
      : mountPoint_(mountPoint) {
    ::mkdir(mountPoint.c_str(), 0755);
    const dev_t before = DeviceOf(mountPoint);
    const std::string delay = std::to_string(kDelayUs);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(rigBinary.c_str(), rigBinary.c_str(), source.c_str(), mountPoint.c_str(),
              "--delay-us", delay.c_str(), "-f", static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200 && pid_ > 0; ++i) {
      if (DeviceOf(mountPoint) != before) {
        mounted_ = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~Rig() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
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

struct Tick {
  double seconds;
  int listings, opens, stats;
};

Tick TimeTick(sorvane::form::SorvaneForm& form, CountingFiles& files) {
  files.Reset();
  const bench::Timing t = bench::Measure([&] { form.tmr_Watch_Timer(); });
  return Tick{t.wall, files.listings.load(), files.opens.load(), files.stats.load()};
}

void Print(const char* what, const Tick& t, int rows) {
  std::printf("%-22s %8.3f s  listings %d  opens %4d  stats %d  rows %d\n", what, t.seconds,
              t.listings, t.opens, t.stats, rows);
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchArgs args;
  if (!bench::ParseBenchArgs(argc, argv, "bench_watch", "bench-watch-XXXXXX", args)) return 2;
  const std::string& work = args.work;
  const int reps = args.reps;
  const std::string rigBinary = (fs::path(argv[0]).parent_path() / "latency_fs").string();
  const std::string source = work + "/source";
  if (!bench::EnsureQueue(source, kJobs)) return 1;
  const std::string queue = source + "/Mercury/Queue";
  int status = 0;
  {
    Rig rig(rigBinary, source, work + "/mnt");
    if (!rig.Mounted()) {
      std::fprintf(stderr, "bench_watch: the rig could not be mounted\n");
      status = 1;
    } else {
      ::setenv("SORVANE_DRIVE_P", (work + "/mnt").c_str(), 1);
      bench::QuietView view;
      CountingFiles files;
      p::RecordingLauncher launcher;
      sorvane::form::SorvaneForm form(view, files, launcher);
      const bench::Timing load = bench::Measure([&] { form.Form_Load(); });
      std::printf("first scan of %d rows: %.3f s\n", form.MSFlexGrid1.Rows() - 1, load.wall);
      form.MnuPOPBWatch_Click();
      Print("first tick", TimeTick(form, files), form.MSFlexGrid1.Rows() - 1);
      int next = 0;
      for (int r = 0; r < reps; ++r) {
        // 10 new jobs written, 10 of the oldest removed, on the server's disk.
        std::vector<fs::path> names;
        for (const auto& e : fs::directory_iterator(queue))
          if (e.path().extension() == ".QDF") names.push_back(e.path());
        std::sort(names.begin(), names.end());
        for (int i = 0; i < kLeavingPerTick && i < static_cast<int>(names.size()); ++i)
          fs::remove(names[static_cast<std::size_t>(i)]);
        for (int i = 0; i < kArrivingPerTick; ++i, ++next) {
          const std::string base = queue + "/ZW" + std::to_string(100000 + next);
          std::FILE* f = std::fopen((base + ".QDF").c_str(), "wb");
          if (f == nullptr) continue;
          std::fprintf(f, "From: a@example.org\r\nTo: b@example.org\r\nSubject: new %d\r\n\r\nx\r\n",
                       next);
          std::fclose(f);
        }
        // The rig's client keeps names and attributes for a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        Print("10 in, 10 out", TimeTick(form, files), form.MSFlexGrid1.Rows() - 1);
      }
      for (int r = 0; r < reps; ++r)
        Print("no change", TimeTick(form, files), form.MSFlexGrid1.Rows() - 1);
    }
  }
  if (args.temporary) bench::RemoveFolder(work);
  return status;
}
