// The Qt window's part of Watch: the checked menu items, the timer that
// ticks the form, and the grid's top row.
#include <QAction>
#include <QScrollBar>
#include <QTimer>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"

void frm_Sorvane::SetMenuItemChecked(std::string_view name, bool checked) {
  // The popup's item and the menu bar's copy share the name.
  for (QAction* action : findChildren<QAction*>(QString::fromUtf8(
           name.data(), static_cast<qsizetype>(name.size())))) {
    action->setCheckable(true);
    action->setChecked(checked);
  }
}

void frm_Sorvane::SetWatchTimer(int ms) {
  // The timer tmr_Watch is a child of the window, made when first started.
  auto* timer = findChild<QTimer*>("tmr_Watch", Qt::FindDirectChildrenOnly);
  if (ms <= 0) {
    if (timer != nullptr) timer->stop();
    return;
  }
  if (timer == nullptr) {
    timer = new QTimer(this);
    timer->setObjectName("tmr_Watch");
    connect(timer, &QTimer::timeout, this, [this] { form_.tmr_Watch_Timer(); });
  }
  timer->start(ms);
}

int frm_Sorvane::TopRow() {
  return form_.MSFlexGrid1.FixedRows() + grid_->verticalScrollBar()->value();
}

void frm_Sorvane::SetTopRow(int row) {
  // Brings the scroll range up to date with the rows first, then scrolls.
  grid_->EnsureVisible(row, form_.MSFlexGrid1.FixedCols());
  grid_->verticalScrollBar()->setValue(row - form_.MSFlexGrid1.FixedRows());
}
