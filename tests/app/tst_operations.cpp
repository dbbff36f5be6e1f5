// The queue operations in the real window on the offscreen platform: a mouse
// drag then Hold from the "Body" menu, each command button against its menu
// item, Magic2 through the window's launcher, Flag and UnFlag.
#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"
#include "ops/queue_ops.h"
#include "test_support.h"

using namespace testing_support;

namespace {

const char* const kFolders[] = {"Mercury\\Queue", "Mercury\\Queue\\Wait",
                                "Mercury\\Queue\\Errors"};

// JOB1 .. JOB<n> in the normal queue, each with a control file and a QIF file
// QIF<i>.QIF; the scan lists them in this order.
void WriteJobs(const TempDrive& drive, int n) {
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

// Everything a command can change: files and their bytes, grid cells and
// pictures, the selection, the editor command lines.
QStringList Snapshot(const TempDrive& drive, Harness& h) {
  QStringList out;
  for (const char* folder : kFolders) {
    for (const std::string& name : drive.List(folder)) {
      const std::string rel = std::string(folder) + "\\" + name;
      out << QString::fromStdString("file " + rel + " = " + drive.Read(rel));
    }
  }
  const auto& m = Model(h);
  for (int r = 0; r < m.Rows(); ++r) {
    QStringList row;
    for (int c = 0; c < m.Cols(); ++c) {
      row << QString::fromStdString(m.TextMatrix(r, c));
      if (m.PictureAt(r, c) != 0) row << QString("[pic %1]").arg(m.PictureAt(r, c));
    }
    out << "row " + row.join("|");
  }
  out << QString("selection %1,%2,%3,%4").arg(m.Row()).arg(m.Col()).arg(m.RowSel()).arg(m.ColSel());
  for (const std::string& line : h.launcher.lines) out << QString::fromStdString("start " + line);
  return out;
}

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

}  // namespace

class TstOperations : public QObject {
  Q_OBJECT

 private slots:
  void dragThenHoldMovesExactlyThoseDataFiles();
  void buttonEqualsMenuItem_data();
  void buttonEqualsMenuItem();
  void magic2OverThreeRowsStartsSixEditorsInOrder();
  void flagThenUnFlagRestoresTheSelection();
};

void TstOperations::dragThenHoldMovesExactlyThoseDataFiles() {
  TempDrive drive;
  WriteJobs(drive, 5);
  auto h = MakeLoadedWindow();
  QCOMPARE(Column(Model(*h), 1),
           (std::vector<std::string>{"JOB1.QDF", "JOB2.QDF", "JOB3.QDF", "JOB4.QDF",
                                     "JOB5.QDF"}));

  const std::string job3 = drive.Read("Mercury\\Queue\\JOB3.QDF");

  Drag(h->window->MSFlexGrid1, 2, 4, 4, 6);
  QCOMPARE(SelectionOf(Model(*h)), (Selection{2, 4, 4, 6}));

  h->window->MnuPOPBHold->trigger();

  QCOMPARE(Column(Model(*h), 1), (std::vector<std::string>{"JOB1.QDF", "JOB5.QDF"}));
  QCOMPARE(SelectionOf(Model(*h)), (Selection{0, 0, 0, 0}));
  const std::vector<std::string> wait = drive.List("Mercury\\Queue\\Wait");
  QCOMPARE(wait, (std::vector<std::string>{"job2.qdf", "job3.qdf", "job4.qdf"}));
  QCOMPARE(drive.Read("Mercury\\Queue\\Wait\\job3.qdf"), job3);
  const std::vector<std::string> queue = drive.List("Mercury\\Queue");
  for (const char* kept : {"JOB1.QDF", "JOB5.QDF", "JOB2.QCF", "JOB3.QCF", "JOB4.QCF",
                           "QIF2.QIF", "QIF3.QIF", "QIF4.QIF"}) {
    QVERIFY2(std::find(queue.begin(), queue.end(), kept) != queue.end(), kept);
  }
  for (const char* moved : {"JOB2.QDF", "JOB3.QDF", "JOB4.QDF"}) {
    QVERIFY2(std::find(queue.begin(), queue.end(), moved) == queue.end(), moved);
  }
  QVERIFY(h->launcher.lines.empty());
}

using Action = std::function<void(frm_Sorvane&)>;
Q_DECLARE_METATYPE(Action)

void TstOperations::buttonEqualsMenuItem_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<Action>("menu");
  QTest::newRow("MAGIC1") << "cmd_MAGIC1" << Action([](frm_Sorvane& w) { w.MnuPOPBMagic1->trigger(); });
  QTest::newRow("MAGIC2") << "cmd_MAGIC2" << Action([](frm_Sorvane& w) { w.MnuPOPBMagic2->trigger(); });
  QTest::newRow("DELETE") << "cmd_DELETE" << Action([](frm_Sorvane& w) { w.MnuPOPBDelete->trigger(); });
  QTest::newRow("FLAG") << "cmd_FLAG" << Action([](frm_Sorvane& w) { w.MnuPOPBFlag->trigger(); });
  QTest::newRow("UNFLAG") << "cmd_UNFLAG" << Action([](frm_Sorvane& w) { w.MnuPOPBUnFlag->trigger(); });
  QTest::newRow("ERRORE") << "cmd_ERRORE" << Action([](frm_Sorvane& w) { w.MnuPOPBErrore->trigger(); });
  QTest::newRow("HOLD") << "cmd_HOLD" << Action([](frm_Sorvane& w) { w.MnuPOPBHold->trigger(); });
  QTest::newRow("RELEASE") << "cmd_RELEASE" << Action([](frm_Sorvane& w) { w.MnuPOPBRelease->trigger(); });
}

// The same jobs and selection in two fresh windows: one gets the button click,
// the other the menu item. Files, grid and editor starts must come out equal,
// and the command must have changed something.
void TstOperations::buttonEqualsMenuItem() {
  QFETCH(QString, button);
  QFETCH(Action, menu);

  QStringList before[2], after[2];
  for (int run = 0; run < 2; ++run) {
    TempDrive drive;
    WriteJobs(drive, 4);
    auto h = MakeLoadedWindow();
    auto& m = Model(*h);
    // Rows 1 and 4 carry flags so that UnFlag has something to take off.
    sorvane::ops::FlagRow(m, 1, sorvane::form::SorvaneForm::kIconPicture);
    sorvane::ops::FlagRow(m, 4, sorvane::form::SorvaneForm::kIconPicture);
    sorvane::ops::FlagRow(m, 2, sorvane::form::SorvaneForm::kIconPicture);
    Select(m, {3, 5, 2, 2});
    before[run] = Snapshot(drive, *h);

    if (run == 0) {
      const std::map<QString, QPushButton*> buttons = {
          {"cmd_MAGIC1", h->window->cmd_MAGIC1}, {"cmd_MAGIC2", h->window->cmd_MAGIC2},
          {"cmd_DELETE", h->window->cmd_DELETE}, {"cmd_FLAG", h->window->cmd_FLAG},
          {"cmd_UNFLAG", h->window->cmd_UNFLAG}, {"cmd_ERRORE", h->window->cmd_ERRORE},
          {"cmd_HOLD", h->window->cmd_HOLD},     {"cmd_RELEASE", h->window->cmd_RELEASE}};
      QPushButton* b = buttons.at(button);
      QVERIFY(b != nullptr);
      QVERIFY(b->isVisible() && b->isEnabled());
      QTest::mouseClick(b, Qt::LeftButton);
    } else {
      menu(*h->window);
    }
    after[run] = Snapshot(drive, *h);
  }

  QCOMPARE(before[0], before[1]);
  QVERIFY2(after[1] != before[1], "the menu item changed nothing");
  QCOMPARE(after[0], after[1]);
}

void TstOperations::magic2OverThreeRowsStartsSixEditorsInOrder() {
  TempDrive drive;
  WriteJobs(drive, 4);
  auto h = MakeLoadedWindow();
  auto& m = Model(*h);
  Select(m, {4, 6, 2, 1});  // rows 2-4, dragged upwards

  h->window->MnuPOPBMagic2->trigger();

  const std::vector<std::string> expected = {
      "EditPad.exe P:\\Mercury\\Queue\\JOB2.QDF", "EditPad.exe P:\\Mercury\\Queue\\JOB2.qcf",
      "EditPad.exe P:\\Mercury\\Queue\\JOB3.QDF", "EditPad.exe P:\\Mercury\\Queue\\JOB3.qcf",
      "EditPad.exe P:\\Mercury\\Queue\\JOB4.QDF", "EditPad.exe P:\\Mercury\\Queue\\JOB4.qcf",
  };
  QCOMPARE(h->launcher.lines, expected);
  QCOMPARE(SelectionOf(m), (Selection{2, 1, 4, 6}));
  QCOMPARE(m.Rows(), 5);  // viewing removes no row
}

void TstOperations::flagThenUnFlagRestoresTheSelection() {
  TempDrive drive;
  WriteJobs(drive, 5);
  auto h = MakeLoadedWindow();
  auto& m = Model(*h);
  const auto icon = sorvane::form::SorvaneForm::kIconPicture;

  // Dragged from bottom right to top left.
  Drag(h->window->MSFlexGrid1, 4, 7, 2, 5);
  QCOMPARE(SelectionOf(m), (Selection{4, 7, 2, 5}));

  h->window->MnuPOPBFlag->trigger();

  for (int r = 1; r < m.Rows(); ++r) {
    const bool inside = r >= 2 && r <= 4;
    QCOMPARE(m.PictureAt(r, 3), inside ? icon : sorvane::grid::PictureHandle{0});
    QCOMPARE(m.PictureAlignmentAt(r, 3), inside ? sorvane::grid::kPictureRightCenter : 0);
    for (int c = 0; c < m.Cols(); ++c) {
      if (c != 3) QCOMPARE(m.PictureAt(r, c), sorvane::grid::PictureHandle{0});
    }
  }
  QCOMPARE(SelectionOf(m), (Selection{2, 5, 4, 7}));
  QCOMPARE(Column(m, 3), (std::vector<std::string>{"1", "2", "3", "4", "5"}));

  Select(m, {3, 1, 5, 2});
  h->window->MnuPOPBUnFlag->trigger();

  QCOMPARE(m.PictureAt(2, 3), icon);
  QCOMPARE(m.PictureAt(3, 3), sorvane::grid::PictureHandle{0});
  QCOMPARE(m.PictureAt(4, 3), sorvane::grid::PictureHandle{0});
  QCOMPARE(SelectionOf(m), (Selection{3, 1, 5, 2}));
}

QTEST_MAIN(TstOperations)
#include "tst_operations.moc"
