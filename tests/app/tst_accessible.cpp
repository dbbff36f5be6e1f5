// The queue grid as assistive technology reads it, in the real window over
// a small queue: the table's size, headers and cells as painted, the
// selection both ways, the events after a sort, a find and a move, and the
// cache of cell interfaces across a re-scan.
#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/accessibility.h"
#include "app/flex_grid_accessible.h"
#include "app/flex_grid_widget.h"
#include "app/shape_widget.h"
#include "test_support.h"

using sorvane::grid::FlexGridModel;
using namespace testing_support;

namespace {

// JOB1 .. JOB5; the subject of JOB3 is Windows-1252 bytes, as old mailers
// wrote them.
void WriteJobs(const QueueDrive& drive, int count = 5) {
  for (int i = 1; i <= count; ++i) {
    JobSpec job = Job("JOB" + std::to_string(i));
    job.subject = i == 3 ? "Caf\xE9 " + std::to_string(i) : "Subject " + std::to_string(i);
    WriteJob(drive, job);
  }
}

QAccessibleInterface* Table(frm_Sorvane& w) {
  return QAccessible::queryAccessibleInterface(GridWidget(w));
}

QString Qs(const std::string& s) { return QString::fromUtf8(s.c_str()); }

// Activates the window and gives the grid the keyboard focus.
void FocusGrid(frm_Sorvane& w) {
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  GridWidget(w)->setFocus();
  QTRY_VERIFY(GridWidget(w)->hasFocus());
}

// Every event QAccessible sends while it lives: type, object, child.
struct EventRecorder {
  struct Event {
    QAccessible::Event type;
    QObject* object;
    int child;
    QString text;  // the named interface's name when the event was sent
  };
  EventRecorder() {
    Current() = this;
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
      QAccessibleInterface* iface = event->accessibleInterface();
      Current()->events.push_back({event->type(), event->object(), event->child(),
                                   iface != nullptr ? iface->text(QAccessible::Name) : QString()});
    });
  }
  ~EventRecorder() {
    QAccessible::installUpdateHandler(nullptr);
    Current() = nullptr;
  }
  static EventRecorder*& Current() {
    static EventRecorder* current = nullptr;
    return current;
  }
  int Count(QAccessible::Event type, QObject* object) const {
    int n = 0;
    for (const Event& e : events) n += e.type == type && e.object == object ? 1 : 0;
    return n;
  }
  std::vector<Event> events;
};

}  // namespace

class TstAccessible : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void tableHasJobsHeadersAndPaintedText();
  void cellsKnowTheirPlaceAndHeaders();
  void selectionFollowsTheWidget();
  void selectingARowThroughTheTableSelectsIt();
  void sortFindAndMovesSendEvents();
  void rescanOfASmallerQueueDropsGoneCells();
  void cacheStaysBounded();
  void shapePaneIsAListOfItsGroups();
};

// As when a screen reader runs: Qt sends accessibility events only then.
void TstAccessible::initTestCase() {
  QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
  QVERIFY(platform != nullptr);
  platform->setActive(true);
  QVERIFY(QAccessible::isActive());
}

void TstAccessible::tableHasJobsHeadersAndPaintedText() {
  QueueDrive drive;
  WriteJobs(drive);
  auto h = MakeLoadedWindow();
  QAccessibleInterface* table = Table(*h->window);
  QVERIFY(table != nullptr);
  QCOMPARE(table->role(), QAccessible::Table);
  QCOMPARE(table->text(QAccessible::Name), QString("Jobs"));
  QAccessibleTableInterface* t = table->tableInterface();
  QVERIFY(t != nullptr);
  QCOMPARE(t->rowCount(), 5);
  QCOMPARE(t->columnCount(), 9);
  for (int c = 0; c < 9; ++c) QCOMPARE(t->columnDescription(c), Qs(kHeaders[c + 1]));
  QCOMPARE(t->columnDescription(9), QString());

  const FlexGridModel& model = h->window->Grid();
  const std::vector<std::string> names = Column(model, 1);
  for (int r = 0; r < 5; ++r)
    QCOMPARE(t->cellAt(r, 0)->text(QAccessible::Name), Qs(names[r]));
  // The subject column as painted: Windows-1252 read as such, not as UTF-8.
  const int subjectCol = 6 - 1;
  QStringList subjects;
  for (int r = 0; r < 5; ++r) subjects << t->cellAt(r, subjectCol)->text(QAccessible::Name);
  QVERIFY2(subjects.contains(QString::fromUtf8("Caf\xC3\xA9 3")), qPrintable(subjects.join('|')));
  QVERIFY(t->cellAt(5, 0) == nullptr);
  QVERIFY(t->cellAt(0, 9) == nullptr);
}

void TstAccessible::cellsKnowTheirPlaceAndHeaders() {
  QueueDrive drive;
  WriteJobs(drive);
  auto h = MakeLoadedWindow();
  QAccessibleInterface* table = Table(*h->window);
  QAccessibleInterface* cell = table->tableInterface()->cellAt(2, 6);
  QVERIFY(cell != nullptr);
  QCOMPARE(cell->role(), QAccessible::Cell);
  QCOMPARE(cell->parent(), table);
  QAccessibleTableCellInterface* c = cell->tableCellInterface();
  QVERIFY(c != nullptr);
  QCOMPARE(c->rowIndex(), 2);
  QCOMPARE(c->columnIndex(), 6);
  QCOMPARE(c->table(), table);
  const QList<QAccessibleInterface*> headers = c->columnHeaderCells();
  QCOMPARE(headers.size(), 1);
  QCOMPARE(headers[0]->role(), QAccessible::ColumnHeader);
  QCOMPARE(headers[0]->text(QAccessible::Name), Qs(kHeaders[7]));
  // The same cell again is the same interface, and its child index leads
  // back to it.
  QCOMPARE(table->tableInterface()->cellAt(2, 6), cell);
  QCOMPARE(table->child(table->indexOfChild(cell)), cell);
  // A point inside the cell on screen names it.
  const QRect r = cell->rect();
  QVERIFY(!r.isEmpty());
  QCOMPARE(table->childAt(r.center().x(), r.center().y()), cell);
}

void TstAccessible::selectionFollowsTheWidget() {
  QueueDrive drive;
  WriteJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  FocusGrid(w);
  QTest::mouseClick(GridWidget(w)->viewport(), Qt::LeftButton, {},
                    CellCenter(GridWidget(w), 3, 2));
  QTest::keyClick(GridWidget(w), Qt::Key_Down);  // to data row 3
  const FlexGridModel& model = w.Grid();
  QCOMPARE(model.Row(), 4);

  QAccessibleInterface* table = Table(w);
  QAccessibleTableInterface* t = table->tableInterface();
  QCOMPARE(t->selectedRows(), QList<int>{3});
  QVERIFY(t->isRowSelected(3));
  QVERIFY(!t->isRowSelected(2));
  QAccessibleInterface* focus = table->focusChild();
  QVERIFY(focus != nullptr);
  QCOMPARE(focus->tableCellInterface()->rowIndex(), 3);
  QVERIFY(focus->state().focused);
  QVERIFY(focus->state().selected);
  QVERIFY(!t->cellAt(2, model.Col() - 1)->state().selected);
  const QList<QAccessibleInterface*> selected = t->selectedCells();
  QCOMPARE(selected.size(), t->selectedCellCount());
  QVERIFY(selected.contains(focus));

  // Shift+Up stretches the selection over two rows.
  QTest::keyClick(GridWidget(w), Qt::Key_Up, Qt::ShiftModifier);
  QCOMPARE(t->selectedRows(), (QList<int>{2, 3}));
  QCOMPARE(t->selectedRowCount(), 2);
}

// As a click would: the form hears SelChange and its counters follow.
void TstAccessible::selectingARowThroughTheTableSelectsIt() {
  QueueDrive drive;
  WriteJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  QAccessibleTableInterface* t = Table(w)->tableInterface();
  QVERIFY(t->selectRow(1));
  const FlexGridModel& model = w.Grid();
  QCOMPARE(model.Row(), 2);
  QCOMPARE(model.RowSel(), 2);
  QCOMPARE(t->selectedRows(), QList<int>{1});
  QCOMPARE(Named<QLineEdit>(w, "txt_NbSelV")->text(), QString("1"));
  QVERIFY(!t->selectRow(5));
  QCOMPARE(t->selectedRows(), QList<int>{1});
}

void TstAccessible::sortFindAndMovesSendEvents() {
  QueueDrive drive;
  WriteJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  sorvane::app::FlexGridWidget* grid = GridWidget(w);
  QVERIFY(Table(w) != nullptr);  // as a screen reader asks first
  FocusGrid(w);
  QTest::qWait(50);  // the start-up's own changes go first
  EventRecorder recorder;

  Select(w.Grid(), {0, 1, 0, 1});
  Named<QAction>(w, "MnuPOPHSortD")->trigger();
  QTRY_VERIFY(recorder.Count(QAccessible::TableModelChanged, grid) >= 1);
  QCOMPARE(Column(w.Grid(), 1).front(), std::string("JOB5.QDF"));

  recorder.events.clear();
  QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
  QLineEdit* field = Named<QLineEdit>(w, "txt_Find");
  QTRY_VERIFY(field->hasFocus());
  QTest::keyClicks(field, "Subject 2");
  QTRY_VERIFY(recorder.Count(QAccessible::TableModelChanged, grid) >= 1);
  QTRY_COMPARE(Table(w)->tableInterface()->rowCount(), 1);
  QTest::keyClick(field, Qt::Key_Escape);
  QTRY_COMPARE(Table(w)->tableInterface()->rowCount(), 5);

  // A move of the current cell: the selection changed, the focus is on the
  // new cell and names it.
  FocusGrid(w);
  Select(w.Grid(), {1, 1, 1, 1});
  QTest::qWait(50);
  recorder.events.clear();
  QTest::keyClick(grid, Qt::Key_Down);
  QTRY_VERIFY(recorder.Count(QAccessible::Focus, grid) >= 1);
  QVERIFY(recorder.Count(QAccessible::SelectionWithin, grid) >= 1);
  const EventRecorder::Event* focus = nullptr;
  for (const auto& e : recorder.events)
    if (e.type == QAccessible::Focus && e.object == grid) focus = &e;
  QCOMPARE(focus->text, Qs(w.Grid().TextMatrix(2, 1)));
  QCOMPARE(focus->child, 2 * w.Grid().Cols() + 1);
  // A move alone resets nothing.
  QCOMPARE(recorder.Count(QAccessible::TableModelChanged, grid), 0);

  // Nor does the pointer's tooltip over a cell, which changes the model
  // but no cell: a reader keeps the cell it holds.
  QAccessibleInterface* held = Table(w)->tableInterface()->cellAt(1, 0);
  const QAccessible::Id heldId = QAccessible::uniqueId(held);
  const QPoint over = CellCenter(grid, 4, 6);
  QTest::mouseMove(grid->viewport(), over);
  QTest::mouseMove(grid->viewport(), over + QPoint(1, 0));
  QTRY_COMPARE(QString::fromStdString(w.Grid().ToolTipText()), Qs(w.Grid().TextMatrix(4, 6)));
  QTest::qWait(50);
  QCOMPARE(recorder.Count(QAccessible::TableModelChanged, grid), 0);
  QCOMPARE(QAccessible::accessibleInterface(heldId), held);
}

// Cells of rows a re-scan took away are gone from Qt's cache, and no
// interface answers for them.
void TstAccessible::rescanOfASmallerQueueDropsGoneCells() {
  QueueDrive drive;
  WriteJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  QAccessibleTableInterface* t = Table(w)->tableInterface();
  QAccessibleInterface* last = t->cellAt(4, 0);
  QVERIFY(last != nullptr);
  const QAccessible::Id lastId = QAccessible::uniqueId(last);
  QVERIFY(QAccessible::accessibleInterface(lastId) == last);

  for (int i = 3; i <= 5; ++i) {
    const std::string base = "JOB" + std::to_string(i);
    std::filesystem::remove(drive.Native(QueueFile(base + ".QDF")));
    std::filesystem::remove(drive.Native(QueueFile(base + ".QCF")));
  }
  QTest::mouseClick(Named<QPushButton>(w, "cmd_GO"), Qt::LeftButton);
  QCOMPARE(w.Grid().Rows(), 3);
  QTRY_VERIFY(QAccessible::accessibleInterface(lastId) == nullptr);
  QCOMPARE(sorvane::app::CachedGridCells(GridWidget(w)), 0);
  QCOMPARE(t->rowCount(), 2);
  QVERIFY(t->cellAt(4, 0) == nullptr);
  QVERIFY(t->cellAt(1, 0) != nullptr);
}

// A client walking every cell of a large grid never holds more than the
// bound, and cells handed out together stay valid together.
void TstAccessible::cacheStaysBounded() {
  sorvane::app::InstallAccessibility();
  sorvane::app::FlexGridWidget grid;
  FlexGridModel& model = grid.model();
  model.SetCols(4);
  model.SetRows(3001);
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
  QVERIFY(table != nullptr);
  const int cells = table->childCount();
  QCOMPARE(cells, 3001 * 4);
  int peak = 0;
  for (int i = 0; i < cells; ++i) {
    QVERIFY(table->child(i) != nullptr);
    peak = std::max(peak, sorvane::app::CachedGridCells(&grid));
  }
  QVERIFY(peak <= sorvane::app::kMaxCachedGridCells);
  QVERIFY(peak > 0);

  // The whole grid selected: the cells come at most the bound at a time,
  // every one of them alive.
  Select(model, {1, 1, 3000, 3});
  const QList<QAccessibleInterface*> selected = table->tableInterface()->selectedCells();
  QCOMPARE(selected.size(), sorvane::app::kMaxCachedGridCells);
  QCOMPARE(table->tableInterface()->selectedCellCount(), 3000 * 3);
  for (QAccessibleInterface* cell : selected) {
    const QAccessible::Id id = QAccessible::uniqueId(cell);
    QVERIFY(QAccessible::accessibleInterface(id) == cell);
  }
}

// The hand-drawn shape: a list of its rows, named by label and total, the
// current one selected; the list follows a new shape.
void TstAccessible::shapePaneIsAListOfItsGroups() {
  QueueDrive drive;
  const std::vector<std::pair<std::string, std::string>> jobs = {
      {"A1", "x@a.example"}, {"A2", "y@a.example"}, {"B1", "z@b.example"}};
  for (const auto& [base, to] : jobs) {
    JobSpec job = Job(base);
    job.to = to;
    WriteJob(drive, job);
  }
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  Named<QAction>(w, "MnuPOPBShape")->trigger();
  auto* pane = Named<sorvane::app::ShapeWidget>(w, "pic_Shape");
  QVERIFY(pane->isVisible());
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pane->Canvas());
  QVERIFY(list != nullptr);
  QCOMPARE(list->role(), QAccessible::List);
  QCOMPARE(list->text(QAccessible::Name), QString("Queue shape"));
  QCOMPARE(list->childCount(), 3);
  QStringList names;
  for (int i = 0; i < list->childCount(); ++i) {
    QAccessibleInterface* item = list->child(i);
    QCOMPARE(item->role(), QAccessible::ListItem);
    QCOMPARE(list->indexOfChild(item), i);
    names << item->text(QAccessible::Name);
  }
  QCOMPARE(names, (QStringList{"TOTAL: 3 jobs", "a.example: 2 jobs", "b.example: 1 job"}));
  QVERIFY(list->child(1)->text(QAccessible::Description).contains("5m: 2"));
  const QRect second = list->child(1)->rect();
  QCOMPARE(list->childAt(second.center().x(), second.center().y()), list->child(1));

  // The current row is the selected one, and the keys move it.
  pane->Canvas()->setFocus();
  const int current = pane->CurrentRow();
  QVERIFY(current >= 0);
  QVERIFY(list->child(current)->state().selected);
  QTest::keyClick(pane->Canvas(), Qt::Key_End);
  QCOMPARE(pane->CurrentRow(), 2);
  QVERIFY(list->child(2)->state().selected);
  QVERIFY(!list->child(current)->state().selected || current == 2);

  // One job fewer to b.example: the list answers from the new shape.
  std::filesystem::remove(drive.Native(QueueFile("B1.QDF")));
  std::filesystem::remove(drive.Native(QueueFile("B1.QCF")));
  QTest::mouseClick(Named<QPushButton>(w, "cmd_GO"), Qt::LeftButton);
  QTRY_COMPARE(list->childCount(), 2);
  QCOMPARE(list->child(1)->text(QAccessible::Name), QString("a.example: 2 jobs"));
  QVERIFY(list->child(2) == nullptr);
}

QTEST_MAIN(TstAccessible)
#include "tst_accessible.moc"
