// The grid's real pointer and key events in the window reach the form once,
// on the cell under the pointer: a header click sorts, a right click opens
// the popup of its part of the grid at the pointer, the release of Delete
// deletes, a double-click opens the data file, a move sets the tooltip. Which
// cell does what is tested on the form.
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <string>
#include <vector>

#include "app/flex_grid_widget.h"
#include "test_support.h"

using sorvane::app::FlexGridWidget;
using sorvane::grid::FlexGridModel;
using namespace testing_support;

namespace {

void Click(FlexGridWidget* grid, int row, int col, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(grid->viewport(), button, {}, CellCenter(grid, row, col));
}

// What the system delivers for a double-click: press, release, double-click
// press, release.
void DoubleClick(FlexGridWidget* grid, int row, int col) {
  const QPoint pos = CellCenter(grid, row, col);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, pos);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, pos);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, pos);
}

// A move without a button held, delivered as the window system would.
void MoveTo(FlexGridWidget* grid, QPoint pos) {
  QWidget* viewport = grid->viewport();
  QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(viewport->mapToGlobal(pos)),
                    Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &event);
}

// Jobs A..E with distinct senders; listed in name order.
void WriteFiveJobs(const QueueDrive& drive) {
  const char* const froms[] = {"eve@x.org", "carol@x.org", "dave@x.org", "alice@x.org",
                               "bob@x.org"};
  for (int i = 0; i < 5; ++i) {
    JobSpec job;
    job.base = std::string(1, static_cast<char>('A' + i));
    job.from = froms[i];
    job.subject = "Subject of " + job.base;
    WriteJob(drive, job);
  }
}

}  // namespace

class TestGridInteraction : public QObject {
  Q_OBJECT

 private slots:
  void headerClickSortsOnce();
  void rightClickOpensPopupAtPointer_data();
  void rightClickOpensPopupAtPointer();
  void deleteKeyReleaseDeletesSelectedJobs();
  void doubleClickOpensDataFileOnce();
  void moveSetsToolTipOfCellUnderPointer();
};

// Sizes 9, 10 and 100 sort apart as numbers and as text. One click sorts
// ascending; a second run of the handler would have sorted descending.
void TestGridInteraction::headerClickSortsOnce() {
  QueueDrive drive;
  WriteSizedJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridModel& model = h->window->Grid();
  QCOMPARE(Column(model, 4), (std::vector<std::string>{"100", "9", "10"}));

  Click(GridWidget(*h->window), 0, 4);
  QCOMPARE(Headers(model), HeadersMarked(4, '+'));
  QCOMPARE(Column(model, 4), (std::vector<std::string>{"9", "10", "100"}));
  QVERIFY(h->popups.empty());
}

void TestGridInteraction::rightClickOpensPopupAtPointer_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("popup");
  QTest::newRow("header row") << 0 << "MnuPOPH";
  QTest::newRow("data row") << 3 << "MnuPOPB";
}

// The popup of the clicked part of the grid, once, where the pointer is.
void TestGridInteraction::rightClickOpensPopupAtPointer() {
  QFETCH(int, row);
  QFETCH(QString, popup);
  QueueDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridWidget* grid = GridWidget(*h->window);
  const QPoint at = CellCenter(grid, row, 7);
  const QPoint global = grid->viewport()->mapToGlobal(at);
  QCursor::setPos(global);

  QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
  QCOMPARE(h->popups.size(), std::size_t{1});
  QCOMPARE(h->popups[0].first, h->window->findChild<QMenu*>(popup));
  QCOMPARE(h->popups[0].second, global);
  QCOMPARE(Headers(h->window->Grid()), kHeaders);  // a right click sorts nothing
}

// The release of the key, not its press, runs the form's KeyUp.
void TestGridInteraction::deleteKeyReleaseDeletesSelectedJobs() {
  QueueDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridWidget* grid = GridWidget(*h->window);
  Select(h->window->Grid(), {2, 3, 4, 5});

  QTest::keyPress(grid, Qt::Key_Delete);
  QCOMPARE(drive.List("Mercury\\Queue").size(), std::size_t{10});
  QTest::keyRelease(grid, Qt::Key_Delete);
  QCOMPARE(drive.List("Mercury\\Queue"),
           (std::vector<std::string>{"A.QCF", "A.QDF", "E.QCF", "E.QDF"}));
  QCOMPARE(Column(h->window->Grid(), 1), (std::vector<std::string>{"A.QDF", "E.QDF"}));
}

void TestGridInteraction::doubleClickOpensDataFileOnce() {
  QueueDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();

  DoubleClick(GridWidget(*h->window), 3, 3);
  QCOMPARE(h->launcher.lines,
           (std::vector<std::string>{"EditPad.exe P:\\Mercury\\Queue\\C.QDF"}));
  QVERIFY(h->popups.empty());
}

void TestGridInteraction::moveSetsToolTipOfCellUnderPointer() {
  QueueDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridWidget* grid = GridWidget(*h->window);
  const FlexGridModel& model = h->window->Grid();

  MoveTo(grid, CellCenter(grid, 4, 7));
  QCOMPARE(model.ToolTipText(), std::string("alice@x.org"));
  MoveTo(grid, CellCenter(grid, 2, 6));
  QCOMPARE(model.ToolTipText(), std::string("Subject of B"));
}

QTEST_MAIN(TestGridInteraction)
#include "tst_interaction.moc"
