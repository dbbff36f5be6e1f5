// Timings of the grid model at the size of a large queue: filling 200,000
// rows, sorting them by a numeric and a text column both ways, hit testing
// and drag targets at scroll positions all over the grid, decoding the cell
// texts, and removing 10,000 rows one by one from the top and from the
// middle. Prints wall-clock
// and process CPU times (the CPU time is the fairer one on a busy machine)
// and the heap the rows take.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "grid/cell_text.h"
#include "grid/flex_grid_model.h"
#include "grid/grid_geometry.h"
#include "scan/number_format.h"

namespace {

namespace g = sorvane::grid;

constexpr int kRows = 200000;
constexpr int kRemovals = 10000;

using Clock = std::chrono::steady_clock;

// Wall-clock and CPU time since construction, printed by Report.
struct Timer {
  Clock::time_point wall = Clock::now();
  std::clock_t cpu = std::clock();

  void Report(const char* label) const {
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    std::printf("%-42s %8.1f ms wall %8.1f ms cpu\n", label, wallMs, cpuMs);
  }
};

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Deterministic pseudo-random numbers, so every run sorts the same data.
unsigned Next(unsigned& state) {
  state = state * 1103515245u + 12345u;
  return state >> 8;
}

// One job row with texts of the length mail headers usually have.
void FillRow(g::FlexGridModel& grid, int r, unsigned& seed) {
  const unsigned a = Next(seed), b = Next(seed), c = Next(seed);
  char date[32];
  std::snprintf(date, sizeof date, "~20%02u/%02u/%02u %02u:%02u:%02u", a % 24, 1 + b % 12,
                1 + c % 28, a % 24, b % 60, c % 60);
  grid.SetTextMatrix(r, 0, std::to_string(r));
  grid.SetTextMatrix(r, 1, "D" + std::to_string(10000000 + a % 9000000) + ".QDF");
  grid.SetTextMatrix(r, 2, "Q" + std::to_string(1000000 + b % 900000) + ".QIF");
  grid.SetTextMatrix(r, 3, std::to_string(c % 10));
  grid.SetTextMatrix(r, 4, std::to_string(500 + a % 5000000));
  grid.SetTextMatrix(r, 5, date);
  grid.SetTextMatrix(r, 6, "Re: Quarterly figures for the northern region, draft " +
                               std::to_string(b % 1000));
  grid.SetTextMatrix(r, 7, "user" + std::to_string(c % 5000) + "@example.com");
  grid.SetTextMatrix(r, 8, "Someone Else <someone" + std::to_string(a % 700) + "@example.org>");
  grid.SetTextMatrix(r, 9, "<bounce" + std::to_string(b % 300) + "@lists.example.net>");
}

void SortBy(g::FlexGridModel& grid, int col, int setting, const char* label) {
  grid.SetRow(0);
  grid.SetCol(col);
  const Timer timer;
  grid.Sort(setting);
  timer.Report(label);
}

// A million pointer look-ups in a 1000 x 700 view of 20-pixel rows, the
// view scrolled to a new place for each: what every mouse move costs.
void HitTests(const g::FlexGridModel& grid) {
  constexpr int kLookups = 1000000;
  const std::vector<int> edges = g::ColumnEdges(grid, 15);
  const g::Size viewport{1000, 700};
  const int maxScroll = grid.Rows() - grid.FixedRows() - 1;
  long long sink = 0;
  unsigned seed = 777;
  const Timer timer;
  for (int i = 0; i < kLookups; ++i) {
    const g::ScrollPos scroll{static_cast<int>(Next(seed) % static_cast<unsigned>(maxScroll)),
                              static_cast<int>(Next(seed) % 400)};
    const g::GridGeometry geometry(grid, edges, 20, viewport, scroll);
    const g::Point p{static_cast<int>(Next(seed) % 1100), static_cast<int>(Next(seed) % 800)};
    const g::Cell cell = geometry.CellAt(p);
    const g::Cell target = geometry.DragTarget(p);
    sink += cell.row + cell.col + target.row + target.col;
  }
  timer.Report("1,000,000 hit tests + drag targets");
  std::printf("%-42s %8lld\n", "(checksum)", sink);
}

// Every cell's text as the views show it.
void DecodeAll(const g::FlexGridModel& grid) {
  std::u16string text;
  std::size_t units = 0;
  const Timer timer;
  for (int r = 0; r < grid.Rows(); ++r)
    for (int c = 0; c < grid.Cols(); ++c) {
      g::DecodeCellText(grid.TextMatrix(r, c), text);
      units += text.size();
    }
  timer.Report("decode every cell's text");
  std::printf("%-42s %8zu\n", "(UTF-16 units)", units);
}

}  // namespace

int main() {
  const std::size_t heapBefore = HeapInUse();
  g::FlexGridModel grid(2, 10, 1, 1);
  unsigned seed = 12345;

  Timer timer;
  for (int i = 0; i < kRows; ++i) {
    const int r = grid.Rows() - 1;
    FillRow(grid, r, seed);
    grid.AddItem(sorvane::scan::FormatNumber(r + 1, "000"));
  }
  grid.RemoveItem(grid.Rows() - 1);
  timer.Report("fill 200,000 rows");
  const double perRow = static_cast<double>(HeapInUse() - heapBefore) / kRows;
  std::printf("%-42s %8.0f bytes\n", "heap per row (10 cells)", perRow);

  SortBy(grid, 4, g::kSortGenericAscending, "sort by Size ascending (numeric)");
  SortBy(grid, 4, g::kSortGenericDescending, "sort by Size descending (numeric)");
  SortBy(grid, 7, g::kSortGenericAscending, "sort by From ascending (text)");
  SortBy(grid, 7, g::kSortGenericDescending, "sort by From descending (text)");
  SortBy(grid, 5, g::kSortGenericAscending, "sort by Date ascending (text)");
  SortBy(grid, 0, g::kSortGenericAscending, "sort by N° ascending (scan order)");

  HitTests(grid);
  DecodeAll(grid);

  timer = Timer();
  for (int i = 0; i < kRemovals; ++i) grid.RemoveItem(grid.FixedRows());
  timer.Report("remove 10,000 rows one by one from top");

  // The worst place for a removal: the middle of the grid.
  timer = Timer();
  for (int i = 0; i < kRemovals; ++i) grid.RemoveItem(grid.Rows() / 2);
  timer.Report("remove 10,000 rows one by one mid-grid");
  std::printf("rows left: %d\n", grid.Rows() - grid.FixedRows());
  return 0;
}
