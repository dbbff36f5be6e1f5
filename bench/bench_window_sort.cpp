// Sorting in the real window: a demo queue of 100,000 jobs (every shape of
// job: 8-bit and encoded subjects, missing dates and control files, QIF
// files) loaded into frm_Sorvane on the offscreen platform, then a left
// click on each column's header, twice (ascending, then descending), timed
// from the press to the grid painted. Best of the repetitions per column and
// direction, wall and this thread's CPU time.
//
//   bench_window_sort [WORK_DIR] [--reps N] [--jobs N]
//
// Without WORK_DIR the queue goes into a temporary folder removed at the
// end; with it the queue is kept and reused by the next run.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QUuid>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"
#include "app/single_instance.h"
#include "bench_support.h"
#include "form/queue_grid.h"
#include "tools/demo_tree.h"

namespace {

using sorvane::app::FlexGridWidget;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Best {
  double wall = 1e18, cpu = 1e18;
  void Keep(double w, double c) {
    wall = std::min(wall, w);
    cpu = std::min(cpu, c);
  }
};

void Send(QWidget* target, QEvent::Type type, QPoint at) {
  QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

// One header click, from the press to the grid painted.
void ClickHeader(FlexGridWidget* grid, int col, Best& best) {
  grid->EnsureVisible(0, col);
  QCoreApplication::processEvents();
  const QPoint at = grid->CellRect(0, col).center();
  QElapsedTimer timer;
  const double cpu = ThreadCpuMs();
  timer.start();
  Send(grid->viewport(), QEvent::MouseButtonPress, at);
  Send(grid->viewport(), QEvent::MouseButtonRelease, at);
  QCoreApplication::processEvents();
  grid->viewport()->repaint();
  best.Keep(timer.nsecsElapsed() / 1e6, ThreadCpuMs() - cpu);
}

bool WriteQueue(const std::string& root, std::uint32_t jobs) {
  if (sorvane::demo::HoldsDataFiles(root + "/Mercury/Queue")) return true;
  std::printf("writing %u demo jobs into %s ...\n", static_cast<unsigned>(jobs), root.c_str());
  std::fflush(stdout);
  return sorvane::demo::WriteDemoTree(root, jobs, 1, /*benchShape=*/false);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string work;
  int reps = 3;
  std::uint32_t jobs = 100000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
      jobs = static_cast<std::uint32_t>(std::max(1, std::atoi(argv[++i])));
    } else if (argv[i][0] != '-' && work.empty()) {
      work = argv[i];
    } else {
      std::fprintf(stderr, "usage: bench_window_sort [WORK_DIR] [--reps N] [--jobs N]\n");
      return 2;
    }
  }
  const bool temporary = work.empty();
  if (temporary) {
    work = bench::MakeTempFolder("sorvane-bench-sort-XXXXXX");
    if (work.empty()) return 1;
  }
  const std::string root = work + "/demo" + std::to_string(jobs);
  if (!WriteQueue(root, jobs)) {
    std::fprintf(stderr, "bench_window_sort: cannot write the queue under %s\n", root.c_str());
    return 1;
  }
  ::setenv("SORVANE_DRIVE_P", root.c_str(), 1);

  QApplication app(argc, argv);
  sorvane::app::SingleInstance instance(QStringLiteral("sorvane-bench-") +
                                        QUuid::createUuid().toString(QUuid::Id128));
  SorvaneDeps deps;
  deps.instance = &instance;
  frm_Sorvane window(deps);
  window.form().Option1_Click(1);
  window.form().Option2_Click(1);
  window.form().Option3_Click(1);
  window.resize(1200, 800);
  window.show();
  QCoreApplication::processEvents();
  window.form().LoadQueue();
  QCoreApplication::processEvents();
  auto* grid = window.findChild<FlexGridWidget*>(QStringLiteral("MSFlexGrid1"));
  if (grid == nullptr) {
    std::fprintf(stderr, "bench_window_sort: no grid widget\n");
    return 1;
  }
  const int rows = window.Grid().Rows() - window.Grid().FixedRows();
  const int cols = window.Grid().Cols();
  std::vector<Best> ascending(static_cast<std::size_t>(cols));
  std::vector<Best> descending(static_cast<std::size_t>(cols));
  for (int r = 0; r < reps; ++r) {
    for (int c = 0; c < cols; ++c) {
      ClickHeader(grid, c, ascending[static_cast<std::size_t>(c)]);
      ClickHeader(grid, c, descending[static_cast<std::size_t>(c)]);
    }
  }

  std::printf("\nsort by a header click in the window (best of %d, %d rows, offscreen)\n", reps,
              rows);
  std::printf("%-14s %12s %12s %12s %12s\n", "column", "asc wall", "asc cpu", "desc wall",
              "desc cpu");
  double worst = 0;
  for (int c = 0; c < cols; ++c) {
    const Best& a = ascending[static_cast<std::size_t>(c)];
    const Best& d = descending[static_cast<std::size_t>(c)];
    std::string name = window.Grid().TextMatrix(0, c);
    if (!name.empty()) name.pop_back();  // the sort marker
    std::printf("%-14s %9.1f ms %9.1f ms %9.1f ms %9.1f ms\n", name.c_str(), a.wall, a.cpu, d.wall,
                d.cpu);
    worst = std::max({worst, a.wall, d.wall});
  }
  std::printf("%-14s %9.1f ms wall (target <= 300 ms)\n", "slowest", worst);

  if (temporary) bench::RemoveFolder(work);
  return 0;
}
