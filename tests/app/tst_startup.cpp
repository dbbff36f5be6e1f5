// Start-up, the folder options, cmd_GO and the scan as the window shows
// them: the window shown before the first scan, real clicks on the options
// and on GO rescanning once, the window ignoring input and refusing to close
// during a scan, and the text boxes showing what the form sets. The rules
// behind them are tested on the form.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <string>
#include <vector>

#include "app/flex_grid_widget.h"
#include "scan/number_format.h"
#include "test_support.h"

using namespace testing_support;

namespace {

void WriteJobs(const QueueDrive& drive, const std::string& folder,
               const std::vector<std::string>& bases) {
  for (const std::string& base : bases) {
    JobSpec job;
    job.base = base;
    job.folder = folder;
    job.subject = "Subject " + base;
    WriteJob(drive, job);
  }
}

QStringList Counters(const frm_Sorvane& w) {
  return {Named<QLineEdit>(w, "txt_Info1")->text(), Named<QLineEdit>(w, "txt_Info2")->text(),
          Named<QLineEdit>(w, "txt_Info3")->text()};
}

int CheckedOption3(const frm_Sorvane& w) {
  for (int i = 1; i <= 3; ++i)
    if (Named<QRadioButton>(w, "Option3", i)->isChecked()) return i;
  return 0;
}

// What the window looked like at one moment inside a scan.
struct Sample {
  bool scanning;
  bool clientEnabled;
  bool menuEnabled;
  bool waitCursor;
};

Sample Observe(const frm_Sorvane& w) {
  const QCursor* cursor = QApplication::overrideCursor();
  return {w.form().Scanning(), w.centralWidget()->isEnabled(), w.menuBar()->isEnabled(),
          cursor != nullptr && cursor->shape() == Qt::WaitCursor};
}

}  // namespace

class TestStartup : public QObject {
  Q_OBJECT

 private slots:
  void windowIsShownBeforeTheFirstScan();
  void clickOnOptionButtonRescansOnce_data();
  void clickOnOptionButtonRescansOnce();
  void clickOnGoRescansOnce();
  void windowIgnoresInputDuringScan();
  void windowStaysOpenUntilScanEnds();
  void optionClickDuringScanKeepsGridAndFolderTogether();
  void selectionCountersFollowGrid();
};

// The text boxes show their design texts until start-up, then what the form
// sets; the window is on screen when the folder is listed.
void TestStartup::windowIsShownBeforeTheFirstScan() {
  QueueDrive drive;
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B"});
  CountingFiles files;
  auto h = MakeWindow(&files);
  frm_Sorvane& w = *h->window;

  QVERIFY(!w.isVisible());
  QCOMPARE(Counters(w), (QStringList{"00 000", "00 000 000 000", "00 000"}));

  struct AtScan {
    bool visible;
    QStringList counters;
  };
  std::vector<AtScan> seen;
  files.onList = [&](const std::string&) { seen.push_back({w.isVisible(), Counters(w)}); };
  QVERIFY(w.Form_Load());

  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY(seen[0].visible);
  QCOMPARE(seen[0].counters, (QStringList{"0", "0", "0"}));
  QVERIFY(Named<QRadioButton>(w, "Option1", 1)->isChecked());
  QVERIFY(Named<QRadioButton>(w, "Option2", 1)->isChecked());
  QCOMPARE(CheckedOption3(w), 1);
  // Each box shows its own counter: jobs, bytes, empty data files.
  const std::int64_t bytes = static_cast<std::int64_t>(
      drive.Read("Mercury\\Queue\\A.QDF").size() + drive.Read("Mercury\\Queue\\B.QDF").size());
  QCOMPARE(Counters(w),
           (QStringList{" 2", QString::fromStdString(sorvane::scan::FormatNumber(bytes, "# ### ##0")),
                        "0"}));
}

void TestStartup::clickOnOptionButtonRescansOnce_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("folder");
  QTest::newRow("wait") << 2 << QueueDrive::kWait;
  QTest::newRow("errors") << 3 << QueueDrive::kErrors;
}

// A real click runs the handler once: checking the button from inside the
// handler must not run it again.
void TestStartup::clickOnOptionButtonRescansOnce() {
  QFETCH(int, index);
  QFETCH(QString, folder);
  QueueDrive drive;
  WriteJobs(drive, QueueDrive::Wait(), {"W1"});
  WriteJobs(drive, QueueDrive::Errors(), {"E1"});
  CountingFiles files;
  auto h = MakeLoadedWindow(&files);
  frm_Sorvane& w = *h->window;
  QCOMPARE(files.listings, 1);

  QTest::mouseClick(Named<QRadioButton>(w, "Option3", index), Qt::LeftButton, {}, QPoint(6, 6));
  QCOMPARE(files.listings, 2);
  QCOMPARE(QString::fromStdString(w.form().QueueFolder), folder);
  QCOMPARE(CheckedOption3(w), index);

  // Option2 brings the grid back to the queue, in one scan.
  QTest::mouseClick(Named<QRadioButton>(w, "Option2", 1), Qt::LeftButton, {}, QPoint(6, 6));
  QCOMPARE(files.listings, 3);
  QCOMPARE(w.form().QueueFolder, std::string(QueueDrive::kQueue));
  QCOMPARE(CheckedOption3(w), 1);
}

// A real click on GO runs cmd_GO once: one listing, and the boxes show the
// new count.
void TestStartup::clickOnGoRescansOnce() {
  QueueDrive drive;
  WriteJobs(drive, QueueDrive::Queue(), {"A"});
  CountingFiles files;
  auto h = MakeLoadedWindow(&files);
  frm_Sorvane& w = *h->window;
  QCOMPARE(Named<QLineEdit>(w, "txt_Info1")->text(), QString(" 1"));

  WriteJobs(drive, QueueDrive::Queue(), {"B"});
  QTest::mouseClick(Named<QPushButton>(w, "cmd_GO"), Qt::LeftButton);
  QCOMPARE(files.listings, 2);
  QCOMPARE(files.listedFolders.back(), std::string(QueueDrive::kQueue));
  QCOMPARE(Named<QLineEdit>(w, "txt_Info1")->text(), QString(" 2"));
}

// While files are read the window is disabled with the hourglass; real
// clicks and keys reach nothing; afterwards all is back.
void TestStartup::windowIgnoresInputDuringScan() {
  QueueDrive drive;
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B", "C"});
  CountingFiles files;
  auto h = MakeLoadedWindow(&files);
  frm_Sorvane& w = *h->window;
  const int listings = files.listings;

  std::vector<Sample> samples;
  int selectAlls = 0;
  connect(Named<QAction>(w, "MnuPOPBSelectAll"), &QAction::triggered, this,
          [&] { ++selectAlls; });
  bool poked = false;
  files.onOpen = [&](const std::string&) {
    samples.push_back(Observe(w));
    if (poked) return;
    poked = true;
    QTest::mouseClick(Named<QPushButton>(w, "cmd_GO"), Qt::LeftButton);
    QTest::mouseClick(Named<QRadioButton>(w, "Option3", 3), Qt::LeftButton, {}, QPoint(6, 6));
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(GridWidget(w), Qt::Key_A, Qt::ControlModifier);
  };
  w.form().cmd_GO_Click();

  QVERIFY(!samples.empty());
  for (const Sample& s : samples) {
    QVERIFY(s.scanning);
    QVERIFY(!s.clientEnabled);
    QVERIFY(!s.menuEnabled);
    QVERIFY(s.waitCursor);
  }
  QCOMPARE(files.listings, listings + 1);
  QCOMPARE(CheckedOption3(w), 1);
  QCOMPARE(w.form().QueueFolder, std::string(QueueDrive::kQueue));
  QCOMPARE(selectAlls, 0);

  const Sample after = Observe(w);
  QVERIFY(!after.scanning);
  QVERIFY(after.clientEnabled);
  QVERIFY(after.menuEnabled);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(w.Grid().Rows(), 4);
}

// Closing the window in the middle of the first scan, before the event loop
// runs, would leave a process without a window that still holds the
// single-instance socket: the disabled window cannot be closed.
void TestStartup::windowStaysOpenUntilScanEnds() {
  QueueDrive drive;
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B"});
  CountingFiles files;
  auto h = MakeWindow(&files);
  frm_Sorvane& w = *h->window;
  std::vector<bool> closed;
  files.onOpen = [&](const std::string&) { closed.push_back(w.close()); };
  QVERIFY(w.Form_Load());

  QVERIFY(!closed.empty());
  for (bool c : closed) QVERIFY(!c);
  QVERIFY(w.isVisible());
  files.onOpen = nullptr;
  QVERIFY(w.close());
  QVERIFY(!w.isVisible());
}

// A click on an option that is still queued when a scan starts is dropped
// with its request: the buttons, QueueFolder and the grid keep showing the
// folder that is being listed, so the commands act on the files shown.
void TestStartup::optionClickDuringScanKeepsGridAndFolderTogether() {
  QueueDrive drive;
  WriteJobs(drive, QueueDrive::Queue(), {"Q1"});
  WriteJobs(drive, QueueDrive::Wait(), {"W1"});
  CountingFiles files;
  auto h = MakeLoadedWindow(&files);
  frm_Sorvane& w = *h->window;
  const int listings = files.listings;

  bool clickedInsideScan = false;
  QTimer::singleShot(0, &w, [&] {
    QVERIFY(w.centralWidget()->isEnabled());  // the window still takes input here
    clickedInsideScan = w.form().Scanning();
    QTest::mouseClick(Named<QRadioButton>(w, "Option3", 2), Qt::LeftButton, {}, QPoint(6, 6));
  });
  std::string optionFolderDuringScan;
  files.onOpen = [&](const std::string&) { optionFolderDuringScan = w.form().QueueFolder; };
  w.form().cmd_GO_Click();

  QVERIFY(clickedInsideScan);
  QCOMPARE(files.listings, listings + 1);
  QCOMPARE(optionFolderDuringScan, std::string(QueueDrive::kQueue));
  QCOMPARE(w.form().QueueFolder, std::string(QueueDrive::kQueue));
  QCOMPARE(w.form().SpecialSubfolder, std::string());
  QCOMPARE(CheckedOption3(w), 1);
  QCOMPARE(Column(w.Grid(), 1), (std::vector<std::string>{"Q1.QDF"}));

  // The same click after the scan works.
  QTest::mouseClick(Named<QRadioButton>(w, "Option3", 2), Qt::LeftButton, {}, QPoint(6, 6));
  QCOMPARE(w.form().QueueFolder, std::string(QueueDrive::kWait));
  QCOMPARE(Column(w.Grid(), 1), (std::vector<std::string>{"W1.QDF"}));
}

// A selection change in the grid reaches the form, and the two boxes show
// its counts.
void TestStartup::selectionCountersFollowGrid() {
  QueueDrive drive;
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B", "C", "D"});
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  Select(w.Grid(), {4, 9, 1, 1});
  QCOMPARE(Named<QLineEdit>(w, "txt_NbSelV")->text(), QString("4"));
  QCOMPARE(Named<QLineEdit>(w, "txt_NbSelH")->text(), QString("9"));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
