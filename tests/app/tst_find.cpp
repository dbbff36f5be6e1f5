// The find bar of the Qt window: Ctrl+F opens it with the focus in the
// field, typing narrows the grid, a text that cannot be used is said beside
// the field without a dialog, Esc shows every job again with selection and
// flags kept, and Hold on found rows moves only them. The find's rules are
// tested on the form.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"
#include "test_support.h"

using namespace testing_support;

namespace {

using Names = std::vector<std::string>;

// JOB1 .. JOB5; JOB2 and JOB4 are invoices.
void WriteJobs(const QueueDrive& drive) {
  for (int i = 1; i <= 5; ++i) {
    JobSpec job;
    job.base = "JOB" + std::to_string(i);
    job.subject = (i % 2 == 0 ? "Invoice " : "Subject ") + std::to_string(i);
    job.qif = "QIF" + std::to_string(i) + ".QIF";
    WriteJob(drive, job);
    drive.Write(QueueFile(job.qif), "qif");
  }
}

// Ctrl+F on the active window's grid.
void OpenFind(frm_Sorvane& w) {
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  GridWidget(w)->setFocus();
  QTRY_VERIFY(GridWidget(w)->hasFocus());
  QTest::keyClick(GridWidget(w), Qt::Key_F, Qt::ControlModifier);
}

}  // namespace

class TstFind : public QObject {
  Q_OBJECT

 private slots:
  void ctrlFOpensAndTypingNarrows();
  void aBadTextIsSaidBesideTheField();
  void escShowsEveryJobKeepingSelectionAndFlags();
  void holdOnFoundRowsMovesOnlyThem();
};

void TstFind::ctrlFOpensAndTypingNarrows() {
  QueueDrive drive;
  WriteJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  OpenFind(w);
  QWidget* bar = Named<QWidget>(w, "fra_Find");
  QLineEdit* field = Named<QLineEdit>(w, "txt_Find");
  QTRY_VERIFY(bar->isVisible());
  QTRY_VERIFY(field->hasFocus());
  QVERIFY(w.form().FindBarOpen());

  QTest::keyClicks(field, "invoice");
  QCOMPARE(Column(w.Grid(), 1), (Names{"JOB2.QDF", "JOB4.QDF"}));
  QCOMPARE(Named<QLabel>(w, "lbl_FindNote")->text(), QString("2 of 5"));
  QTest::keyClick(field, Qt::Key_Return);  // Enter changes nothing
  QCOMPARE(Column(w.Grid(), 1), (Names{"JOB2.QDF", "JOB4.QDF"}));
  QVERIFY(bar->isVisible());
  // The bar lies above the grid, not over it.
  QVERIFY(bar->geometry().bottom() < GridWidget(w)->geometry().top() ||
          !bar->geometry().intersects(GridWidget(w)->geometry()));
}

void TstFind::aBadTextIsSaidBesideTheField() {
  QueueDrive drive;
  WriteJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  OpenFind(w);
  QLineEdit* field = Named<QLineEdit>(w, "txt_Find");
  QTRY_VERIFY(field->hasFocus());
  QTest::keyClicks(field, "invoice");
  field->setText("invoice subject:(");  // pasted
  QLabel* note = Named<QLabel>(w, "lbl_FindNote");
  QVERIFY2(note->text().startsWith("at 9: subject: invalid pattern"), qPrintable(note->text()));
  QVERIFY(!note->styleSheet().isEmpty());  // drawn apart from a count
  QVERIFY(h->messages.empty());
  // The grid as the last usable text left it.
  QCOMPARE(Column(w.Grid(), 1), (Names{"JOB2.QDF", "JOB4.QDF"}));
}

void TstFind::escShowsEveryJobKeepingSelectionAndFlags() {
  QueueDrive drive;
  WriteJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  OpenFind(w);
  QLineEdit* field = Named<QLineEdit>(w, "txt_Find");
  QTRY_VERIFY(field->hasFocus());
  QTest::keyClicks(field, "invoice");
  Select(w.Grid(), {2, 1, 2, 3});  // JOB4
  Named<QAction>(w, "MnuPOPBFlag")->trigger();
  Select(w.Grid(), {2, 1, 2, 3});
  field->setFocus();
  QTRY_VERIFY(field->hasFocus());

  QTest::keyClick(field, Qt::Key_Escape);
  QVERIFY(!w.form().FindBarOpen());
  QVERIFY(!Named<QWidget>(w, "fra_Find")->isVisible());
  QCOMPARE(Column(w.Grid(), 1),
           (Names{"JOB1.QDF", "JOB2.QDF", "JOB3.QDF", "JOB4.QDF", "JOB5.QDF"}));
  QCOMPARE(SelectionOf(w.Grid()), (Selection{4, 1, 4, 3}));
  QVERIFY(w.Grid().PictureAt(4, 3) != 0);
  QCOMPARE(w.Grid().PictureAt(2, 3), sorvane::grid::PictureHandle{0});
}

void TstFind::holdOnFoundRowsMovesOnlyThem() {
  QueueDrive drive;
  WriteJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  OpenFind(w);
  QLineEdit* field = Named<QLineEdit>(w, "txt_Find");
  QTRY_VERIFY(field->hasFocus());
  QTest::keyClicks(field, "invoice");
  Named<QAction>(w, "MnuPOPBSelectAll")->trigger();
  Named<QAction>(w, "MnuPOPBHold")->trigger();
  QCOMPARE(drive.List("Mercury\\Queue\\Wait"), (Names{"job2.qdf", "job4.qdf"}));
}

QTEST_MAIN(TstFind)
#include "tst_find.moc"
