// Paint cost of the grid widget: a queue grid of 200,000 rows scrolled page
// by page from top to bottom, each page painted synchronously. Also the
// number of repaints a throttled scan-like fill causes.
//
//   bench_window_grid [ROWS]
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/flex_grid_widget.h"

using sorvane::app::FlexGridWidget;

namespace {

// CPU time of this thread: other work on a busy machine does not count.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Stats {
  double mean = 0, median = 0, p99 = 0, max = 0;
};

Stats Summarise(std::vector<double> ms) {
  Stats s;
  for (double m : ms) s.mean += m, s.max = std::max(s.max, m);
  s.mean /= static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  s.median = ms[ms.size() / 2];
  s.p99 = ms[ms.size() * 99 / 100];
  return s;
}

constexpr int kCols = 10;
constexpr int kWidthMultiples[kCols] = {3, 8, 2, 3, 7, 18, 25, 15, 25, 25};
constexpr int kWidthUnit = 124;  // twips, 8.25 pt at 15 twips per pixel

void LayOut(FlexGridWidget& grid) {
  auto& model = grid.model();
  model.SetCols(kCols);
  model.SetFormatString(" >|< |< | >| >|< |< |< |< |< ");
  for (int c = 0; c < kCols; ++c) model.SetColWidth(c, kWidthMultiples[c] * kWidthUnit);
}

// Cells shaped like a scan's: file name, QIF, numbers, date, long texts,
// some of them Windows-1252.
void WriteRow(FlexGridWidget& grid, int row) {
  auto& model = grid.model();
  const std::string n = std::to_string(row);
  model.SetTextMatrix(row, 0, n);
  model.SetTextMatrix(row, 1, "Q" + std::string(7 - std::min<std::size_t>(7, n.size()), '0') + n + ".QDF");
  model.SetTextMatrix(row, 2, "QI" + n + ".QIF");
  model.SetTextMatrix(row, 3, std::to_string(row % 7));
  model.SetTextMatrix(row, 4, std::to_string(1000 + row * 37 % 900000));
  model.SetTextMatrix(row, 5, "~2003/05/12 14:33:20");
  model.SetTextMatrix(row, 6, row % 3 ? "Weekly report " + n : "R\xe9sum\xe9 \x80 " + n);
  model.SetTextMatrix(row, 7, "sender" + n + "@example.org");
  model.SetTextMatrix(row, 8, "recipient" + n + "@example.com");
  model.SetTextMatrix(row, 9, "<bounce" + n + "@example.org>");
}

void PagePaints(int rows) {
  FlexGridWidget grid;
  LayOut(grid);
  grid.model().SetRows(rows);
  for (int r = 1; r < rows; ++r) WriteRow(grid, r);
  grid.resize(1000, 700);
  grid.show();
  QCoreApplication::processEvents();
  grid.EnsureVisible(1, 1);  // scroll ranges up to date

  QScrollBar* bar = grid.verticalScrollBar();
  std::vector<double> wall, cpu;
  QElapsedTimer timer;
  for (int value = 0;; value += bar->pageStep()) {
    bar->setValue(std::min(value, bar->maximum()));
    const double cpuStart = ThreadCpuMs();
    timer.start();
    grid.viewport()->repaint();
    wall.push_back(timer.nsecsElapsed() / 1e6);
    cpu.push_back(ThreadCpuMs() - cpuStart);
    if (value >= bar->maximum()) break;
  }
  std::printf("page paint, %d rows, viewport %dx%d, %d rows per page, %zu pages\n", rows,
              grid.viewport()->width(), grid.viewport()->height(), bar->pageStep(),
              wall.size());
  for (const auto& [name, ms] : {std::pair{"wall", wall}, std::pair{"cpu ", cpu}}) {
    const Stats s = Summarise(ms);
    std::printf("  %s ms per page: mean %.3f, median %.3f, p99 %.3f, max %.3f\n", name,
                s.mean, s.median, s.p99, s.max);
  }
}

// A fill that lets events run after every row, as the scan does.
void ThrottledFill(int rows, int throttleMs) {
  FlexGridWidget grid;
  LayOut(grid);
  grid.resize(1000, 700);
  grid.show();
  QCoreApplication::processEvents();
  grid.SetRepaintPace(throttleMs);
  int paints = 0;
  struct Counter : QObject {
    int* paints;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*paints;
      return false;
    }
  } counter;
  counter.paints = &paints;
  grid.viewport()->installEventFilter(&counter);

  QElapsedTimer timer;
  timer.start();
  for (int r = 1; r < rows; ++r) {
    grid.model().AddItem(std::string());
    WriteRow(grid, r);
    QCoreApplication::processEvents();
  }
  const double seconds = timer.nsecsElapsed() / 1e9;
  std::printf("throttled fill, %d rows, throttle %d ms: %.2f s, %d paints (%.1f per s)\n",
              rows, throttleMs, seconds, paints, paints / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rows = argc > 1 ? std::max(2, std::atoi(argv[1])) : 200000;
  PagePaints(rows);
  ThrottledFill(std::min(rows, 100000), 40);
  return 0;
}
