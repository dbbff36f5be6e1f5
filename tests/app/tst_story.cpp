// The story pane in the real window: F8 on the grid shows it in the
// preview's place, named "Story" for accessibility tools, and it follows
// the current row with the job's story composed off the window's thread.
// The story's rules are tested on the form and the batch layer; here the
// window's part: the pane, its name, its key, its place, its text.
#include <QAccessible>
#include <QAction>
#include <QPlainTextEdit>
#include <QTest>

#include <string>

#include "app/flex_grid_widget.h"
#include "test_support.h"

using namespace testing_support;

namespace {

int RowOf(const sorvane::grid::FlexGridModel& grid, const std::string& file) {
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
    if (grid.TextMatrix(r, 1) == file) return r;
  return -1;
}

// F8 on the active window's grid.
void PressF8(frm_Sorvane& w) {
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  GridWidget(w)->setFocus();
  QTRY_VERIFY(GridWidget(w)->hasFocus());
  QTest::keyClick(GridWidget(w), Qt::Key_F8);
}

}  // namespace

class TestStory : public QObject {
  Q_OBJECT

 private slots:
  void f8ShowsTheNamedPaneFollowingTheRow();
  void storyAndPreviewShareOnePlace();
};

void TestStory::f8ShowsTheNamedPaneFollowingTheRow() {
  QueueDrive drive;
  WriteJob(drive, Job("MO00AAAA"));
  WriteJob(drive, Job("MO00BBBB"));
  drive.Write("Mercury\\Logs\\Mercury_C\\MC261214.LOG",
              "06:00:01 MO00AAAA.QDF: 451 Greylisted, try later\r\n"
              "06:00:02 MO00BBBB.QDF: delivered\r\n");
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  w.show();
  auto* pane = Named<QPlainTextEdit>(w, "txt_Story");
  QVERIFY(!pane->isVisible());
  QVERIFY(pane->isReadOnly());
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pane);
  QVERIFY(accessible != nullptr);
  QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Story"));

  const int a = RowOf(w.Grid(), "MO00AAAA.QDF");
  QVERIFY(a >= 1);
  Select(w.Grid(), {a, 1, a, 1});
  PressF8(w);
  QVERIFY(pane->isVisible());
  QVERIFY(pane->width() > 0 && pane->height() > 0);
  QVERIFY(Named<QAction>(w, "MnuPOPBStory")->isChecked());
  QTRY_VERIFY(pane->toPlainText().contains("451 Greylisted, try later"));
  QVERIFY(pane->toPlainText().contains("== Control file"));
  QVERIFY(!pane->toPlainText().contains("delivered"));

  const int b = RowOf(w.Grid(), "MO00BBBB.QDF");
  Select(w.Grid(), {b, 1, b, 1});
  QTRY_VERIFY(pane->toPlainText().contains("MO00BBBB.QDF: delivered"));
  QVERIFY(!pane->toPlainText().contains("Greylisted"));

  PressF8(w);
  QVERIFY(!pane->isVisible());
  QVERIFY(!Named<QAction>(w, "MnuPOPBStory")->isChecked());
}

// One place below the grid: either item hides the other pane, and the
// one shown has exactly the place the other had.
void TestStory::storyAndPreviewShareOnePlace() {
  QueueDrive drive;
  WriteJob(drive, Job("MO00AAAA"));
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  w.show();
  auto* story = Named<QPlainTextEdit>(w, "txt_Story");
  auto* preview = Named<QPlainTextEdit>(w, "txt_Preview");
  const QRect gridAlone = GridWidget(w)->geometry();

  Named<QAction>(w, "MnuPOPBPreview")->trigger();
  QVERIFY(preview->isVisible());
  const QRect place = preview->geometry();
  Named<QAction>(w, "MnuPOPBStory")->trigger();
  QVERIFY(story->isVisible());
  QVERIFY(!preview->isVisible());
  QVERIFY(!Named<QAction>(w, "MnuPOPBPreview")->isChecked());
  QCOMPARE(story->geometry(), place);
  QVERIFY(!GridWidget(w)->geometry().intersects(story->geometry()));

  Named<QAction>(w, "MnuPOPBPreview")->trigger();
  QVERIFY(preview->isVisible());
  QVERIFY(!story->isVisible());
  QVERIFY(!Named<QAction>(w, "MnuPOPBStory")->isChecked());
  Named<QAction>(w, "MnuPOPBPreview")->trigger();
  QCOMPARE(GridWidget(w)->geometry(), gridAlone);
}

QTEST_MAIN(TestStory)
#include "tst_story.moc"
