// Window scan benchmark: frm_Sorvane::LoadQueue (shown on the offscreen
// platform: events after every file, live counters, throttled repaints of
// the growing grid) against the headless grid::LoadQueue on the same folder
// of 100,000 plain jobs, alternating, best of each.
// usage: bench_window_scan [WORK_DIR] [--reps N] [--jobs N]
// Without WORK_DIR the queue goes into a temporary folder removed at the end;
// with it the queue is kept and reused by the next run.
#include <QApplication>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "../tools/demo_tree.h"
#include "app/frm_sorvane.h"
#include "app/single_instance.h"
#include "grid/flex_grid_model.h"
#include "grid/queue_grid.h"
#include "platform/file_services.h"

namespace {

constexpr char kQueueFolder[] = "P:\\Mercury\\Queue";

struct Timing {
  double wall = 1e9;
  double cpu = 1e9;
  void KeepBest(const Timing& t) {
    wall = std::min(wall, t.wall);
    cpu = std::min(cpu, t.cpu);
  }
};

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

Timing Measure(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  work();
  Timing t;
  t.cpu = CpuSeconds() - cpuStart;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return t;
}

Timing TimeHeadless(int widthUnit, int& rows) {
  sorvane::grid::FlexGridModel grid(2, sorvane::grid::kQueueGridCols, 1, 1);
  sorvane::grid::ScanHost host;
  const Timing t = Measure([&] {
    sorvane::grid::LoadQueue(grid, kQueueFolder, widthUnit, host,
                             sorvane::platform::RealFileServices());
  });
  rows = grid.Rows();
  return t;
}

Timing TimeWindow(frm_Sorvane& w, int& rows) {
  const Timing t = Measure([&] { w.LoadQueue(); });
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
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "sorvane-bench-window-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return 1;
    work = tmpl;
  }
  const std::string root = work + "/q" + std::to_string(jobs);
  if (!sorvane::demo::HoldsDataFiles(root + "/Mercury/Queue")) {
    std::printf("writing %u jobs into %s/Mercury/Queue ...\n", static_cast<unsigned>(jobs),
                root.c_str());
    std::fflush(stdout);
    if (!sorvane::demo::WriteDemoTree(root, jobs, 1, /*benchShape=*/true)) {
      std::fprintf(stderr, "bench_window_scan: cannot write the queue under %s\n", root.c_str());
      return 1;
    }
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
  window.Option1_Click(1);
  window.Option2_Click(1);
  window.Option3_Click(1);
  window.show();
  QCoreApplication::processEvents();

  const int widthUnit = sorvane::grid::WidthUnit(sorvane::grid::kGridFontPoints,
                                                 window.TwipsPerPixel());
  const int expectedRows = static_cast<int>(jobs) + 1;
  int rows = 0;
  TimeHeadless(widthUnit, rows);  // warm the page cache and the folder cache
  Timing headless, windowed;
  for (int r = 0; r < reps; ++r) {
    headless.KeepBest(TimeHeadless(widthUnit, rows));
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
  std::printf("%-36s %9.3fs %9.3fs %10s\n", "(a) grid::LoadQueue, headless", headless.wall,
              headless.cpu, "");
  std::printf("%-36s %9.3fs %9.3fs %10s\n", "(b) frm_Sorvane::LoadQueue, shown", windowed.wall,
              windowed.cpu, "");
  std::printf("%-36s %9.2fx %9.2fx %10s\n", "    (b) / (a)", windowed.wall / headless.wall,
              windowed.cpu / headless.cpu, "<= 1.3x");

  if (temporary) {
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
  }
  return 0;
}
