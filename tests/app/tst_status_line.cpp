// The status line, the question before a large Delete and the Undo item's
// caption in the real Qt window: what a user (and a screen reader) gets
// after a command. The words are the form's, tested there.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"
#include "platform/settings.h"
#include "site_settings.h"
#include "test_support.h"

using namespace testing_support;

namespace {

void WriteJobs(const QueueDrive& drive, int n) {
  for (int i = 1; i <= n; ++i) {
    JobSpec job;
    job.base = "JOB" + std::to_string(i);
    job.subject = "Subject " + std::to_string(i);
    WriteJob(drive, job);
  }
}

}  // namespace

class TstStatusLine : public QObject {
  Q_OBJECT

 private slots:
  void failedHoldIsNamedOnTheLineBelowTheGrid();
  void largeDeleteAsksAndNoTouchesNothing();
  void undoItemNamesItsTargetAndKeepsItsShortcut();
};

// The Wait folder is gone: every job fails, and the line names the first
// with its reason, counts the other, in a label a screen reader finds by
// its name, under the grid.
void TstStatusLine::failedHoldIsNamedOnTheLineBelowTheGrid() {
  QueueDrive drive;
  WriteJobs(drive, 3);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  auto* line = Named<QLabel>(w, "lbl_Status");
  QCOMPARE(line->accessibleName(), QStringLiteral("Status"));
  QCOMPARE(line->text(), QString());
  std::filesystem::rename(drive.Native(QueueDrive::Wait()), drive.Native("Elsewhere"));
  Select(w.Grid(), {1, 1, 2, 9});

  Named<QAction>(w, "MnuPOPBHold")->trigger();

  const QString start =
      QStringLiteral("Held 0 of 2 jobs; 2 failed: P:\\Mercury\\Queue\\JOB1.QDF: ");
  QVERIFY2(line->text().startsWith(start), qPrintable(line->text()));
  QVERIFY2(line->text().contains(QStringLiteral("(and 1 other)")), qPrintable(line->text()));
  QVERIFY(line->isVisibleTo(&w));
  // The grid ends above the status bar.
  auto* grid = GridWidget(w);
  const int gridBottom = grid->mapTo(&w, QPoint(0, grid->height())).y();
  QVERIFY2(gridBottom <= w.statusBar()->geometry().top(),
           qPrintable(QString::number(gridBottom) + " > " +
                      QString::number(w.statusBar()->geometry().top())));
}

void TstStatusLine::largeDeleteAsksAndNoTouchesNothing() {
  QueueDrive drive;
  WriteJobs(drive, 3);
  support::ScopedSettings settings(
      sorvane::platform::SettingsFromText("[Delete]\nConfirmAbove = 2\n"));
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  const std::vector<std::string> queue = drive.List(QueueDrive::Queue());
  Select(w.Grid(), {1, 1, 3, 9});
  h->answer = false;

  Named<QAction>(w, "MnuPOPBDelete")->trigger();

  QCOMPARE(h->questions, (std::vector<QString>{QStringLiteral("Delete 3 jobs for good?")}));
  QCOMPARE(drive.List(QueueDrive::Queue()), queue);
  QCOMPARE(Column(w.Grid(), 1), (std::vector<std::string>{"JOB1.QDF", "JOB2.QDF", "JOB3.QDF"}));

  h->answer = true;
  Named<QAction>(w, "MnuPOPBDelete")->trigger();
  QCOMPARE(h->questions.size(), std::size_t{2});
  QCOMPARE(drive.List(QueueDrive::Queue()), std::vector<std::string>{});
  QCOMPARE(Named<QLabel>(w, "lbl_Status")->text(), QStringLiteral("Deleted 3 jobs for good"));
}

// The item's text changes in the popup and the menu bar alike (one action
// of one menu), and its key stays with it.
void TstStatusLine::undoItemNamesItsTargetAndKeepsItsShortcut() {
  QueueDrive drive;
  WriteJobs(drive, 3);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  QAction* undo = Named<QAction>(w, "MnuPOPBUndo");
  const QKeySequence keys = undo->shortcut();
  QCOMPARE(undo->text(), QStringLiteral("Undo"));
  Select(w.Grid(), {1, 1, 2, 9});

  Named<QAction>(w, "MnuPOPBHold")->trigger();

  QVERIFY2(undo->text().startsWith(QStringLiteral("Undo Hold of 2 jobs (")),
           qPrintable(undo->text()));
  QCOMPARE(undo->shortcut(), keys);
  QVERIFY(Named<QMenu>(w, "MnuPOPB")->actions().contains(undo));

  undo->trigger();
  QCOMPARE(undo->text(), QStringLiteral("Undo"));
  QCOMPARE(Named<QLabel>(w, "lbl_Status")->text(), QStringLiteral("Moved back 2 jobs"));
}

QTEST_MAIN(TstStatusLine)
#include "tst_status_line.moc"
