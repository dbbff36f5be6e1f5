// The grid's pointer and key events in the real window: header clicks sort,
// right and middle clicks open the popups without touching the selection,
// the Delete key deletes the selection's jobs, a double-click on column 0 or
// 3 opens the data file, and the tooltip follows the pointer.
#include <QApplication>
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
void WriteFiveJobs(const TempDrive& drive) {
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

// The buttons that open a popup instead of selecting.
void AddOtherButtonRows() {
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::newRow("right") << Qt::RightButton;
  QTest::newRow("middle") << Qt::MiddleButton;
}

}  // namespace

class TestGridInteraction : public QObject {
  Q_OBJECT

 private slots:
  void headerClicksAlternateSizeSort();
  void clickOnOtherHeaderMovesMarker();
  void otherButtonOnHeaderOpensHeaderPopup_data();
  void otherButtonOnHeaderOpensHeaderPopup();
  void otherButtonOnDataRowKeepsSelection_data();
  void otherButtonOnDataRowKeepsSelection();
  void leftClickOnDataRowOpensNothing();
  void releaseOnHeaderOrRowNumber_data();
  void releaseOnHeaderOrRowNumber();
  void deleteKeyAfterHeaderClickDeletesNothing();
  void deleteKeyDeletesSelectedJobs_data();
  void deleteKeyDeletesSelectedJobs();
  void doubleClickOpensDataFile_data();
  void doubleClickOpensDataFile();
  void doubleClickOnEmptyQueueRow();
  void toolTipFollowsPointer();
};

// Sizes 9, 10 and 100 must order by value, and only the marker may change.
void TestGridInteraction::headerClicksAlternateSizeSort() {
  TempDrive drive;
  WriteSizedJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridWidget* grid = h->window->MSFlexGrid1;
  FlexGridModel& model = h->window->Grid();
  QCOMPARE(Column(model, 4), (std::vector<std::string>{"100", "9", "10"}));

  const struct {
    char marker;
    std::vector<std::string> sizes;
    std::vector<std::string> names;
  } steps[] = {
      {'+', {"9", "10", "100"}, {"B.QDF", "C.QDF", "A.QDF"}},
      {'-', {"100", "10", "9"}, {"A.QDF", "C.QDF", "B.QDF"}},
      {'+', {"9", "10", "100"}, {"B.QDF", "C.QDF", "A.QDF"}},
  };
  for (const auto& step : steps) {
    Click(grid, 0, 4);
    QCOMPARE(Headers(model), HeadersMarked(4, step.marker));
    QCOMPARE(Column(model, 4), step.sizes);
    QCOMPARE(Column(model, 1), step.names);  // whole rows move
    QCOMPARE(SelectionOf(model), (Selection{0, 4, 0, 4}));
  }
  QVERIFY(h->popups.empty());
}

void TestGridInteraction::clickOnOtherHeaderMovesMarker() {
  TempDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridWidget* grid = h->window->MSFlexGrid1;
  FlexGridModel& model = h->window->Grid();

  Click(grid, 0, 4);
  QCOMPARE(Headers(model), HeadersMarked(4, '+'));
  Click(grid, 0, 7);
  QCOMPARE(Headers(model), HeadersMarked(7, '+'));
  QCOMPARE(Column(model, 7), (std::vector<std::string>{"alice@x.org", "bob@x.org",
                                                        "carol@x.org", "dave@x.org",
                                                        "eve@x.org"}));
  QCOMPARE(Column(model, 1),
           (std::vector<std::string>{"D.QDF", "E.QDF", "B.QDF", "C.QDF", "A.QDF"}));
}

void TestGridInteraction::otherButtonOnHeaderOpensHeaderPopup_data() { AddOtherButtonRows(); }

// The clicked header cell becomes current without sorting; "Sort -" then
// acts on that column, not on the one current before.
void TestGridInteraction::otherButtonOnHeaderOpensHeaderPopup() {
  QFETCH(Qt::MouseButton, button);
  TempDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridWidget* grid = h->window->MSFlexGrid1;
  FlexGridModel& model = h->window->Grid();
  Select(model, {2, 4, 4, 6});

  Click(grid, 0, 7, button);
  QCOMPARE(h->popups.size(), std::size_t{1});
  QCOMPARE(h->popups[0].first, h->window->MnuPOPH);
  QCOMPARE(SelectionOf(model), (Selection{0, 7, 0, 7}));
  QCOMPARE(Headers(model), kHeaders);
  QCOMPARE(Column(model, 1),
           (std::vector<std::string>{"A.QDF", "B.QDF", "C.QDF", "D.QDF", "E.QDF"}));

  h->window->MnuPOPHSortD->trigger();
  QCOMPARE(Headers(model), HeadersMarked(7, '-'));
  QCOMPARE(Column(model, 7), (std::vector<std::string>{"eve@x.org", "dave@x.org",
                                                        "carol@x.org", "bob@x.org",
                                                        "alice@x.org"}));
}

void TestGridInteraction::otherButtonOnDataRowKeepsSelection_data() { AddOtherButtonRows(); }

// "Delete" from the popup deletes the selection as it stood, not the row
// under the pointer.
void TestGridInteraction::otherButtonOnDataRowKeepsSelection() {
  QFETCH(Qt::MouseButton, button);
  TempDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridWidget* grid = h->window->MSFlexGrid1;
  FlexGridModel& model = h->window->Grid();
  const Selection before{3, 6, 2, 4};
  Select(model, before);

  Click(grid, 5, 7, button);
  QCOMPARE(SelectionOf(model), before);
  QCOMPARE(h->popups.size(), std::size_t{1});
  QCOMPARE(h->popups[0].first, h->window->MnuPOPB);

  h->window->MnuPOPBDelete->trigger();
  for (const char* base : {"B", "C"}) {
    QVERIFY2(!drive.Exists(QueueFile(std::string(base) + ".QDF")), base);
    QVERIFY2(!drive.Exists(QueueFile(std::string(base) + ".QCF")), base);
  }
  for (const char* base : {"A", "D", "E"}) {
    QVERIFY2(drive.Exists(QueueFile(std::string(base) + ".QDF")), base);
  }
  QCOMPARE(Column(model, 1), (std::vector<std::string>{"A.QDF", "D.QDF", "E.QDF"}));
}

void TestGridInteraction::leftClickOnDataRowOpensNothing() {
  TempDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridModel& model = h->window->Grid();

  Click(h->window->MSFlexGrid1, 3, 6);
  QVERIFY(h->popups.empty());
  QCOMPARE(SelectionOf(model), (Selection{3, 6, 3, 6}));
  QCOMPARE(Headers(model), kHeaders);
  QVERIFY(h->launcher.lines.empty());
}

void TestGridInteraction::releaseOnHeaderOrRowNumber_data() {
  QTest::addColumn<int>("toRow");
  QTest::addColumn<int>("toCol");
  QTest::addColumn<Selection>("expected");
  QTest::newRow("onto the header row") << 0 << 5 << Selection{0, 5, 0, 5};
  QTest::newRow("onto column 0") << 3 << 0 << Selection{3, 0, 3, 0};
  QTest::newRow("onto the corner") << 0 << 0 << Selection{0, 0, 0, 0};
  QTest::newRow("within the data") << 5 << 6 << Selection{3, 5, 5, 6};
}

// A drag from a data cell released on the header row leaves the header row
// current; released on column 0 it leaves column 0 current.
void TestGridInteraction::releaseOnHeaderOrRowNumber() {
  QFETCH(int, toRow);
  QFETCH(int, toCol);
  QFETCH(Selection, expected);
  TempDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridWidget* grid = h->window->MSFlexGrid1;
  const QPoint from = CellCenter(grid, 3, 5);
  const QPoint to = CellCenter(grid, toRow, toCol);

  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(grid->viewport(), to);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
  QCOMPARE(SelectionOf(h->window->Grid()), expected);
  QCOMPARE(Headers(h->window->Grid()), kHeaders);
}

// After a header click the selection lies in the header row, so the
// selection rectangle holds no row.
void TestGridInteraction::deleteKeyAfterHeaderClickDeletesNothing() {
  TempDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridWidget* grid = h->window->MSFlexGrid1;

  Click(grid, 0, 1);
  QTest::keyClick(grid, Qt::Key_Delete);
  QCOMPARE(drive.List("Mercury\\Queue").size(), std::size_t{10});
  QCOMPARE(h->window->Grid().Rows(), 6);
}

void TestGridInteraction::deleteKeyDeletesSelectedJobs_data() {
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::newRow("Delete") << Qt::KeyboardModifiers{};
  QTest::newRow("Shift+Delete") << Qt::KeyboardModifiers{Qt::ShiftModifier};
  QTest::newRow("Ctrl+Delete") << Qt::KeyboardModifiers{Qt::ControlModifier};
}

void TestGridInteraction::deleteKeyDeletesSelectedJobs() {
  QFETCH(Qt::KeyboardModifiers, modifiers);
  TempDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridWidget* grid = h->window->MSFlexGrid1;

  Click(grid, 2, 3);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    CellCenter(grid, 4, 5));
  QCOMPARE(SelectionOf(h->window->Grid()), (Selection{2, 3, 4, 5}));

  QTest::keyClick(grid, Qt::Key_Delete, modifiers);
  QCOMPARE(drive.List("Mercury\\Queue"),
           (std::vector<std::string>{"A.QCF", "A.QDF", "E.QCF", "E.QDF"}));
  QCOMPARE(Column(h->window->Grid(), 1), (std::vector<std::string>{"A.QDF", "E.QDF"}));
}

void TestGridInteraction::doubleClickOpensDataFile_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("col");
  QTest::addColumn<QStringList>("lines");
  const QStringList opensC{"EditPad.exe P:\\Mercury\\Queue\\C.QDF"};
  QTest::newRow("row number") << 3 << 0 << opensC;
  QTest::newRow("Re") << 3 << 3 << opensC;
  QTest::newRow("QIF") << 3 << 2 << QStringList{};
  QTest::newRow("Subject") << 3 << 6 << QStringList{};
  QTest::newRow("header Re") << 0 << 3 << QStringList{};
  QTest::newRow("header corner") << 0 << 0 << QStringList{};
}

void TestGridInteraction::doubleClickOpensDataFile() {
  QFETCH(int, row);
  QFETCH(int, col);
  QFETCH(QStringList, lines);
  TempDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();

  DoubleClick(h->window->MSFlexGrid1, row, col);
  QStringList started;
  for (const auto& line : h->launcher.lines) started << QString::fromStdString(line);
  QCOMPARE(started, lines);
  QVERIFY(h->popups.empty());
}

// The single empty row of an empty queue still opens "folder\".
void TestGridInteraction::doubleClickOnEmptyQueueRow() {
  TempDrive drive;
  auto h = MakeLoadedWindow();
  QCOMPARE(h->window->Grid().TextMatrix(1, 0), std::string("001"));

  DoubleClick(h->window->MSFlexGrid1, 1, 0);
  QCOMPARE(h->launcher.lines, (std::vector<std::string>{"EditPad.exe P:\\Mercury\\Queue\\"}));
}

void TestGridInteraction::toolTipFollowsPointer() {
  TempDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridWidget* grid = h->window->MSFlexGrid1;
  const FlexGridModel& model = h->window->Grid();
  const std::string subject = model.TextMatrix(2, 6);
  QCOMPARE(subject, std::string("Subject of B"));

  MoveTo(grid, CellCenter(grid, 2, 6));
  QCOMPARE(model.ToolTipText(), subject);
  MoveTo(grid, CellCenter(grid, 2, 0));
  QCOMPARE(model.ToolTipText(), std::string());
  MoveTo(grid, CellCenter(grid, 4, 7));
  QCOMPARE(model.ToolTipText(), std::string("alice@x.org"));
  MoveTo(grid, CellCenter(grid, 0, 7));
  QCOMPARE(model.ToolTipText(), std::string());
  MoveTo(grid, CellCenter(grid, 5, 1));
  QCOMPARE(model.ToolTipText(), std::string("E.QDF"));
  // Below the last row: outside every cell.
  const QRect last = grid->CellRect(5, 1);
  const QPoint below(last.center().x(), last.bottom() + 3 * last.height());
  QVERIFY(grid->viewport()->rect().contains(below));
  MoveTo(grid, below);
  QCOMPARE(model.ToolTipText(), std::string());
}

QTEST_MAIN(TestGridInteraction)
#include "tst_interaction.moc"
