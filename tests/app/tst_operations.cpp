// The queue commands reached through the real window: a mouse drag then Hold
// from the "Body" menu, Undo of it from the same menu, a click on a command
// button, and the flag the grid then paints. What each command does to the files and the grid is tested
// on the form.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// JOB1 .. JOB<n> in the normal queue, each with a control file and a QIF file
// QIF<i>.QIF; the scan lists them in this order.
void WriteJobs(const QueueDrive& drive, int n) {
  for (int i = 1; i <= n; ++i) {
    JobSpec job;
    job.base = "JOB" + std::to_string(i);
    job.subject = "Subject " + std::to_string(i);
    job.re = i;
    job.qif = "QIF" + std::to_string(i) + ".QIF";
    WriteJob(drive, job);
    drive.Write(QueueFile(job.qif), "qif " + std::to_string(i));
  }
}

sorvane::grid::FlexGridModel& Model(Harness& h) { return h.window->Grid(); }

// Presses at the centre of cell (fromRow, fromCol), drags to (toRow, toCol)
// and releases there.
void Drag(sorvane::app::FlexGridWidget* grid, int fromRow, int fromCol, int toRow, int toCol) {
  QWidget* viewport = grid->viewport();
  const QPoint from = grid->CellRect(fromRow, fromCol).center();
  const QPoint to = grid->CellRect(toRow, toCol).center();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(viewport, to);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
}

QImage CellImage(sorvane::app::FlexGridWidget* grid, int row, int col) {
  return grid->viewport()->grab(grid->CellRect(row, col)).toImage();
}

}  // namespace

class TstOperations : public QObject {
  Q_OBJECT

 private slots:
  void dragThenHoldMovesExactlyThoseDataFiles();
  void undoItemFollowsTheFormAndUndoesTheHold();
  void magic2ButtonStartsTheEditorsOnce();
  void flagButtonPaintsTheEnvelope();
};

void TstOperations::dragThenHoldMovesExactlyThoseDataFiles() {
  QueueDrive drive;
  WriteJobs(drive, 5);
  auto h = MakeLoadedWindow();

  Drag(GridWidget(*h->window), 2, 4, 4, 6);
  QCOMPARE(SelectionOf(Model(*h)), (Selection{2, 4, 4, 6}));

  Named<QAction>(*h->window, "MnuPOPBHold")->trigger();

  QCOMPARE(Column(Model(*h), 1), (std::vector<std::string>{"JOB1.QDF", "JOB5.QDF"}));
  QCOMPARE(drive.List("Mercury\\Queue\\Wait"),
           (std::vector<std::string>{"job2.qdf", "job3.qdf", "job4.qdf"}));
}

// "Undo", the item after Release in the Body popup, is greyed until a command can be
// undone; chosen then, it brings the held jobs back and greys again.
void TstOperations::undoItemFollowsTheFormAndUndoesTheHold() {
  QueueDrive drive;
  WriteJobs(drive, 3);
  auto h = MakeLoadedWindow();
  QMenu* body = Named<QMenu>(*h->window, "MnuPOPB");
  QAction* undo = Named<QAction>(*h->window, "MnuPOPBUndo");
  const QList<QAction*> items = body->actions();
  QVERIFY(items.indexOf(undo) > items.indexOf(Named<QAction>(*h->window, "MnuPOPBRelease")));
  QCOMPARE(undo->text(), QStringLiteral("Undo"));
  QVERIFY(!undo->isEnabled());

  Drag(GridWidget(*h->window), 1, 1, 2, 1);
  Named<QAction>(*h->window, "MnuPOPBHold")->trigger();
  QCOMPARE(Column(Model(*h), 1), (std::vector<std::string>{"JOB3.QDF"}));
  QVERIFY(undo->isEnabled());

  undo->trigger();
  QCOMPARE(Column(Model(*h), 1),
           (std::vector<std::string>{"JOB1.QDF", "JOB2.QDF", "JOB3.QDF"}));
  QCOMPARE(drive.List("Mercury\\Queue\\Wait"), std::vector<std::string>{});
  QVERIFY(!undo->isEnabled());
  QVERIFY(h->messages.empty());
}

// Three rows, two files each: six editors, not twelve.
void TstOperations::magic2ButtonStartsTheEditorsOnce() {
  QueueDrive drive;
  WriteJobs(drive, 4);
  auto h = MakeLoadedWindow();
  Select(Model(*h), {4, 6, 2, 1});

  QTest::mouseClick(Named<QPushButton>(*h->window, "cmd_MAGIC2"), Qt::LeftButton);

  const std::vector<std::string> expected = {
      "EditPad.exe P:\\Mercury\\Queue\\JOB2.QDF", "EditPad.exe P:\\Mercury\\Queue\\JOB2.qcf",
      "EditPad.exe P:\\Mercury\\Queue\\JOB3.QDF", "EditPad.exe P:\\Mercury\\Queue\\JOB3.qcf",
      "EditPad.exe P:\\Mercury\\Queue\\JOB4.QDF", "EditPad.exe P:\\Mercury\\Queue\\JOB4.qcf",
  };
  QCOMPARE(h->launcher.lines, expected);
}

// The window registers the flag's picture with its grid: a flagged cell is
// drawn differently, an unflagged one as before.
void TstOperations::flagButtonPaintsTheEnvelope() {
  QueueDrive drive;
  WriteJobs(drive, 5);
  auto h = MakeLoadedWindow();
  auto* grid = GridWidget(*h->window);
  Select(Model(*h), {2, 1, 3, 2});  // column 3 stays out of the highlight
  const QImage flaggedBefore = CellImage(grid, 2, 3);
  const QImage plainBefore = CellImage(grid, 4, 3);

  QTest::mouseClick(Named<QPushButton>(*h->window, "cmd_FLAG"), Qt::LeftButton);

  QCOMPARE(Model(*h).PictureAt(2, 3), sorvane::form::SorvaneForm::kIconPicture);
  QCOMPARE(SelectionOf(Model(*h)), (Selection{2, 1, 3, 2}));
  QVERIFY(CellImage(grid, 2, 3) != flaggedBefore);
  QCOMPARE(CellImage(grid, 4, 3), plainBefore);
}

QTEST_MAIN(TstOperations)
#include "tst_operations.moc"
