// What a screen reader's questions cost on a large queue grid: the heap of
// a grid widget of ROWS job rows, then after a client asked for the table,
// its size and headers, the current cell and a few hundred cells (as a
// reader going down a page), after a walk over every child cell (the worst
// a client can do), and after 1000 moves of the current cell with their
// events, beside the same moves before any client asked. Also the time of
// each. Run offscreen:
//
//   QT_QPA_PLATFORM=offscreen bench_window_accessible [ROWS]
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/accessibility.h"
#include "app/flex_grid_accessible.h"
#include "app/flex_grid_widget.h"

using sorvane::app::FlexGridWidget;

namespace {

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// One job row's ten texts, of the lengths a queue's jobs have.
std::vector<std::string> JobTexts(int n) {
  const std::string k = std::to_string(n);
  return {k,
          "D" + std::to_string(10000000 + n) + ".QDF",
          "Q" + std::to_string(1000000 + n) + ".QIF",
          std::to_string(n % 10),
          std::to_string(500 + n * 7 % 5000000),
          "~2025/02/11 17:41:00",
          "Re: Quarterly figures for the northern region, draft " + k,
          "user" + k + "@example.com",
          "Someone Else <someone" + k + "@example.org>",
          "<bounce" + k + "@lists.example.net>"};
}

void Report(const char* label, std::size_t base, std::size_t now, const QElapsedTimer& timer) {
  const double grew = static_cast<double>(now) - static_cast<double>(base);
  std::printf("%-44s heap %+10.0f bytes (%+6.2f%%) %8.1f ms\n", label, grew,
              100.0 * grew / static_cast<double>(base), static_cast<double>(timer.nsecsElapsed()) / 1e6);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  sorvane::app::InstallAccessibility();

  FlexGridWidget grid;
  sorvane::grid::FlexGridModel& model = grid.model();
  model.SetCols(10);
  for (int i = 0; i < rows; ++i) {
    std::vector<std::string> texts = JobTexts(i + 1);
    model.AddItem(std::move(texts[0]));
    const int r = model.Rows() - 1;
    for (int c = 1; c < 10; ++c) model.SetTextMatrix(r, c, std::move(texts[c]));
  }
  grid.resize(1000, 700);
  grid.show();
  QApplication::processEvents();
  const auto moves = [&model](int from) {
    for (int i = 0; i < 1000; ++i) {
      model.SetRow(from + i);
      QApplication::processEvents();
    }
  };
  QElapsedTimer timer;
  timer.start();
  moves(1);  // before any client asked: the widget alone
  const std::size_t base = HeapInUse();
  std::printf("grid of %d rows: heap %zu bytes\n", rows, base);
  Report("1000 moves of the current cell, no client", base, HeapInUse(), timer);

  timer.restart();
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
  QAccessibleTableInterface* t = table->tableInterface();
  int chars = t->rowCount() + t->columnCount();
  for (int c = 0; c < t->columnCount(); ++c) chars += static_cast<int>(t->columnDescription(c).size());
  model.SetRow(rows / 2);
  if (QAccessibleInterface* focus = table->focusChild()) chars += focus->text(QAccessible::Name).size();
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < t->columnCount(); ++c)
      chars += static_cast<int>(t->cellAt(rows / 2 + r, c)->text(QAccessible::Name).size());
  Report("table, headers, 360 cells", base, HeapInUse(), timer);

  timer.restart();
  const int children = table->childCount();
  for (int i = 0; i < children; ++i) chars += table->child(i) != nullptr ? 1 : 0;
  Report("every child cell walked", base, HeapInUse(), timer);
  std::printf("%-44s %d cached\n", "cells cached after the walk",
              sorvane::app::CachedGridCells(&grid));

  timer.restart();
  moves(1001);
  Report("1000 moves of the current cell, events", base, HeapInUse(), timer);
  std::printf("(%d characters read)\n", chars);
  return 0;
}
