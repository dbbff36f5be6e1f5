// The real window's size: the grid follows the window's size from its
// design place, a pane takes its room from the grid, and the place and
// column widths saved on close come back in the next window.
#include <QAction>
#include <QTest>

#include <string>

#include "app/flex_grid_widget.h"
#include "form/control_inventory.h"
#include "form/window_state.h"
#include "grid/twips.h"
#include "test_support.h"

using namespace testing_support;
namespace form = sorvane::form;

namespace {

// MSFlexGrid1's design place in this window's pixels.
QRect DesignGrid(frm_Sorvane& w) {
  // Each of the four twips values is converted on its own with this window's twips-per-pixel, so
  // the expected rectangle carries the same rounding as any code that converts left, top, width
  // and height separately.
  const form::TwipsRect d = form::FindControl("MSFlexGrid1")->place;
  const int tpp = w.TwipsPerPixel();
  auto px = [tpp](int t) { return sorvane::grid::TwipsToPixels(t, tpp); };
  return {px(d.left), px(d.top), px(d.width), px(d.height)};
}

// The client area's design size, from the form's twips constants converted with the window's own
// scale.
QSize DesignClient(frm_Sorvane& w) {
  const int tpp = w.TwipsPerPixel();
  return {sorvane::grid::TwipsToPixels(form::kClientWidthTwips, tpp),
          sorvane::grid::TwipsToPixels(form::kClientHeightTwips, tpp)};
}

// Processes events until the central widget has `size`.
bool ClientBecomes(frm_Sorvane& w, QSize size) {
  // Gives up after 2000 ms and returns false, so a layout that never settles fails the QVERIFY
  // instead of hanging the test.
  return QTest::qWaitFor([&] { return w.centralWidget()->size() == size; }, 2000);
}

}  // namespace

class TestWindowSize : public QObject {
  Q_OBJECT

 private slots:
  void withNoStateTheGridHasItsDesignPlace();
  void theGridFollowsTheWindowAndNeverShrinksBelowDesign();
  void aPaneTakesItsRoomFromTheGrid();
  void placeAndWidthsComeBackInTheNextWindow();
};

void TestWindowSize::withNoStateTheGridHasItsDesignPlace() {
  QueueDrive drive;
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  // The grid is compared only after the client reaches its design size, and with no saved state
  // loading writes no window.ini.
  QVERIFY(ClientBecomes(w, DesignClient(w)));
  QCOMPARE(GridWidget(w)->geometry(), DesignGrid(w));
  QVERIFY(!h->stateHome.Exists("sorvane/window.ini"));
}

void TestWindowSize::theGridFollowsTheWindowAndNeverShrinksBelowDesign() {
  QueueDrive drive;
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  const QRect design = DesignGrid(w);
  const QSize client = DesignClient(w);
  // The window height minus the client height; adding it back keeps the resizes below in client
  // terms, e.g. client 600 plus menu 20 asked as 820 gives a client of 800.
  const int menu = w.height() - w.centralWidget()->height();

  // Growing the client by 300 by 200 must grow the grid by the same amounts while its top-left
  // stays at the design place.
  w.resize(client.width() + 300, client.height() + menu + 200);
  QVERIFY(ClientBecomes(w, QSize(client.width() + 300, client.height() + 200)));
  QCOMPARE(GridWidget(w)->geometry(),
           QRect(design.x(), design.y(), design.width() + 300, design.height() + 200));

  // A client smaller than design leaves the grid at exactly its design rectangle rather than
  // shrinking it.
  w.resize(client.width() - 200, client.height() + menu - 100);
  QVERIFY(ClientBecomes(w, QSize(client.width() - 200, client.height() - 100)));
  QCOMPARE(GridWidget(w)->geometry(), design);
}

void TestWindowSize::aPaneTakesItsRoomFromTheGrid() {
  QueueDrive drive;
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  const QRect design = DesignGrid(w);
  QVERIFY(ClientBecomes(w, DesignClient(w)));
  auto* shape = w.findChild<QWidget*>(QStringLiteral("pic_Shape"));
  if (shape == nullptr) QSKIP("no shape pane in this window yet");

  // The first trigger shows the pane: the grid keeps its top-left, ends left of the pane, and the
  // pane's right edge takes the design grid's right edge.
  Named<QAction>(w, "MnuPOPBShape")->trigger();
  QVERIFY(shape->isVisible());
  const QRect grid = GridWidget(w)->geometry();
  QCOMPARE(grid.topLeft(), design.topLeft());
  QVERIFY(grid.right() < shape->geometry().left());
  QCOMPARE(shape->geometry().right(), design.right());

  // The same action hides the pane again, and the grid gets its whole design rectangle back.
  Named<QAction>(w, "MnuPOPBShape")->trigger();
  QVERIFY(!shape->isVisible());
  QCOMPARE(GridWidget(w)->geometry(), design);
}

void TestWindowSize::placeAndWidthsComeBackInTheNextWindow() {
  QueueDrive drive;
  auto first = MakeLoadedWindow();
  // The second window reads the state where the first wrote it.
  support::ScopedVariable state("XDG_STATE_HOME", first->stateHome.Root().c_str());
  frm_Sorvane& w = *first->window;
  const QSize client = DesignClient(w);
  // The width is awaited because the geometry can take effect only after events are processed.
  w.setGeometry(40, 30, client.width() + 120, client.height() + 140);
  QVERIFY(QTest::qWaitFor([&] { return w.geometry().width() == client.width() + 120; }, 2000));
  const QRect placed = w.geometry();
  // A column width away from its default, so the saved state must carry column widths as well as
  // the place.
  w.Grid().SetColWidth(5, 3333);
  QVERIFY(w.close());
  // Closing writes the state, read here from WindowStatePath() while the variable set above is in
  // force.
  const form::SavedWindowState saved = form::ReadWindowState(form::WindowStatePath());
  QVERIFY(saved.place.has_value());
  QCOMPARE(saved.place->width, placed.width());
  QCOMPARE(saved.place->height, placed.height());
  QCOMPARE(saved.columnWidths.at(5), 3333);

  auto second = MakeWindow();
  // The state home is set before Form_Load, so loading reads what the first window saved.
  second->xdgStateHome.Set(first->stateHome.Root().c_str());
  QVERIFY(second->window->Form_Load());
  frm_Sorvane& again = *second->window;
  QVERIFY(QTest::qWaitFor([&] { return again.width() == placed.width(); }, 2000));
  QCOMPARE(again.size(), placed.size());
  QCOMPARE(again.Grid().ColWidth(5), 3333);
  // The window came back 120 pixels wider than the design client, so the grid is 120 wider than
  // its design width.
  QCOMPARE(GridWidget(again)->width(), DesignGrid(again).width() + 120);
}

QTEST_MAIN(TestWindowSize)
#include "tst_window_size.moc"
