// The real Qt window: the checked item "Decoded text" rewrites the grid's
// header columns; names show whole in the grid's font; the widths and the
// panes open at close come back in the next window.
#include <QAction>
#include <QTest>

#include <string>

#include "app/flex_grid_widget.h"
#include "form/queue_grid.h"
#include "form/window_state.h"
#include "grid/column_sizing.h"
#include "test_support.h"

using namespace testing_support;
namespace form = sorvane::form;

namespace {

// A MIME encoded word used as a subject; with decoded text on, the grid is expected to show it as
// kGesaeuse.
constexpr char kEncoded[] = "=?UTF-8?B?R2Vzw6R1c2U=?=";
// kEncoded without its closing "?=", so it is not a whole encoded word, and the subject column
// keeps it as written even with decoded text on.
constexpr char kBroken[] = "=?UTF-8?B?R2Vzw6R1c2U";
constexpr char kGesaeuse[] = "Ges\xC3\xA4use";

// Writes two jobs. WWWWWWWW carries the encoded subject and a QIF name of the same wide letters.
// BRK carries the broken subject.
void WriteFixture(const QueueDrive& drive) {
  JobSpec enc = Job("WWWWWWWW");
  enc.subject = kEncoded;
  enc.qif = "WWWWWWWW.QIF";
  WriteJob(drive, enc);
  JobSpec brk = Job("BRK");
  brk.subject = kBroken;
  WriteJob(drive, brk);
}

// findChildren returns every action of that inventory name, so the tests can check that each copy
// shares one checked state.
QList<QAction*> Actions(const frm_Sorvane& w, std::string_view name) {
  return w.findChildren<QAction*>(InventoryName(name));
}

// Scans only the rows below the fixed ones, matching the file-name column, and returns -1 when no
// row holds that name.
int RowOf(const sorvane::grid::FlexGridModel& grid, const std::string& name) {
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
    if (grid.TextMatrix(r, form::QueueCol::kFileName) == name) return r;
  return -1;
}

}  // namespace

class TstRestart : public QObject {
  Q_OBJECT

 private slots:
  void decodedTextIsACheckedItemThatRewritesTheCells();
  void namesShowWholeInTheGridsFont();
  void widthsAndPanesComeBackInTheNextWindow();
};

void TstRestart::decodedTextIsACheckedItemThatRewritesTheCells() {
  QueueDrive drive;
  WriteFixture(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  const QList<QAction*> actions = Actions(w, "MnuPOPBDecoded");
  QVERIFY(!actions.isEmpty());
  for (QAction* a : actions) {
    QVERIFY(a->isCheckable());
    QVERIFY(!a->isChecked());
  }
  auto& grid = w.Grid();
  QCOMPARE(grid.TextMatrix(RowOf(grid, "WWWWWWWW.QDF"), form::QueueCol::kSubject),
           std::string(kEncoded));
  // Triggering one copy sets the form's DecodedText flag, checks every copy and rewrites the
  // subject cells in place.
  actions.front()->trigger();
  QVERIFY(w.form().DecodedText());
  for (QAction* a : actions) QVERIFY(a->isChecked());
  QCOMPARE(grid.TextMatrix(RowOf(grid, "WWWWWWWW.QDF"), form::QueueCol::kSubject),
           std::string(kGesaeuse));
  QCOMPARE(grid.TextMatrix(RowOf(grid, "BRK.QDF"), form::QueueCol::kSubject),
           std::string(kBroken));
  // The tooltip of the cell under the pointer is the decoded text.
  auto* widget = GridWidget(w);
  QTest::mouseMove(widget->viewport(),
                   CellCenter(widget, RowOf(grid, "WWWWWWWW.QDF"), form::QueueCol::kSubject));
  // The tooltip shows only after the pointer rests, so this polls for up to 2000 ms instead of
  // checking at once.
  QVERIFY(QTest::qWaitFor([&] { return grid.ToolTipText() == kGesaeuse; }, 2000));
  // A second trigger unchecks every copy and puts the raw encoded text back.
  actions.front()->trigger();
  for (QAction* a : actions) QVERIFY(!a->isChecked());
  QCOMPARE(grid.TextMatrix(RowOf(grid, "WWWWWWWW.QDF"), form::QueueCol::kSubject),
           std::string(kEncoded));
}

void TstRestart::namesShowWholeInTheGridsFont() {
  QueueDrive drive;
  WriteFixture(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  auto* widget = GridWidget(w);
  // ColWidth is in twips. Dividing it by twips per pixel gives the pixel width that CellWidthFor's
  // result is compared against, with the text measured in the grid's own font.
  const int tpp = w.TwipsPerPixel();
  for (const auto& [col, text] :
       {std::pair<int, std::string>{form::QueueCol::kFileName, "WWWWWWWW.QDF"},
        std::pair<int, std::string>{form::QueueCol::kQif, "WWWWWWWW.QIF"}}) {
    QCOMPARE(w.Grid().TextMatrix(RowOf(w.Grid(), "WWWWWWWW.QDF"), col), text);
    const int needed = sorvane::grid::CellWidthFor(widget->TextWidth(text));
    QVERIFY2(w.Grid().ColWidth(col) / tpp >= needed, text.c_str());
  }
}

void TstRestart::widthsAndPanesComeBackInTheNextWindow() {
  QueueDrive drive;
  WriteFixture(drive);
  auto first = MakeLoadedWindow();
  // Points XDG_STATE_HOME at the first window's state directory so that WindowStatePath() on the
  // read below finds what close() saved.
  support::ScopedVariable state("XDG_STATE_HOME", first->stateHome.Root().c_str());
  frm_Sorvane& w = *first->window;
  Actions(w, "MnuPOPBDecoded").front()->trigger();
  Actions(w, "MnuPOPBShape").front()->trigger();
  QVERIFY(w.form().ShapeOpen());
  // The second window must bring back this width, in twips, unchanged.
  w.Grid().SetColWidth(form::QueueCol::kSubject, 4444);
  QVERIFY(w.close());
  const form::SavedWindowState saved = form::ReadWindowState(form::WindowStatePath());
  QCOMPARE(saved.panes.decoded, std::optional<bool>(true));
  QCOMPARE(saved.panes.shape, std::optional<bool>(true));

  // The state home is set before Form_Load, so the load reads the saved widths and panes.
  auto second = MakeWindow();
  second->xdgStateHome.Set(first->stateHome.Root().c_str());
  QVERIFY(second->window->Form_Load());
  frm_Sorvane& again = *second->window;
  QVERIFY(again.form().DecodedText());
  for (QAction* a : Actions(again, "MnuPOPBDecoded")) QVERIFY(a->isChecked());
  QCOMPARE(again.Grid().TextMatrix(RowOf(again.Grid(), "WWWWWWWW.QDF"), form::QueueCol::kSubject),
           std::string(kGesaeuse));
  QVERIFY(again.form().ShapeOpen());
  QCOMPARE(again.Grid().ColWidth(form::QueueCol::kSubject), 4444);
  // The find bar was never opened, so it stays closed; only the panes open at close come back.
  QVERIFY(!again.form().FindBarOpen());
}

QTEST_MAIN(TstRestart)
#include "tst_restart.moc"
