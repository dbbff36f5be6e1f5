// A sort command from the header menu, Ctrl+A in the grid and a click on a
// navigation button, in the real window: each runs its handler once and the
// boxes show the result. The sort, Select All and navigation rules are
// tested on the form.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "app/flex_grid_widget.h"
#include "test_support.h"

using sorvane::grid::FlexGridModel;
using namespace testing_support;

namespace {

void WriteJobs(const QueueDrive& drive, int count) {
  for (int i = 0; i < count; ++i) {
    WriteJob(drive, Job("J" + std::to_string(100 + i)));
  }
}

}  // namespace

class TestSortingNavigation : public QObject {
  Q_OBJECT

 private slots:
  void sortMenuItemSortsOnce();
  void ctrlAOnGridSelectsAll();
  void navigationButtonMovesOneStep();
};

// "Sort -" from the header popup on the current column: by size, largest
// first, marked "-".
void TestSortingNavigation::sortMenuItemSortsOnce() {
  QueueDrive drive;
  WriteSizedJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridModel& model = h->window->Grid();
  Select(model, {0, 4, 0, 4});

  Named<QAction>(*h->window, "MnuPOPHSortD")->trigger();
  QCOMPARE(Headers(model), HeadersMarked(4, '-'));
  QCOMPARE(Column(model, 1), (std::vector<std::string>{"A.QDF", "C.QDF", "B.QDF"}));
}

void TestSortingNavigation::ctrlAOnGridSelectsAll() {
  QueueDrive drive;
  WriteJobs(drive, 12);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  FlexGridModel& model = w.Grid();
  Select(model, {4, 3, 4, 3});
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  GridWidget(w)->setFocus();
  QTRY_VERIFY(GridWidget(w)->hasFocus());

  QTest::keyClick(GridWidget(w), Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(SelectionOf(model), (Selection{1, 1, 12, 9}));
  QCOMPARE(Named<QLineEdit>(w, "txt_NbSelV")->text(), QString("12"));
  QCOMPARE(Named<QLineEdit>(w, "txt_NbSelH")->text(), QString("9"));
}

// One click, one step: a second run would have moved two rows.
void TestSortingNavigation::navigationButtonMovesOneStep() {
  QueueDrive drive;
  WriteJobs(drive, 12);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  FlexGridModel& model = w.Grid();
  Select(model, {5, 4, 5, 4});

  QTest::mouseClick(Named<QPushButton>(w, "cmd_DN"), Qt::LeftButton);
  QCOMPARE(SelectionOf(model), (Selection{6, 4, 6, 4}));
}

QTEST_MAIN(TestSortingNavigation)
#include "tst_sorting_navigation.moc"
