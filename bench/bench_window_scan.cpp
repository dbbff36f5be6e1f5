// Window scan benchmark: frm_Sorvane::LoadQueue (shown on the offscreen
// platform: events after every file, live counters, throttled repaints of
// the growing grid) against the headless form::LoadQueue on the same folder
// of 100,000 plain jobs, alternating, best of each.
// usage: bench_window_scan [WORK_DIR] [--reps N] [--jobs N]
// Without WORK_DIR the queue goes into a temporary folder removed at the end;
// with it the queue is kept and reused by the next run.
#include <QApplication>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/frm_sorvane.h"
#include "app/single_instance.h"
#include "bench_support.h"
#include "form/queue_grid.h"

namespace {

constexpr char kQueueFolder[] = "P:\\Mercury\\Queue";

bench::Timing TimeWindow(frm_Sorvane& w, int& rows) {
  const bench::Timing t = bench::Measure([&] { w.form().LoadQueue(); });
  rows = w.Grid().Rows();
  return t;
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
      std::fprintf(stderr, "usage: bench_window_scan [WORK_DIR] [--reps N] [--jobs N]\n");
      return 2;
    }
  }
  const bool temporary = work.empty();
  if (temporary) {
    work = bench::MakeTempFolder("sorvane-bench-window-XXXXXX");
    if (work.empty()) return 1;
  }
  const std::string root = work + "/q" + std::to_string(jobs);
  if (!bench::EnsureQueue(root, jobs)) {
    std::fprintf(stderr, "bench_window_scan: cannot write the queue under %s\n", root.c_str());
    return 1;
  }
  ::setenv("SORVANE_DRIVE_P", root.c_str(), 1);

  QApplication app(argc, argv);
  sorvane::app::SingleInstance instance(QStringLiteral("sorvane-bench-") +
                                        QUuid::createUuid().toString(QUuid::Id128));
  SorvaneDeps deps;
  deps.instance = &instance;
  frm_Sorvane window(deps);
  // The state Form_Load leaves, without its first scan: options composed,
  // window shown.
  window.form().Option1_Click(1);
  window.form().Option2_Click(1);
  window.form().Option3_Click(1);
  window.show();
  QCoreApplication::processEvents();

  const int widthUnit = sorvane::form::WidthUnit(sorvane::grid::kGridFontPoints,
                                                 window.TwipsPerPixel());
  const int expectedRows = static_cast<int>(jobs) + 1;
  int rows = 0;
  bench::TimeHeadlessScan(kQueueFolder, widthUnit, rows);  // warm the page cache and the folder cache
  bench::Timing headless, windowed;
  for (int r = 0; r < reps; ++r) {
    headless.KeepBest(bench::TimeHeadlessScan(kQueueFolder, widthUnit, rows));
    if (rows != expectedRows) {
      std::fprintf(stderr, "headless scan gave %d rows, expected %d\n", rows, expectedRows);
      return 1;
    }
    windowed.KeepBest(TimeWindow(window, rows));
    if (rows != expectedRows) {
      std::fprintf(stderr, "window scan gave %d rows, expected %d\n", rows, expectedRows);
      return 1;
    }
  }

  std::printf("\nwindow scan benchmark (best of %d, %u jobs, offscreen)\n", reps,
              static_cast<unsigned>(jobs));
  std::printf("%-36s %10s %10s %10s\n", "measure", "wall", "cpu", "target");
  std::printf("%-36s %9.3fs %9.3fs %10s\n", "(a) form::LoadQueue, headless", headless.wall,
              headless.cpu, "");
  std::printf("%-36s %9.3fs %9.3fs %10s\n", "(b) frm_Sorvane::LoadQueue, shown", windowed.wall,
              windowed.cpu, "");
  std::printf("%-36s %9.2fx %9.2fx %10s\n", "    (b) / (a)", windowed.wall / headless.wall,
              windowed.cpu / headless.cpu, "<= 1.3x");

  if (temporary) bench::RemoveFolder(work);
  return 0;
}
