// sorvane-demo DRIVE_ROOT [--jobs N] [--seed S] [--bench-shape]: writes a demo
// drive tree (it stands for drive P:) under the native folder DRIVE_ROOT.
// A tree whose queue already holds data files is left as it is, so the
// command can be repeated.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/demo_tree.h"
#include "tools/tool_system.h"

namespace {

constexpr char kUsage[] =
    "usage: sorvane-demo DRIVE_ROOT [--jobs N] [--seed S] [--bench-shape]\n"
    "       sorvane-demo --help | --version\n"
    "Writes a demo drive tree under DRIVE_ROOT (drive P:): Mercury\\Queue with\n"
    "N jobs (default 300), its Wait and Errors queues, Mercury\\Logs and\n"
    "Pmail\\Mail. --bench-shape writes only N plain job pairs into the queue.\n"
    "A queue that already holds data files is left untouched.\n";

constexpr std::uint32_t kDefaultJobs = 300;
constexpr std::uint64_t kDefaultSeed = 1;

struct Options {
  std::string root;
  std::uint32_t jobs = kDefaultJobs;
  std::uint64_t seed = kDefaultSeed;
  bool benchShape = false;
};

// Whole decimal numbers only, no sign, no trailing text.
bool ParseNumber(const char* text, std::uint64_t max, std::uint64_t& value) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0' || v > max) return false;
  value = v;
  return true;
}

// Returns 0 when the options are usable, else the exit code to end with.
int ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::uint64_t n = 0;
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return -1;
    }
    if (arg == "--version") {
      std::printf("sorvane-demo %s\n", SORVANE_VERSION);
      return -1;
    }
    if (arg == "--bench-shape") {
      o.benchShape = true;
    } else if (arg == "--jobs" && ParseNumber(i + 1 < argc ? argv[i + 1] : nullptr,
                                              sorvane::demo::kMaxJobs - 1, n)) {
      o.jobs = static_cast<std::uint32_t>(n);
      ++i;
    } else if (arg == "--seed" && ParseNumber(i + 1 < argc ? argv[i + 1] : nullptr,
                                              UINT64_MAX, n)) {
      o.seed = n;
      ++i;
    } else if (!arg.empty() && arg[0] != '-' && o.root.empty()) {
      o.root = sorvane::tools::FileNameArgument(arg);
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (o.root.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  sorvane::tools::PrepareStandardStreams();
  const sorvane::tools::Utf8Arguments utf8(argc, argv);
  Options o;
  const int rc = ParseOptions(argc, argv, o);
  if (rc != 0) return rc < 0 ? 0 : rc;

  const std::string queue = o.root + "/Mercury/Queue";
  if (sorvane::demo::HoldsDataFiles(queue)) {
    std::printf("sorvane-demo: %s already holds queued jobs; left as it is\n", queue.c_str());
    return 0;
  }
  if (!sorvane::demo::WriteDemoTree(o.root, o.jobs, o.seed, o.benchShape)) {
    std::fprintf(stderr, "sorvane-demo: cannot write under %s: %s\n", o.root.c_str(),
                 std::strerror(errno));
    return 1;
  }
  std::printf("sorvane-demo: wrote %u jobs into %s\n", static_cast<unsigned>(o.jobs),
              queue.c_str());
  return 0;
}
