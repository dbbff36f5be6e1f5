// Sorting commands and their header marker, Select All (menu and Ctrl+A),
// and the five navigation buttons, in the real window.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>
#include <string>
#include <vector>

#include "app/flex_grid_widget.h"
#include "test_support.h"

using sorvane::grid::FlexGridModel;
using namespace testing_support;

namespace {

void WriteJobs(const TempDrive& drive, int count) {
  for (int i = 0; i < count; ++i) {
    WriteJob(drive, Job("J" + std::to_string(100 + i)));
  }
}

}  // namespace

class TestSortingNavigation : public QObject {
  Q_OBJECT

 private slots:
  void sortCommands_data();
  void sortCommands();
  void sortAscendingOnSelectedBlock();
  void sortOnEmptyQueueOnlyMarks();
  void emptyHeaderTextTakesMarker();
  void selectAll_data();
  void selectAll();
  void ctrlAOnGridSelectsAll();
  void navigation_data();
  void navigation();
};

void TestSortingNavigation::sortCommands_data() {
  QTest::addColumn<QStringList>("steps");  // "<column> <x|A|D>"
  QTest::addColumn<int>("markedCol");
  QTest::addColumn<QString>("marker");
  QTest::addColumn<QStringList>("names");
  const QStringList bySize{"B.QDF", "C.QDF", "A.QDF"};
  const QStringList bySizeDown{"A.QDF", "C.QDF", "B.QDF"};
  const QStringList scanOrder{"A.QDF", "B.QDF", "C.QDF"};
  QTest::newRow("x") << QStringList{"4 x"} << 4 << "+" << bySize;
  QTest::newRow("x x") << QStringList{"4 x", "4 x"} << 4 << "-" << bySizeDown;
  QTest::newRow("x x x") << QStringList{"4 x", "4 x", "4 x"} << 4 << "+" << bySize;
  QTest::newRow("D then x") << QStringList{"4 D", "4 x"} << 4 << "+" << bySize;
  QTest::newRow("A then D") << QStringList{"4 A", "4 D"} << 4 << "-" << bySizeDown;
  QTest::newRow("A twice") << QStringList{"4 A", "4 A"} << 4 << "+" << bySize;
  QTest::newRow("D twice") << QStringList{"4 D", "4 D"} << 4 << "-" << bySizeDown;
  QTest::newRow("N° restores scan order")
      << QStringList{"4 D", "0 A"} << 0 << "+" << scanOrder;
  QTest::newRow("x on N° after size") << QStringList{"4 x", "0 x"} << 0 << "+" << scanOrder;
  QTest::newRow("N° marker cleared") << QStringList{"0 D", "4 A"} << 4 << "+" << bySize;
}

// Each step makes the header cell of its column current, as a header click
// does, then runs the command from the menu.
void TestSortingNavigation::sortCommands() {
  QFETCH(QStringList, steps);
  QFETCH(int, markedCol);
  QFETCH(QString, marker);
  QFETCH(QStringList, names);
  TempDrive drive;
  WriteSizedJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  FlexGridModel& model = w.Grid();
  const std::map<QString, QAction*> commands{
      {"x", w.MnuPOPHSortX}, {"A", w.MnuPOPHSortA}, {"D", w.MnuPOPHSortD}};

  for (const QString& step : steps) {
    const int col = step.section(' ', 0, 0).toInt();
    Select(model, {0, col, 0, col});
    commands.at(step.section(' ', 1, 1))->trigger();
  }
  QCOMPARE(Headers(model), HeadersMarked(markedCol, marker.toLatin1().at(0)));
  QStringList shown;
  for (const auto& name : Column(model, 1)) shown << QString::fromStdString(name);
  QCOMPARE(shown, names);
}

// Rows 3 to 5 only, keyed on QIF, then Re, then Size; the marker goes to the
// current column and an older marker is cleared.
void TestSortingNavigation::sortAscendingOnSelectedBlock() {
  TempDrive drive;
  const struct {
    const char* base;
    const char* qif;
    int re;
    const char* subject;
  } jobs[] = {
      {"A", "Z0000001.QIF", 99, "s"}, {"B", "Z0000002.QIF", 98, "s"},
      {"C", "B0000000.QIF", 1, "s"},  {"D", "A0000000.QIF", 2, "a much longer subject"},
      {"E", "A0000000.QIF", 2, "s"},  {"F", "A0000000.QIF", 0, "s"},
      {"G", "A0000000.QIF", 0, "s"},  {"H", "A0000000.QIF", 0, "s"},
  };
  for (const auto& job : jobs) {
    JobSpec spec = Job(job.base);
    spec.subject = job.subject;
    spec.re = job.re;
    spec.qif = job.qif;
    WriteJob(drive, spec);
  }
  auto h = MakeLoadedWindow();
  FlexGridModel& model = h->window->Grid();
  QCOMPARE(Column(model, 2)[3], std::string("A0000000.QIF"));
  QVERIFY(std::stoi(Column(model, 4)[3]) > std::stoi(Column(model, 4)[4]));
  model.SetTextMatrix(0, 5, "Date:-");

  Select(model, {3, 2, 5, 4});
  h->window->MnuPOPHSortA->trigger();
  QCOMPARE(Column(model, 1), (std::vector<std::string>{"A.QDF", "B.QDF", "E.QDF", "D.QDF",
                                                       "C.QDF", "F.QDF", "G.QDF",
                                                       "H.QDF"}));
  QCOMPARE(Headers(model), HeadersMarked(2, '+'));
}

void TestSortingNavigation::sortOnEmptyQueueOnlyMarks() {
  TempDrive drive;
  auto h = MakeLoadedWindow();
  FlexGridModel& model = h->window->Grid();
  Select(model, {0, 4, 0, 4});
  h->window->MnuPOPHSortD->trigger();
  QCOMPARE(model.Rows(), 2);
  QCOMPARE(model.TextMatrix(1, 0), std::string("001"));
  QCOMPARE(Headers(model), HeadersMarked(4, '-'));
}

// No header text is empty in this window; should one be, it takes the
// marker alone rather than losing a character it does not have.
void TestSortingNavigation::emptyHeaderTextTakesMarker() {
  TempDrive drive;
  WriteSizedJobs(drive);
  auto h = MakeLoadedWindow();
  FlexGridModel& model = h->window->Grid();
  model.SetTextMatrix(0, 4, "");
  model.SetTextMatrix(0, 6, "");
  Select(model, {0, 4, 0, 4});
  h->window->MnuPOPHSortA->trigger();
  QCOMPARE(model.TextMatrix(0, 4), std::string("+"));
  QCOMPARE(model.TextMatrix(0, 6), std::string(" "));
  QCOMPARE(Column(model, 4), (std::vector<std::string>{"9", "10", "100"}));
}

void TestSortingNavigation::selectAll_data() {
  QTest::addColumn<int>("jobs");
  QTest::addColumn<QString>("rowCount");
  QTest::newRow("12 jobs") << 12 << "12";
  QTest::newRow("empty queue") << 0 << "1";
}

void TestSortingNavigation::selectAll() {
  QFETCH(int, jobs);
  QFETCH(QString, rowCount);
  TempDrive drive;
  WriteJobs(drive, jobs);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  FlexGridModel& model = w.Grid();
  Select(model, {0, 0, 0, 0});

  w.MnuPOPBSelectAll->trigger();
  QCOMPARE(SelectionOf(model), (Selection{1, 1, model.Rows() - 1, 9}));
  QCOMPARE(model.Rows() - 1, rowCount.toInt());
  QCOMPARE(w.txt_NbSelV->text(), rowCount);
  QCOMPARE(w.txt_NbSelH->text(), QString("9"));
}

void TestSortingNavigation::ctrlAOnGridSelectsAll() {
  TempDrive drive;
  WriteJobs(drive, 12);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  FlexGridModel& model = w.Grid();
  Select(model, {4, 3, 4, 3});
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.MSFlexGrid1->setFocus();
  QTRY_VERIFY(w.MSFlexGrid1->hasFocus());

  QTest::keyClick(w.MSFlexGrid1, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(SelectionOf(model), (Selection{1, 1, 12, 9}));
  QCOMPARE(w.txt_NbSelV->text(), QString("12"));
  QCOMPARE(w.txt_NbSelH->text(), QString("9"));
}

void TestSortingNavigation::navigation_data() {
  QTest::addColumn<Selection>("start");
  QTest::addColumn<QStringList>("buttons");
  QTest::addColumn<Selection>("expected");
  // 12 jobs: rows 1..12, columns 0..9.
  QTest::newRow("UP at row 1") << Selection{1, 4, 1, 4} << QStringList{"UP"}
                               << Selection{1, 4, 1, 4};
  QTest::newRow("DN at last row") << Selection{12, 4, 12, 4} << QStringList{"DN"}
                                  << Selection{12, 4, 12, 4};
  QTest::newRow("LT at column 1") << Selection{5, 1, 5, 1} << QStringList{"LT"}
                                  << Selection{5, 1, 5, 1};
  QTest::newRow("RT at column 9") << Selection{5, 9, 5, 9} << QStringList{"RT"}
                                  << Selection{5, 9, 5, 9};
  QTest::newRow("UP") << Selection{5, 4, 5, 4} << QStringList{"UP"} << Selection{4, 4, 4, 4};
  QTest::newRow("DN") << Selection{5, 4, 5, 4} << QStringList{"DN"} << Selection{6, 4, 6, 4};
  QTest::newRow("LT") << Selection{5, 4, 5, 4} << QStringList{"LT"} << Selection{5, 3, 5, 3};
  QTest::newRow("RT") << Selection{5, 4, 5, 4} << QStringList{"RT"} << Selection{5, 5, 5, 5};
  QTest::newRow("RT into last column") << Selection{5, 8, 5, 8} << QStringList{"RT"}
                                      << Selection{5, 9, 5, 9};
  QTest::newRow("DN into last row") << Selection{11, 4, 11, 4} << QStringList{"DN", "DN"}
                                    << Selection{12, 4, 12, 4};
  QTest::newRow("HO") << Selection{5, 4, 8, 7} << QStringList{"HO"} << Selection{0, 0, 0, 0};
  QTest::newRow("HO DN") << Selection{5, 4, 5, 4} << QStringList{"HO", "DN"}
                         << Selection{1, 0, 1, 0};
  QTest::newRow("HO RT") << Selection{5, 4, 5, 4} << QStringList{"HO", "RT"}
                         << Selection{0, 1, 0, 1};
  QTest::newRow("HO UP") << Selection{5, 4, 5, 4} << QStringList{"HO", "UP"}
                         << Selection{0, 0, 0, 0};
  QTest::newRow("HO LT") << Selection{5, 4, 5, 4} << QStringList{"HO", "LT"}
                         << Selection{0, 0, 0, 0};
  QTest::newRow("rows 2 to 6, current in 6, UP")
      << Selection{6, 3, 2, 3} << QStringList{"UP"} << Selection{5, 3, 5, 3};
  QTest::newRow("DN collapses a block") << Selection{2, 2, 6, 5} << QStringList{"DN"}
                                        << Selection{3, 2, 3, 2};
  QTest::newRow("RT collapses a block") << Selection{2, 2, 6, 5} << QStringList{"RT"}
                                        << Selection{2, 3, 2, 3};
  QTest::newRow("LT from column 0") << Selection{3, 0, 3, 0} << QStringList{"LT"}
                                    << Selection{3, 0, 3, 0};
}

void TestSortingNavigation::navigation() {
  QFETCH(Selection, start);
  QFETCH(QStringList, buttons);
  QFETCH(Selection, expected);
  TempDrive drive;
  WriteJobs(drive, 12);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  FlexGridModel& model = w.Grid();
  QCOMPARE(model.Rows(), 13);
  const std::map<QString, QPushButton*> byName{{"UP", w.cmd_UP}, {"DN", w.cmd_DN},
                                               {"LT", w.cmd_LT}, {"RT", w.cmd_RT},
                                               {"HO", w.cmd_HO}};
  Select(model, start);

  for (const QString& name : buttons) QTest::mouseClick(byName.at(name), Qt::LeftButton);
  QCOMPARE(SelectionOf(model), expected);
}

QTEST_MAIN(TestSortingNavigation)
#include "tst_sorting_navigation.moc"
