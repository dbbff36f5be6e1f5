// The shape pane in the real window: the popup item shows it with the
// queue's domains painted, and a click on a domain finds its jobs. The
// shape's rules are tested on the form.
#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

#include "app/shape_widget.h"
#include "form/queue_shape.h"
#include "test_support.h"

using namespace testing_support;
using sorvane::app::ShapeWidget;
using sorvane::form::ShapeColumn;

namespace {

// Two jobs to a.example, one to b.example.
void WriteDomainJobs(const QueueDrive& drive) {
  // A1 and A2 share a.example and B1 alone has b.example, so a.example's cells are expected darker
  // and finds should return two rows for a.example and one for b.example.
  const std::vector<std::pair<std::string, std::string>> jobs = {
      {"A1", "x@a.example"}, {"A2", "y@a.example"}, {"B1", "z@b.example"}};
  for (const auto& [base, to] : jobs) {
    JobSpec job = Job(base);
    job.to = to;
    WriteJob(drive, job);
  }
}

// Keeps the shape's row order, so comparisons check TOTAL first and then each group in the order
// the shape lists them.
std::vector<std::string> Labels(const sorvane::form::QueueShape& shape) {
  std::vector<std::string> labels;
  for (const auto& row : shape.rows) labels.push_back(row.label);
  return labels;
}

// Bucket columns follow kFirstBucket as consecutive enum values: Bucket(0) is the column the tests
// read as 5m and Bucket(1) the one read as 10m.
ShapeColumn Bucket(int b) {
  return static_cast<ShapeColumn>(static_cast<int>(ShapeColumn::kFirstBucket) + b);
}

// A point inside `cell` clear of its text: one pixel in from its top left.
QPoint Corner(const sorvane::form::ShapeRect& cell) { return {cell.left + 2, cell.top + 2}; }

// Integer halves land the click inside the cell. For example, left 10 and width 41 give x = 30.
QPoint Centre(const sorvane::form::ShapeRect& cell) {
  return {cell.left + cell.width / 2, cell.top + cell.height / 2};
}

}  // namespace

// Each test builds its own queue drive and loaded window, so no state carries from one test to the
// next.
class TestShape : public QObject {
  Q_OBJECT

 private slots:
  void itemShowsThePaintedShape();
  void clickOnADomainFindsItsJobs();
  void theSwitchRegroupsByMouseAndKeys();
  void enterOnTheCurrentRowFindsItsJobs();
};

// The popup action toggles the pane. The first trigger shows it and gives the form a shown shape,
// and the second hides it and clears ShapeShown back to null.
void TestShape::itemShowsThePaintedShape() {
  QueueDrive drive;
  WriteDomainJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  auto* pane = Named<ShapeWidget>(w, "pic_Shape");
  QVERIFY(!pane->isVisible());

  Named<QAction>(w, "MnuPOPBShape")->trigger();
  QVERIFY(pane->isVisible());
  QVERIFY(pane->width() > 0 && pane->height() > 0);
  const auto* shown = w.form().ShapeShown();
  QVERIFY(shown != nullptr);
  QCOMPARE(Labels(pane->Shape()),
           (std::vector<std::string>{"TOTAL", "a.example", "b.example"}));
  // The widget's rows must match the form's shape, so the pane draws what the form holds.
  QCOMPARE(Labels(pane->Shape()), Labels(*shown));

  // Painted: the 5m cells of both domains are filled (a.example's darkest),
  // the empty 10m cell is not.
  const QImage image = pane->Canvas()->grab().toImage();
  const auto layout = pane->Layout();
  QCOMPARE(image.width(), layout.Width());
  const QColor a5 = image.pixelColor(Corner(layout.Cell(1, Bucket(0))));
  const QColor b5 = image.pixelColor(Corner(layout.Cell(2, Bucket(0))));
  const QColor a10 = image.pixelColor(Corner(layout.Cell(1, Bucket(1))));
  QCOMPARE(a10, QColor(Qt::white));
  // The cell with more jobs is darker, and a lightness below 255 shows the cell is filled rather
  // than left white.
  QVERIFY2(a5.lightness() < b5.lightness() && b5.lightness() < 255,
           qPrintable(a5.name() + " " + b5.name()));

  Named<QAction>(w, "MnuPOPBShape")->trigger();
  QVERIFY(!pane->isVisible());
  QVERIFY(w.form().ShapeShown() == nullptr);
}

void TestShape::clickOnADomainFindsItsJobs() {
  QueueDrive drive;
  WriteDomainJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  Named<QAction>(w, "MnuPOPBShape")->trigger();
  auto* pane = Named<ShapeWidget>(w, "pic_Shape");
  QCOMPARE(pane->Shape().rows.at(2).label, std::string("b.example"));

  // Row 2 was just checked to be b.example. A click on its domain cell writes the query into
  // txt_Find and filters the grid.
  QTest::mouseClick(pane->Canvas(), Qt::LeftButton, {},
                    Centre(pane->Layout().Cell(2, ShapeColumn::kDomain)));
  auto* find = Named<QLineEdit>(w, "txt_Find");
  QCOMPARE(find->text(), QStringLiteral("domain:b.example"));
  const auto& grid = w.Grid();
  // Data rows are all rows minus the fixed header rows. Only B1 is left.
  QCOMPARE(grid.Rows() - grid.FixedRows(), 1);
  QCOMPARE(grid.TextMatrix(1, 1), std::string("B1.QDF"));
}

// The switch's three buttons have names a screen reader says; a click on
// one, and the arrow keys among them, group the pane anew, and a click on
// a subject finds exactly its jobs.
void TestShape::theSwitchRegroupsByMouseAndKeys() {
  QueueDrive drive;
  // A2's subject differs from A1's only by an extra space. The expected labels and the two-row
  // find show the two grouped as one.
  const std::vector<std::pair<std::string, std::string>> jobs = {
      {"A1", "Re: \"hi\""}, {"A2", "Re:  \"hi\""}, {"B1", "-other"}};
  for (const auto& [base, subject] : jobs) {
    JobSpec job = Job(base);
    job.subject = subject;
    WriteJob(drive, job);
  }
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  Named<QAction>(w, "MnuPOPBShape")->trigger();
  auto* pane = Named<ShapeWidget>(w, "pic_Shape");
  auto* byRecipient = Named<QRadioButton>(w, "opt_ShapeBy_0");
  auto* bySender = Named<QRadioButton>(w, "opt_ShapeBy_1");
  auto* bySubject = Named<QRadioButton>(w, "opt_ShapeBy_2");
  QVERIFY(byRecipient->isChecked());
  for (auto* button : {byRecipient, bySender, bySubject})
    QVERIFY(button->accessibleName().startsWith(QStringLiteral("Group the shape by ")));

  QTest::mouseClick(bySubject, Qt::LeftButton);
  QCOMPARE(pane->Shape().by, sorvane::batch::GroupBy::kSubject);
  QCOMPARE(Labels(pane->Shape()), (std::vector<std::string>{"TOTAL", "Re: \"hi\"", "-other"}));
  QVERIFY(w.form().ShapeShown()->by == sorvane::batch::GroupBy::kSubject);

  QTest::mouseClick(pane->Canvas(), Qt::LeftButton, {},
                    Centre(pane->Layout().Cell(1, ShapeColumn::kDomain)));
  // The subject goes into quotes and each inner quote is doubled, so Re: "hi" becomes "Re:
  // ""hi""".
  QCOMPARE(Named<QLineEdit>(w, "txt_Find")->text(),
           QStringLiteral("subject-is:\"Re: \"\"hi\"\"\""));
  const auto& grid = w.Grid();
  QCOMPARE(grid.Rows() - grid.FixedRows(), 2);

  bySubject->setFocus();
  // The Left arrow moves the check from the third button to the second. The expected single label
  // after TOTAL shows all three jobs share the sender domain example.com.
  QTest::keyClick(bySubject, Qt::Key_Left);
  QVERIFY(bySender->isChecked());
  QCOMPARE(pane->Shape().by, sorvane::batch::GroupBy::kSenderDomain);
  QCOMPARE(Labels(pane->Shape()), (std::vector<std::string>{"TOTAL", "example.com"}));
}

void TestShape::enterOnTheCurrentRowFindsItsJobs() {
  QueueDrive drive;
  WriteDomainJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  Named<QAction>(w, "MnuPOPBShape")->trigger();
  auto* pane = Named<ShapeWidget>(w, "pic_Shape");
  // The canvas must take keyboard focus and carry a name for screen readers, since it is reached
  // without the mouse.
  QCOMPARE(pane->Canvas()->focusPolicy(), Qt::StrongFocus);
  QVERIFY(!pane->Canvas()->accessibleName().isEmpty());
  pane->Canvas()->setFocus();
  // End goes to the last row (2, b.example) and Up moves back to a.example. Return then runs the
  // same find as a click on that row.
  QTest::keyClick(pane->Canvas(), Qt::Key_End);
  QCOMPARE(pane->CurrentRow(), 2);
  QTest::keyClick(pane->Canvas(), Qt::Key_Up);
  QCOMPARE(pane->CurrentRow(), 1);
  QCOMPARE(pane->Canvas()->accessibleDescription(), QStringLiteral("a.example: 2 jobs"));
  QTest::keyClick(pane->Canvas(), Qt::Key_Return);
  QCOMPARE(Named<QLineEdit>(w, "txt_Find")->text(), QStringLiteral("domain:a.example"));
  const auto& grid = w.Grid();
  QCOMPARE(grid.Rows() - grid.FixedRows(), 2);
}

QTEST_MAIN(TestShape)
#include "tst_shape.moc"
