// A selection with a 60,000-character literal pattern against the same
// selection with a short one, in one run, the ratio long/short printed:
//   (a) the selection alone (JobFilter as sorvane-list builds it, --to)
//       over 20,000 jobs whose To is a long recipient list: half of them
//       the list the long pattern was cut from, so that the search follows
//       the pattern for 60,000 characters;
//   (b) sorvane-list --count --to PATTERN over a queue of 20,000 plain jobs
//       (the pattern's cost beside the scan's).
// Each at most 2x. Best of --reps runs (CPU time; wall time beside it).
// usage: bench_long_pattern [WORK_DIR] [--reps N]
#include <cstdio>
#include <string>
#include <vector>

#include "batch/job_filter.h"
#include "bench_support.h"

namespace {

namespace b = sorvane::batch;
namespace q = sorvane::queue;

constexpr std::uint32_t kJobs = 20000;
constexpr std::size_t kLongPattern = 60000;
constexpr double kMostRatio = 2.0;

// "u0@d0.example, u1@d1.example, ..." of `bytes` bytes at least, the
// addresses of list `list`.
std::string RecipientList(int list, std::size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i)
    text += "u" + std::to_string(i) + "@l" + std::to_string(list) + "d" + std::to_string(i % 97) +
            ".example, ";
  return text;
}

// `text` as a pattern that matches it literally: dots escaped.
std::string Escaped(const std::string& text) {
  std::string pattern;
  for (char c : text) {
    if (c == '.') pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// The long pattern: the first kLongPattern characters of list 0, escaped.
std::string LongPattern(const std::string& list0) {
  std::string pattern = Escaped(list0);
  std::size_t cut = kLongPattern;
  if (pattern[cut - 1] == '\\') --cut;  // no escape left open
  return pattern.substr(0, cut);
}

// Jobs over a few records: lists 0 (which the patterns match) and 1 (which
// shares every character but the list's number), each 80,000 bytes.
struct Records {
  std::vector<q::QueueJobInfo> infos;
  Records() : infos(2) {
    infos[0].To = RecipientList(0, 80000);
    infos[1].To = RecipientList(1, 80000);
  }
};

bench::Timing TimeSelection(const Records& records, const std::string& pattern, int reps,
                            std::uint32_t& kept) {
  b::JobFilter filter;
  const std::string error = filter.AddPattern(b::TextField::kTo, pattern);
  if (!error.empty())
    std::fprintf(stderr, "bench_long_pattern: %s\n", error.substr(0, 200).c_str());
  bench::Timing best;
  for (int r = 0; r < reps; ++r) {
    kept = 0;
    best.KeepBest(bench::Measure([&] {
      for (std::uint32_t i = 0; i < kJobs; ++i)
        kept += filter.Matches({"A.QDF", records.infos[i % 2], 0}, 0) ? 1 : 0;
    }));
  }
  return best;
}

bench::Timing TimeTool(const std::string& pattern, int reps, bool& ok) {
  bench::Timing best;
  ok = true;
  for (int r = 0; r < reps; ++r) {
    int status = -1;
    best.KeepBest(bench::TimeProcess(SORVANE_LIST_BIN,
                                     {"--count", "--to", pattern, "T:\\Mercury\\Queue"}, {},
                                     status));
    ok = ok && status == 0;
  }
  return best;
}

bool Report(const char* what, const bench::Timing& longer, const bench::Timing& shorter) {
  const double ratio = longer.cpu / std::max(shorter.cpu, 1e-6);
  std::printf("%s: long %.3f s cpu (%.3f wall), short %.3f s cpu (%.3f wall), long/short %.2f%s\n",
              what, longer.cpu, longer.wall, shorter.cpu, shorter.wall, ratio,
              ratio <= kMostRatio ? "" : "  OVER 2x");
  return ratio <= kMostRatio;
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchArgs args;
  if (!bench::ParseBenchArgs(argc, argv, "bench_long_pattern", "sorvane-bench-pattern-XXXXXX",
                             args))
    return 2;
  bool within = true;

  const Records records;
  const std::string longPattern = LongPattern(records.infos[0].To);
  const std::string shortPattern = "u0@l0d0\\.example";
  std::uint32_t keptLong = 0, keptShort = 0;
  const bench::Timing selLong = TimeSelection(records, longPattern, args.reps, keptLong);
  const bench::Timing selShort = TimeSelection(records, shortPattern, args.reps, keptShort);
  std::printf("(a) %u jobs, To of %zu bytes, pattern of %zu characters: %u and %u kept\n",
              static_cast<unsigned>(kJobs), records.infos[0].To.size(), longPattern.size(),
              static_cast<unsigned>(keptLong), static_cast<unsigned>(keptShort));
  within = Report("(a) selection", selLong, selShort) && within;

  const std::string root = args.work + "/q20k";
  if (!bench::EnsureQueue(root, kJobs)) {
    std::fprintf(stderr, "bench_long_pattern: cannot write the queue under %s\n", root.c_str());
    return 1;
  }
  ::setenv("SORVANE_DRIVE_T", root.c_str(), 1);
  ::setenv("XDG_STATE_HOME", (args.work + "/state").c_str(), 1);
  bool okLong = false, okShort = false;
  const bench::Timing toolLong = TimeTool(longPattern, args.reps, okLong);
  const bench::Timing toolShort = TimeTool(shortPattern, args.reps, okShort);
  if (!okLong || !okShort) std::fprintf(stderr, "bench_long_pattern: sorvane-list failed\n");
  within = Report("(b) sorvane-list", toolLong, toolShort) && within;

  if (args.temporary) bench::RemoveFolder(args.work);
  return within && okLong && okShort ? 0 : 1;
}
