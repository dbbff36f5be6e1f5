// The real window worked by keys alone: the find bar by Ctrl+F and Esc, the
// grid's popup by the Menu key and Shift+F10 over the current cell, Hold
// chosen in it by arrows and Enter, Undo by its shortcut, Tab through the
// controls as they stand, the shape's cells by arrows and Enter, Esc from
// a pane back to the grid, and a focus that shows.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/flex_grid_widget.h"
#include "app/shape_widget.h"
#include "form/queue_shape.h"
#include "form/shape_pane.h"
#include "test_support.h"

using namespace testing_support;
using sorvane::app::ShapeWidget;

namespace {

// What a popup hook gets; the test says what the user then does in it.
struct PopupHook {
  std::function<void(QMenu*, const QPoint&)> then;
};

// A loaded window whose popups go to `hook` (recorded in h->popups too).
std::unique_ptr<Harness> MakeKeyWindow(PopupHook& hook) {
  return MakeLoadedWindow(nullptr, [&hook](SorvaneDeps& deps, Harness& h) {
    deps.showPopup = [raw = &h, &hook](QMenu* menu, const QPoint& pos) {
      raw->popups.emplace_back(menu, pos);
      if (hook.then) hook.then(menu, pos);
    };
  });
}

void Activate(frm_Sorvane& w) {
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
}

void FocusGrid(frm_Sorvane& w) {
  GridWidget(w)->setFocus();
  QTRY_VERIFY(GridWidget(w)->hasFocus());
}

// Jobs A..E in the normal queue.
void WriteFiveJobs(const QueueDrive& drive) {
  for (const char* base : {"A", "B", "C", "D", "E"}) WriteJob(drive, Job(base));
}

// The global rectangle of the grid's current cell.
QRect CurrentCellOnScreen(frm_Sorvane& w) {
  auto* grid = GridWidget(w);
  const QRect cell = grid->CellRect(w.Grid().Row(), w.Grid().Col());
  return QRect(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

// The enabled items of `menu` that arrows stop on, top down.
QList<QAction*> Stops(QMenu* menu) {
  QList<QAction*> stops;
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->isEnabled() && a->isVisible()) stops.append(a);
  return stops;
}

QString FocusName() {
  QWidget* f = QApplication::focusWidget();
  return f == nullptr ? QStringLiteral("(none)") : f->objectName();
}

}  // namespace

class TstKeyboard : public QObject {
  Q_OBJECT

 private slots:
  void findBarOpensTakesATermAndClosesByKeys();
  void menuKeyAndShiftF10OpenBodyOverTheCurrentCell_data();
  void menuKeyAndShiftF10OpenBodyOverTheCurrentCell();
  void holdChosenByArrowsAndEnterThenUndoByItsShortcut();
  void tabWalksTheControlsAsTheyStand();
  void shapeCellsByArrowsAndEnterFillTheFindBar();
  void previewIsReachedScrolledAndLeftByKeys();
  void theGridsFocusFrameIsSolidWhileFocused();
  void f10OpensTheMenuBar();
  void keysStartInTheGridAndComeBackAfterAScan();
};

void TstKeyboard::findBarOpensTakesATermAndClosesByKeys() {
  QueueDrive drive;
  WriteFiveJobs(drive);
  JobSpec odd = Job("F");
  odd.subject = "Invoice of May";
  WriteJob(drive, odd);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  Activate(w);
  FocusGrid(w);
  QTest::keyClick(GridWidget(w), Qt::Key_F, Qt::ControlModifier);
  auto* field = Named<QLineEdit>(w, "txt_Find");
  QVERIFY(field->isVisible());
  QTRY_COMPARE(FocusName(), QStringLiteral("txt_Find"));
  QTest::keyClicks(QApplication::focusWidget(), "subject:invoice");
  QCOMPARE(Column(w.Grid(), 1), (std::vector<std::string>{"F.QDF"}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QVERIFY(!field->isVisible());
  QTRY_COMPARE(FocusName(), QStringLiteral("MSFlexGrid1"));
  QCOMPARE(w.Grid().Rows() - w.Grid().FixedRows(), 6);
}

void TstKeyboard::menuKeyAndShiftF10OpenBodyOverTheCurrentCell_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
  QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

// The current cell moved by keys to a column scrolled off: the popup opens
// inside that cell, wherever the pointer is, with its first item lit.
void TstKeyboard::menuKeyAndShiftF10OpenBodyOverTheCurrentCell() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QueueDrive drive;
  WriteFiveJobs(drive);
  PopupHook hook;
  QAction* lit = nullptr;
  hook.then = [&](QMenu* menu, const QPoint& pos) {
    menu->popup(pos);
    QTRY_VERIFY(menu->activeAction() != nullptr);
    lit = menu->activeAction();
    menu->hide();
  };
  auto h = MakeKeyWindow(hook);
  frm_Sorvane& w = *h->window;
  Activate(w);
  FocusGrid(w);
  QCursor::setPos(w.mapToGlobal(QPoint(1, 1)));
  QTest::keyClick(GridWidget(w), Qt::Key_Home, Qt::ControlModifier);
  for (Qt::Key move : {Qt::Key_Down, Qt::Key_Down, Qt::Key_End})
    QTest::keyClick(GridWidget(w), move);
  QCOMPARE(w.Grid().Row(), 3);
  QCOMPARE(w.Grid().Col(), w.Grid().Cols() - 1);

  QTest::keyClick(GridWidget(w), static_cast<Qt::Key>(key),
                  static_cast<Qt::KeyboardModifiers>(modifiers));
  QCOMPARE(h->popups.size(), std::size_t{1});
  QCOMPARE(h->popups[0].first->objectName(), QStringLiteral("MnuPOPB"));
  const QRect cell = CurrentCellOnScreen(w);
  QVERIFY2(cell.contains(h->popups[0].second),
           qPrintable(QStringLiteral("(%1, %2) outside the cell at (%3, %4) %5 x %6")
                          .arg(h->popups[0].second.x())
                          .arg(h->popups[0].second.y())
                          .arg(cell.x())
                          .arg(cell.y())
                          .arg(cell.width())
                          .arg(cell.height())));
  QCOMPARE(lit, Named<QAction>(w, "MnuPOPBSelectAll"));
  QCOMPARE(w.Grid().Row(), 3);  // nothing moved

  // On the header row (cmd_HO makes it current): "Header" there.
  Named<QPushButton>(w, "cmd_HO")->click();
  FocusGrid(w);
  QTest::keyClick(GridWidget(w), static_cast<Qt::Key>(key),
                  static_cast<Qt::KeyboardModifiers>(modifiers));
  QCOMPARE(h->popups.size(), std::size_t{2});
  QCOMPARE(h->popups[1].first->objectName(), QStringLiteral("MnuPOPH"));
  QVERIFY(CurrentCellOnScreen(w).contains(h->popups[1].second));
}

// Down from the lit first item to Hold, Enter: the selection's jobs go to
// \Wait; Ctrl+Z brings them back.
void TstKeyboard::holdChosenByArrowsAndEnterThenUndoByItsShortcut() {
  QueueDrive drive;
  WriteFiveJobs(drive);
  PopupHook hook;
  hook.then = [&](QMenu* menu, const QPoint& pos) {
    menu->popup(pos);
    QTRY_VERIFY(menu->activeAction() != nullptr);
    const QList<QAction*> stops = Stops(menu);
    const auto hold = stops.indexOf(menu->findChild<QAction*>(QStringLiteral("MnuPOPBHold")));
    QVERIFY(hold > 0);
    for (int i = stops.indexOf(menu->activeAction()); i < hold; ++i)
      QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction()->objectName(), QStringLiteral("MnuPOPBHold"));
    QTest::keyClick(menu, Qt::Key_Return);
  };
  auto h = MakeKeyWindow(hook);
  frm_Sorvane& w = *h->window;
  Activate(w);
  FocusGrid(w);
  QTest::keyClick(GridWidget(w), Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(GridWidget(w), Qt::Key_Down);
  QTest::keyClick(GridWidget(w), Qt::Key_Down, Qt::ShiftModifier);  // B and C
  QTest::keyClick(GridWidget(w), Qt::Key_Menu);
  QCOMPARE(drive.List("Mercury\\Queue\\Wait"), (std::vector<std::string>{"b.qdf", "c.qdf"}));

  QAction* undo = Named<QAction>(w, "MnuPOPBUndo");
  QVERIFY(undo->isEnabled());
  QVERIFY2(!undo->shortcut().isEmpty(), "Undo has a shortcut");
  FocusGrid(w);
  QTest::keySequence(GridWidget(w), undo->shortcut());
  QCOMPARE(drive.List("Mercury\\Queue\\Wait"), std::vector<std::string>{});
  QCOMPARE(drive.Exists(QueueFile("B.QDF")), true);
}

// Tab from the first control: every control of the window, as they stand
// top to bottom and left to right, then the panes beside the grid.
void TstKeyboard::tabWalksTheControlsAsTheyStand() {
  QueueDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  Activate(w);
  w.form().MnuPOPBFind_Click();
  w.form().MnuPOPBShape_Click();
  w.form().MnuPOPBPreview_Click();
  const QStringList expected = {
      // The top line; of a frame's option buttons Tab stops on the
      // checked one, the arrows go among them.
      "Option1_1", "Option2_1", "cmd_GO", "cmd_UP", "Option3_1",
      // The counters, the cross's middle.
      "txt_Info1", "txt_Info2", "txt_Info3", "cmd_LT", "cmd_HO", "cmd_RT",
      // The cross's foot and the commands, the selection counters.
      "cmd_DN", "cmd_MAGIC1", "cmd_MAGIC2", "cmd_DELETE", "cmd_FLAG", "cmd_UNFLAG",
      "cmd_ERRORE", "cmd_HOLD", "cmd_RELEASE", "txt_NbSelV", "txt_NbSelH",
      // The find bar above the grid, the grid, the shape beside it (its
      // switch, then its cells), the preview under it.
      "txt_Find", "MSFlexGrid1", "opt_ShapeBy_0", "pic_Shape_canvas", "txt_Preview",
      // And round again.
      "Option1_1"};
  Named<QRadioButton>(w, "Option1", 1)->setFocus();
  QTRY_COMPARE(FocusName(), expected.front());
  QStringList seen{FocusName()};
  for (int i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen.append(FocusName());
  }
  QCOMPARE(seen, expected);
  // Shift+Tab walks back.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(FocusName(), QStringLiteral("txt_Preview"));
}

// From the grid by Tab into the shape's cells: Down to a.example, Right to
// its first age bucket, Enter: the find bar holds that cell's term and
// the grid its jobs. Esc goes back to the grid.
void TstKeyboard::shapeCellsByArrowsAndEnterFillTheFindBar() {
  QueueDrive drive;
  for (const char* base : {"A1", "A2"}) {
    JobSpec job = Job(base);
    job.to = "x@a.example";
    WriteJob(drive, job);
  }
  JobSpec other = Job("B1");
  other.to = "y@b.example";
  WriteJob(drive, other);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  Activate(w);
  w.form().MnuPOPBShape_Click();
  auto* pane = Named<ShapeWidget>(w, "pic_Shape");
  FocusGrid(w);
  QTest::keyClick(GridWidget(w), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), pane->Canvas());
  QTest::keyClick(pane->Canvas(), Qt::Key_Down);
  QTest::keyClick(pane->Canvas(), Qt::Key_Right);
  QCOMPARE(pane->CurrentCell(), (sorvane::form::ShapeHit{1, 0}));
  QCOMPARE(pane->Shape().rows[1].label, std::string("a.example"));
  QTest::keyClick(pane->Canvas(), Qt::Key_Return);
  const auto term = sorvane::form::ShapeFindText(pane->Shape(), 1, 0);
  QVERIFY(term.has_value());
  const QString text = Named<QLineEdit>(w, "txt_Find")->text();
  QCOMPARE(text, QString::fromStdString(*term));
  QVERIFY2(text.contains(QStringLiteral("a.example")) && text.contains(QStringLiteral("newer:")),
           qPrintable(text));
  QCOMPARE(Column(w.Grid(), 1), (std::vector<std::string>{"A1.QDF", "A2.QDF"}));

  // The focus frame is painted on that cell only while the canvas has it.
  pane->Canvas()->setFocus();
  QTRY_VERIFY(pane->Canvas()->hasFocus());
  const auto layout = pane->Layout();
  const auto cell = sorvane::form::ShapeCellRect(layout, {1, 0});
  const QPoint edge(cell.left + 1, cell.top + cell.height / 2);
  const QColor focused = pane->Canvas()->grab().toImage().pixelColor(edge);
  QTest::keyClick(pane->Canvas(), Qt::Key_Escape);
  QTRY_COMPARE(FocusName(), QStringLiteral("MSFlexGrid1"));
  const QColor unfocused = pane->Canvas()->grab().toImage().pixelColor(edge);
  QCOMPARE(focused, QColor(Qt::black));
  QVERIFY2(unfocused != focused, qPrintable(unfocused.name()));
}

void TstKeyboard::previewIsReachedScrolledAndLeftByKeys() {
  QueueDrive drive;
  JobSpec job = Job("A");
  for (int i = 0; i < 200; ++i) job.body += "line " + std::to_string(i) + "\r\n";
  WriteJob(drive, job);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  Activate(w);
  FocusGrid(w);
  QTest::keyClick(GridWidget(w), Qt::Key_Home, Qt::ControlModifier);
  w.form().MnuPOPBPreview_Click();
  auto* preview = Named<QPlainTextEdit>(w, "txt_Preview");
  QTRY_VERIFY2(preview->document()->blockCount() > 100,
               qPrintable(QString::number(preview->document()->blockCount())));
  QTest::keyClick(GridWidget(w), Qt::Key_Tab);
  QCOMPARE(FocusName(), QStringLiteral("txt_Preview"));
  QCOMPARE(preview->verticalScrollBar()->value(), 0);
  QTest::keyClick(preview, Qt::Key_PageDown);
  QTest::keyClick(preview, Qt::Key_PageDown);
  QVERIFY(preview->verticalScrollBar()->value() > 0);
  QCOMPARE(preview->toPlainText().size() > 0, true);
  QTest::keyClick(preview, Qt::Key_Tab);  // Tab leaves the text, types nothing
  QVERIFY(!preview->hasFocus());
  preview->setFocus();
  QTest::keyClick(preview, Qt::Key_Escape);
  QTRY_COMPARE(FocusName(), QStringLiteral("MSFlexGrid1"));
}

// The current cell's frame: solid while the grid has the focus (its top
// edge all in the text colour), the design's dotted one without.
void TstKeyboard::theGridsFocusFrameIsSolidWhileFocused() {
  QueueDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  Activate(w);
  auto* grid = GridWidget(w);
  Select(w.Grid(), {2, 7, 2, 7});
  const QRect cell = grid->CellRect(2, 7);
  // The longest run of pixels in the frame's colour along its top edge.
  auto frameRun = [&] {
    const QImage image = grid->viewport()->grab().toImage();
    const QColor frame = grid->palette().color(QPalette::Text);
    const int y = cell.top() + 1;  // the paint plan's frame: one pixel in
    int longest = 0, run = 0;
    for (int x = cell.left() + 4; x < cell.left() + cell.width() - 4; ++x) {
      run = image.pixelColor(x, y) == frame ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    return longest;
  };
  FocusGrid(w);
  QTRY_COMPARE(frameRun(), cell.width() - 8);
  Named<QPushButton>(w, "cmd_GO")->setFocus();
  QTRY_VERIFY(!grid->hasFocus());
  QTRY_VERIFY(frameRun() < 3);
}

// The menu bar's items (Explorer1 and Explorer2 have no other way in)
// by F10 and the arrows, as on Windows.
void TstKeyboard::f10OpensTheMenuBar() {
  QueueDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  Activate(w);
  FocusGrid(w);
  QVERIFY(w.menuBar()->activeAction() == nullptr);
  const Selection before = SelectionOf(w.Grid());
  QTest::keyClick(GridWidget(w), Qt::Key_F10);
  QTRY_VERIFY(w.menuBar()->activeAction() != nullptr);
  QCOMPARE(w.menuBar()->activeAction()->text(), QStringLiteral("Explorer1"));
  // F10 alone is not the grid's: no popup, the cell stays.
  QVERIFY(h->popups.empty());
  QCOMPARE(SelectionOf(w.Grid()), before);
}

// A scan disables the window, which takes the keys from their control:
// GO pressed by Space keeps them once the scan is done.
void TstKeyboard::keysStartInTheGridAndComeBackAfterAScan() {
  QueueDrive drive;
  WriteFiveJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  Activate(w);
  QTRY_COMPARE(FocusName(), QStringLiteral("MSFlexGrid1"));
  auto* go = Named<QPushButton>(w, "cmd_GO");
  go->setFocus();
  QTRY_VERIFY(go->hasFocus());
  WriteJob(drive, Job("F"));
  QTest::keyClick(go, Qt::Key_Space);
  QCOMPARE(w.Grid().Rows() - w.Grid().FixedRows(), 6);  // the scan ran
  QCOMPARE(FocusName(), QStringLiteral("cmd_GO"));
}

QTEST_MAIN(TstKeyboard)
#include "tst_keyboard.moc"
