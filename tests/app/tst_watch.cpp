// Watch in the Qt window: F9 checks the item and starts the timer that
// ticks the form; a tick brings a new job's row and takes a gone job's row
// away with the selection kept. The tick's rules are tested on the form.
#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"
#include "test_support.h"

using namespace testing_support;

namespace {

using Names = std::vector<std::string>;

// F9 on the active window's grid.
void PressF9(frm_Sorvane& w) {
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  GridWidget(w)->setFocus();
  QTRY_VERIFY(GridWidget(w)->hasFocus());
  QTest::keyClick(GridWidget(w), Qt::Key_F9);
}

// Every action of the item (the popup's and the menu bar's copy).
QList<QAction*> WatchActions(const frm_Sorvane& w) {
  return w.findChildren<QAction*>(InventoryName("MnuPOPBWatch"));
}

}  // namespace

class TstWatch : public QObject {
  Q_OBJECT

 private slots:
  void f9ChecksTheItemAndStartsTheTimer();
  void aTickBringsAndTakesRowsKeepingTheSelection();
};

void TstWatch::f9ChecksTheItemAndStartsTheTimer() {
  QueueDrive drive;
  WriteJob(drive, Job("A"));
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  PressF9(w);
  QVERIFY(w.form().Watching());
  QVERIFY(!WatchActions(w).isEmpty());
  for (QAction* action : WatchActions(w)) QVERIFY(action->isChecked());
  QTimer* timer = w.findChild<QTimer*>("tmr_Watch");
  QVERIFY(timer != nullptr);
  QVERIFY(timer->isActive());
  QCOMPARE(timer->interval(), 5000);

  PressF9(w);
  QVERIFY(!w.form().Watching());
  for (QAction* action : WatchActions(w)) QVERIFY(!action->isChecked());
  QVERIFY(!timer->isActive());
}

void TstWatch::aTickBringsAndTakesRowsKeepingTheSelection() {
  QueueDrive drive;
  for (const char* base : {"A", "B", "C", "D"}) WriteJob(drive, Job(base));
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  PressF9(w);
  QVERIFY(w.form().Watching());
  w.form().tmr_Watch_Timer();  // the first tick lists the folder as it is
  Select(w.Grid(), {2, 1, 3, 9});  // B and C
  WriteJob(drive, Job("E"));
  std::filesystem::remove(drive.Native(QueueFile("A.QDF")));
  w.form().tmr_Watch_Timer();
  QCOMPARE(Column(w.Grid(), 1), (Names{"B.QDF", "C.QDF", "D.QDF", "E.QDF"}));
  QCOMPARE(SelectionOf(w.Grid()), (Selection{1, 1, 2, 9}));
  QCOMPARE(Named<QLineEdit>(w, "txt_Info1")->text(), QString(" 4"));
}

QTEST_MAIN(TstWatch)
#include "tst_watch.moc"
