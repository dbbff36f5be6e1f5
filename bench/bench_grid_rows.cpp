// The grid model at 1,000,000 queue-like rows: the memory a row takes in
// the window (heap and resident set growth), a sort of one column, a find
// bar's filter with a cheap test, showing every row again, a sort with
// half the rows hidden, and the live grid's sorted inserts (a watch tick's
// batch against rows inserted one by one). Prints
// wall-clock and process CPU times (the CPU time is the fairer one on a
// busy machine).
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "grid/flex_grid_model.h"

namespace {

namespace g = sorvane::grid;

constexpr int kRows = 1000000;
constexpr int kInserts = 10000;
constexpr int kSingleInserts = 1000;

using Clock = std::chrono::steady_clock;

struct Timer {
  Clock::time_point wall = Clock::now();
  std::clock_t cpu = std::clock();

  double CpuMs() const { return 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC; }

  void Report(const char* label) const {
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    std::printf("%-46s %8.1f ms wall %8.1f ms cpu\n", label, wallMs, cpuMs);
  }
};

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Resident set in bytes (Linux /proc).
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

unsigned Next(unsigned& state) {
  state = state * 1103515245u + 12345u;
  return state >> 8;
}

// One job row's ten texts, of the lengths a queue's jobs have.
std::vector<std::string> JobTexts(int n, unsigned& seed) {
  const unsigned a = Next(seed), b = Next(seed), c = Next(seed);
  char date[32];
  std::snprintf(date, sizeof date, "~20%02u/%02u/%02u %02u:%02u:%02u", a % 24, 1 + b % 12,
                1 + c % 28, a % 24, b % 60, c % 60);
  return {std::to_string(n),
          "D" + std::to_string(10000000 + a % 9000000) + ".QDF",
          "Q" + std::to_string(1000000 + b % 900000) + ".QIF",
          std::to_string(c % 10),
          std::to_string(500 + a % 5000000),
          date,
          "Re: Quarterly figures for the northern region, draft " + std::to_string(b % 1000),
          "user" + std::to_string(c % 5000) + "@example.com",
          "Someone Else <someone" + std::to_string(a % 700) + "@example.org>",
          "<bounce" + std::to_string(b % 300) + "@lists.example.net>"};
}

void SortBy(g::FlexGridModel& grid, int col, int setting, const char* label) {
  grid.SetRow(0);
  grid.SetCol(col);
  const Timer timer;
  grid.Sort(setting);
  timer.Report(label);
}

}  // namespace

int main() {
  const std::size_t heapBefore = HeapInUse();
  const std::size_t rssBefore = ResidentBytes();
  g::FlexGridModel grid(1, 10, 1, 1);
  unsigned seed = 12345;

  Timer timer;
  for (int i = 0; i < kRows; ++i) {
    std::vector<std::string> texts = JobTexts(i + 1, seed);
    grid.AddItem(std::move(texts[0]));
    const int r = grid.Rows() - 1;
    for (int c = 1; c < 10; ++c) grid.SetTextMatrix(r, c, std::move(texts[c]));
    grid.SetRowData(r, 1700000000 + i);
  }
  timer.Report("fill 1,000,000 rows");
  const double heapPerRow = static_cast<double>(HeapInUse() - heapBefore) / kRows;
  const double rssPerRow = static_cast<double>(ResidentBytes() - rssBefore) / kRows;
  std::printf("%-46s %8.0f bytes\n", "heap per row (10 cells)", heapPerRow);
  std::printf("%-46s %8.0f bytes\n", "resident set growth per row", rssPerRow);

  SortBy(grid, 5, g::kSortGenericAscending, "sort by Date ascending (text)");
  SortBy(grid, 4, g::kSortGenericAscending, "sort by Size ascending (numeric)");

  // A cheap test, as a find over a column's first bytes would be.
  timer = Timer();
  const int shown = grid.FilterRows(
      [](const std::vector<std::string>& cells, std::int64_t) { return cells[3] < "5"; });
  timer.Report("FilterRows (Re < 5): half the rows hidden");
  std::printf("%-46s %8d\n", "(rows shown)", shown);

  SortBy(grid, 7, g::kSortGenericAscending, "sort by From with half the rows hidden");

  timer = Timer();
  grid.ShowAllRows();
  timer.Report("ShowAllRows");

  timer = Timer();
  grid.FilterRows([](const std::vector<std::string>&, std::int64_t) { return true; });
  timer.Report("FilterRows keeping every row");

  // A watch tick with many arrivals: 10,000 rows merged in one pass, then
  // the same number again with half the rows hidden by a find; against
  // inserting rows one by one (fewer of them: each shifts the rows below).
  std::vector<g::FlexGridModel::NewRow> arrivals;
  for (int i = 0; i < kInserts; ++i)
    arrivals.push_back({JobTexts(kRows + i + 1, seed), 1800000000 + i});
  timer = Timer();
  grid.InsertRowsSorted(std::move(arrivals));
  const double batchCpu = timer.CpuMs();
  timer.Report("10,000 sorted inserts in one batch (From asc)");

  grid.FilterRows(
      [](const std::vector<std::string>& cells, std::int64_t) { return cells[3] < "5"; });
  arrivals.clear();
  for (int i = 0; i < kInserts; ++i)
    arrivals.push_back({JobTexts(kRows + kInserts + i + 1, seed), 1900000000 + i});
  timer = Timer();
  grid.InsertRowsSorted(std::move(arrivals));
  timer.Report("the same, half the rows hidden");
  grid.ShowAllRows();

  timer = Timer();
  long long sink = 0;
  for (int i = 0; i < kSingleInserts; ++i) {
    std::vector<std::string> texts = JobTexts(kRows + 2 * kInserts + i + 1, seed);
    sink += grid.InsertRowSorted(std::move(texts), 2000000000 + i);
  }
  const double singleCpu = timer.CpuMs() * kInserts / kSingleInserts;
  timer.Report("1,000 sorted inserts one by one");
  std::printf("%-46s %8lld\n", "(checksum)", sink);
  std::printf("%-46s %8.1f ms cpu\n", "one by one, scaled to 10,000", singleCpu);
  std::printf("%-46s %8.1fx (batch %0.1f ms cpu; target batch <= 500 ms)\n",
              "one by one / batch, 10,000 rows", singleCpu / batchCpu, batchCpu);
  std::printf("rows: %d\n", grid.Rows() - grid.FixedRows());
  return 0;
}
