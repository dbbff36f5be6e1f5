// Windows window benchmark, run under Wine by scripts/bench-windows.sh (or
// on Windows with P: holding a queue):
//   (a) the headless scan of P:\Mercury\Queue, as sorvane-list does it;
//   (b) the window's LoadQueue of the same folder, shown, with its events
//       after every file and its throttled repaints;
//   (c) repainting the grid page by page through 200,000 rows.
// usage: bench_win32_window [--reps N]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "form/queue_grid.h"
#include "platform/file_services.h"
#include "platform/launcher.h"
#include "win32/frm_sorvane.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double HeadlessScan(int& rows) {
  sorvane::grid::FlexGridModel model;
  sorvane::form::QueueGridScan run(model, "P:\\Mercury\\Queue");
  const auto start = Clock::now();
  sorvane::form::LoadQueue(run, 124, sorvane::platform::RealFileServices());
  const double s = Seconds(Clock::now() - start);
  rows = model.Rows() - 1;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // what was measured survives a crash
  int reps = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) reps = std::max(1, std::atoi(argv[++i]));
  }
  sorvane::platform::RecordingLauncher launcher;
  sorvane::win32::SorvaneDeps deps;
  deps.launcher = &launcher;
  deps.quitOnClose = false;
  deps.instanceName = L"Local\\Sorvane.bench";
  sorvane::win32::frm_Sorvane window(::GetModuleHandleW(nullptr), deps);
  if (!window.Form_Load()) {
    std::fprintf(stderr, "bench_win32_window: another instance runs\n");
    return 1;
  }

  double headless = 1e9, windowed = 1e9;
  int rows = 0, windowRows = 0;
  for (int r = 0; r < reps; ++r) {
    headless = std::min(headless, HeadlessScan(rows));
    const auto start = Clock::now();
    window.form().cmd_GO_Click();
    windowed = std::min(windowed, Seconds(Clock::now() - start));
    windowRows = window.form().MSFlexGrid1.Rows() - 1;
  }
  if (rows != windowRows) std::fprintf(stderr, "rows differ: %d and %d\n", rows, windowRows);
  std::printf("window scan benchmark (best of %d, %d jobs on P:)\n", reps, rows);
  std::printf("(a) headless scan            %8.3f s\n", headless);
  std::printf("(b) window LoadQueue, shown  %8.3f s\n", windowed);
  std::printf("    (b) / (a)                %8.2fx   target <= 1.3x\n", windowed / headless);

  // (c) 200,000 rows of ten cells, painted a page at a time.
  sorvane::grid::FlexGridModel& model = window.form().MSFlexGrid1;
  sorvane::form::SetupGrid(model, 124);
  const std::string cells[9] = {"XE0123AB.QDF", "XE0123AB.QIF", "3", "1234",
                                "~2025/03/18 03:24:19", "Re: printer on 2nd floor",
                                "\"Karin Sato\" <karin@example.org>", "sales@example.org",
                                "<karin@example.org>"};
  const int total = 200000;
  sorvane::win32::FlexGridWidget& grid = window.MSFlexGrid1();
  grid.SetRepaintPace(1000);  // one repaint for the fill, as during a scan
  model.SetRows(total + 1);
  for (int r = 1; r <= total; ++r) {
    model.SetTextMatrix(r, 0, std::to_string(r));
    for (int c = 1; c < 10; ++c) model.SetTextMatrix(r, c, cells[c - 1]);
  }
  grid.SetRepaintPace(0);
  const int page = std::max(1, grid.Geometry().PageRows());
  std::vector<double> ms;
  for (int row = 1; row < total; row += page) {
    grid.EnsureVisible(std::min(total, row + page - 1), 1);
    const auto start = Clock::now();
    ::RedrawWindow(grid.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ms.push_back(Seconds(Clock::now() - start) * 1000.0);
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double m : ms) sum += m;
  std::printf("page paint, %d rows, %d rows per page, %zu pages\n", total, page, ms.size());
  std::printf("  ms per page: mean %.3f, median %.3f, p99 %.3f, max %.3f\n", sum / ms.size(),
              ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
  return 0;
}
