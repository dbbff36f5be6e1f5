// Servers benchmark: sorvane-list --servers over two roots behind the
// latency rig (latency_fs, FUSE) against the two scans one after the
// other, in one run, alternating, best of each:
//   (a) sorvane-list ROOT_A\Queue, then sorvane-list ROOT_B\Queue
//   (b) sorvane-list --servers, both roots in [Remailers]
// Target: (b) <= 0.6 x (a): the roots are scanned at the same time, so a
// share's latency is paid once, not once per server.
// usage: bench_tool_servers [WORK_DIR] [--reps N] [--jobs N] [--delay-us N]
// Needs /dev/fuse and the right to mount (root, or fusermount3), and
// latency_fs built beside this program.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"

namespace {

dev_t DeviceOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// latency_fs beside this program.
std::string LatencyFs() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "latency_fs").string();
}

// The rig, mounted over `source` at `mountPoint` while the object lives.
class Rig {
 public:
  Rig(const std::string& source, const std::string& mountPoint, long delayUs)
      : mountPoint_(mountPoint) {
    ::mkdir(mountPoint.c_str(), 0755);
    const dev_t before = DeviceOf(mountPoint);
    const std::string rig = LatencyFs(), delay = std::to_string(delayUs);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(rig.c_str(), rig.c_str(), source.c_str(), mountPoint.c_str(), "--delay-us",
              delay.c_str(), "--threads", "256", "-f", static_cast<char*>(nullptr));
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
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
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

bench::Timing TimeList(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  int status = 0;
  const bench::Timing t = bench::TimeProcess(SORVANE_LIST_BIN, args, env, status);
  if (status != 0) std::fprintf(stderr, "bench_tool_servers: sorvane-list ended with %d\n", status);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t jobs = 500;
  long delayUs = 20000;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) jobs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--delay-us") == 0 && i + 1 < argc)
      delayUs = std::atol(argv[++i]);
    else rest.push_back(argv[i]);
  }
  bench::BenchArgs args;
  if (!bench::ParseBenchArgs(static_cast<int>(rest.size()), rest.data(), "bench_tool_servers",
                             "sorvane-servers-XXXXXX", args))
    return 2;
  const std::string source = args.work + "/src" + std::to_string(jobs);
  for (const char* root : {"/A", "/B"}) {
    if (bench::EnsureQueue(source + root, jobs)) continue;
    std::fprintf(stderr, "bench_tool_servers: cannot write the queues under %s\n", source.c_str());
    return 1;
  }
  const std::string config = args.work + "/config";
  std::filesystem::create_directories(config + "/sorvane");
  std::ofstream(config + "/sorvane/sorvane.ini")
      << "[Remailers]\nR:\\A\\Mercury = a.example\nR:\\B\\Mercury = b.example\n";
  const std::string mountPoint = args.work + "/share" + std::to_string(jobs);
  Rig rig(source, mountPoint, delayUs);
  if (!rig.Mounted()) {
    std::fprintf(stderr, "bench_tool_servers: cannot mount %s (is /dev/fuse there?)\n",
                 LatencyFs().c_str());
    return 1;
  }
  const std::vector<std::string> env{"SORVANE_DRIVE_R=" + mountPoint, "XDG_CONFIG_HOME=" + config};
  const std::vector<std::string> a{"R:\\A\\Mercury\\Queue"}, b{"R:\\B\\Mercury\\Queue"};
  const std::vector<std::string> servers{"--servers"};
  // One untimed pass first: the rig answers the first look-up of each name
  // one at a time, which would time the rig rather than the scans.
  TimeList(servers, env);
  bench::Timing oneByOne, together;
  for (int r = 0; r < args.reps; ++r) {
    const bench::Timing first = TimeList(a, env), second = TimeList(b, env);
    oneByOne.KeepBest({first.wall + second.wall, first.cpu + second.cpu});
    together.KeepBest(TimeList(servers, env));
  }
  std::printf("\nservers benchmark (2 roots of %u jobs, %ld us per request, best of %d)\n",
              static_cast<unsigned>(jobs), delayUs, args.reps);
  std::printf("%-44s %10s %10s\n", "measure", "wall", "target");
  std::printf("%-44s %9.3fs\n", "(a) sorvane-list ROOT_A, then ROOT_B", oneByOne.wall);
  std::printf("%-44s %9.3fs\n", "(b) sorvane-list --servers", together.wall);
  const double ratio = together.wall / oneByOne.wall;
  std::printf("%-44s %9.2fx %9.1fx\n", "    (b) / (a)", ratio, 0.6);
  if (args.temporary) bench::RemoveFolder(args.work);
  return ratio <= 0.6 ? 0 : 1;
}
