// Start-up, the folder options, cmd_GO and the scan as the window runs it:
// the order of Form_Load, which clicks rescan and over which folder, the
// window ignoring input during a scan, scans never nesting, and the grid and
// counters a scan leaves.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <map>
#include <string>
#include <vector>

#include "app/flex_grid_widget.h"
#include "grid/number_format.h"
#include "grid/queue_grid.h"
#include "platform/paths.h"
#include "test_support.h"

using namespace testing_support;

namespace {

constexpr char kQueue[] = "P:\\Mercury\\Queue";
constexpr char kWait[] = "P:\\Mercury\\Queue\\Wait";
constexpr char kErrors[] = "P:\\Mercury\\Queue\\Errors";

void WriteJobs(const TempDrive& drive, const std::string& folder,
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
  return {w.txt_Info1->text(), w.txt_Info2->text(), w.txt_Info3->text()};
}

int CheckedOption3(const frm_Sorvane& w) {
  for (int i = 1; i <= 3; ++i)
    if (w.Option3[i]->isChecked()) return i;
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
  void firstScanRunsAfterShowAndBeforeFormLoaded();
  void optionsBeforeFormLoadedNeverScan();
  void optionHandlers_data();
  void optionHandlers();
  void clickOnOptionButtonRescansOnce_data();
  void clickOnOptionButtonRescansOnce();
  void goRescansSameFolder();
  void windowIgnoresInputDuringScan();
  void requestDuringScanIsDropped();
  void windowStaysOpenUntilScanEnds();
  void optionClickDuringScanKeepsGridAndFolderTogether();
  void scanFillsGridAndCounters();
  void countersFollowTheScanLive();
  void emptyAndMissingFoldersGiveOneEmptyRow_data();
  void emptyAndMissingFoldersGiveOneEmptyRow();
  void byteCountersUseTheirPatterns();
  void selectionCountersFollowGrid();
  void setupGridResetsGridAndCounters();
};

void TestStartup::firstScanRunsAfterShowAndBeforeFormLoaded() {
  TempDrive drive;
  WriteJobs(drive, "Mercury\\Queue", {"A", "B"});
  CountingFiles files;
  auto h = MakeWindow(&files);
  frm_Sorvane& w = *h->window;

  // Design time: nothing composed, nothing shown, design texts.
  QVERIFY(!w.isVisible());
  QVERIFY(!w.form().FormLoaded);
  QCOMPARE(w.form().QueueFolder, std::string());
  QCOMPARE(Counters(w), (QStringList{"00 000", "00 000 000 000", "00 000"}));

  struct AtScan {
    bool visible, formLoaded;
    std::string folder;
    QStringList counters;
  };
  std::vector<AtScan> seen;
  files.onList = [&](const std::string& folder) {
    seen.push_back({w.isVisible(), w.form().FormLoaded, folder, Counters(w)});
  };
  QVERIFY(w.Form_Load());

  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY(seen[0].visible);
  QVERIFY(!seen[0].formLoaded);
  QCOMPARE(seen[0].folder, std::string(kQueue));
  QCOMPARE(seen[0].counters, (QStringList{"0", "0", "0"}));
  QVERIFY(w.form().FormLoaded);
  QCOMPARE(w.form().QueueFolder, std::string(kQueue));
  QVERIFY(w.Option1[1]->isChecked());
  QVERIFY(w.Option2[1]->isChecked());
  QCOMPARE(CheckedOption3(w), 1);
  QCOMPARE(Column(w.Grid(), 1), (std::vector<std::string>{"A.QDF", "B.QDF"}));
  QCOMPARE(w.txt_Info1->text(), QString(" 2"));
  QCOMPARE(w.txt_Info3->text(), QString("0"));
}

void TestStartup::optionsBeforeFormLoadedNeverScan() {
  TempDrive drive;
  CountingFiles files;
  auto h = MakeWindow(&files);
  frm_Sorvane& w = *h->window;
  w.form().Option1_Click(1);
  w.form().Option2_Click(1);
  w.form().Option3_Click(3);
  QCOMPARE(w.form().QueueFolder, std::string(kErrors));
  w.form().Option3_Click(2);
  QCOMPARE(w.form().QueueFolder, std::string(kWait));
  QCOMPARE(w.form().RootFolder, std::string("P:\\Mercury"));
  QCOMPARE(w.form().QueueSubfolder, std::string("\\Queue"));
  QCOMPARE(w.form().SpecialSubfolder, std::string("\\Wait"));
  QCOMPARE(files.listings, 0);
  QVERIFY(!w.isVisible());
}

void TestStartup::optionHandlers_data() {
  QTest::addColumn<int>("before");   // Option3 index selected first
  QTest::addColumn<int>("handler");  // 1, 2 or 3: Option1/2/3_Click
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<int>("checked3");
  QTest::addColumn<int>("scans");
  QTest::newRow("Option3(2) wait") << 1 << 3 << 2 << kWait << 2 << 1;
  QTest::newRow("Option3(3) errors") << 1 << 3 << 3 << kErrors << 3 << 1;
  QTest::newRow("Option3(1) from errors") << 3 << 3 << 1 << kQueue << 1 << 1;
  QTest::newRow("Option3(2) again") << 2 << 3 << 2 << kWait << 2 << 1;
  QTest::newRow("Option2 resets errors") << 3 << 2 << 1 << kQueue << 1 << 1;
  QTest::newRow("Option2 resets wait") << 2 << 2 << 1 << kQueue << 1 << 1;
  QTest::newRow("Option1 keeps wait") << 2 << 1 << 1 << kWait << 2 << 1;
  QTest::newRow("no Option3(4)") << 2 << 3 << 4 << kWait << 2 << 0;
  QTest::newRow("no Option2(2)") << 3 << 2 << 2 << kErrors << 3 << 0;
  QTest::newRow("no Option1(0)") << 3 << 1 << 0 << kErrors << 3 << 0;
}

// After start-up every option handler recomposes QueueFolder and rescans it.
void TestStartup::optionHandlers() {
  QFETCH(int, before);
  QFETCH(int, handler);
  QFETCH(int, index);
  QFETCH(QString, folder);
  QFETCH(int, checked3);
  QFETCH(int, scans);

  TempDrive drive;
  WriteJobs(drive, "Mercury\\Queue", {"Q1", "Q2"});
  WriteJobs(drive, "Mercury\\Queue\\Wait", {"W1"});
  WriteJobs(drive, "Mercury\\Queue\\Errors", {"E1", "E2", "E3"});
  CountingFiles files;
  auto h = MakeLoadedWindow(&files);
  frm_Sorvane& w = *h->window;
  w.form().Option3_Click(static_cast<std::int16_t>(before));
  const int listingsBefore = files.listings;

  const auto i = static_cast<std::int16_t>(index);
  if (handler == 1) w.form().Option1_Click(i);
  if (handler == 2) w.form().Option2_Click(i);
  if (handler == 3) w.form().Option3_Click(i);

  QCOMPARE(QString::fromStdString(w.form().QueueFolder), folder);
  QCOMPARE(CheckedOption3(w), checked3);
  QCOMPARE(files.listings - listingsBefore, scans);
  if (scans == 0) return;
  QCOMPARE(QString::fromStdString(files.listedFolders.back()), folder);
  const std::map<QString, std::vector<std::string>> expected = {
      {kQueue, {"Q1.QDF", "Q2.QDF"}}, {kWait, {"W1.QDF"}},
      {kErrors, {"E1.QDF", "E2.QDF", "E3.QDF"}}};
  QCOMPARE(Column(w.Grid(), 1), expected.at(folder));
}

void TestStartup::clickOnOptionButtonRescansOnce_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("folder");
  QTest::newRow("wait") << 2 << kWait;
  QTest::newRow("errors") << 3 << kErrors;
}

// A real click runs the handler once: checking the button from inside the
// handler must not run it again.
void TestStartup::clickOnOptionButtonRescansOnce() {
  QFETCH(int, index);
  QFETCH(QString, folder);
  TempDrive drive;
  WriteJobs(drive, "Mercury\\Queue\\Wait", {"W1"});
  WriteJobs(drive, "Mercury\\Queue\\Errors", {"E1"});
  CountingFiles files;
  auto h = MakeLoadedWindow(&files);
  frm_Sorvane& w = *h->window;
  QCOMPARE(files.listings, 1);

  QTest::mouseClick(w.Option3[index], Qt::LeftButton, {}, QPoint(6, 6));
  QCOMPARE(files.listings, 2);
  QCOMPARE(QString::fromStdString(w.form().QueueFolder), folder);
  QCOMPARE(CheckedOption3(w), index);

  // Option2 brings the grid back to the queue, in one scan.
  QTest::mouseClick(w.Option2[1], Qt::LeftButton, {}, QPoint(6, 6));
  QCOMPARE(files.listings, 3);
  QCOMPARE(w.form().QueueFolder, std::string(kQueue));
  QCOMPARE(CheckedOption3(w), 1);
}

void TestStartup::goRescansSameFolder() {
  TempDrive drive;
  WriteJobs(drive, "Mercury\\Queue", {"A"});
  CountingFiles files;
  auto h = MakeLoadedWindow(&files);
  frm_Sorvane& w = *h->window;
  QCOMPARE(Column(w.Grid(), 1), (std::vector<std::string>{"A.QDF"}));

  WriteJobs(drive, "Mercury\\Queue", {"B"});
  QTest::mouseClick(w.cmd_GO, Qt::LeftButton);
  QCOMPARE(files.listings, 2);
  QCOMPARE(files.listedFolders.back(), std::string(kQueue));
  QCOMPARE(Column(w.Grid(), 1), (std::vector<std::string>{"A.QDF", "B.QDF"}));
  QCOMPARE(w.txt_Info1->text(), QString(" 2"));

  // Nothing changed: still one scan per click.
  QTest::mouseClick(w.cmd_GO, Qt::LeftButton);
  QCOMPARE(files.listings, 3);
  QCOMPARE(w.Grid().Rows(), 3);
}

// While files are read the window is disabled with the hourglass; real
// clicks and keys reach nothing; afterwards all is back.
void TestStartup::windowIgnoresInputDuringScan() {
  TempDrive drive;
  WriteJobs(drive, "Mercury\\Queue", {"A", "B", "C"});
  CountingFiles files;
  auto h = MakeLoadedWindow(&files);
  frm_Sorvane& w = *h->window;
  const int listings = files.listings;

  std::vector<Sample> samples;
  int selectAlls = 0;
  connect(w.MnuPOPBSelectAll, &QAction::triggered, this, [&] { ++selectAlls; });
  bool poked = false;
  files.onOpen = [&](const std::string&) {
    samples.push_back(Observe(w));
    if (poked) return;
    poked = true;
    QTest::mouseClick(w.cmd_GO, Qt::LeftButton);
    QTest::mouseClick(w.Option3[3], Qt::LeftButton, {}, QPoint(6, 6));
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.MSFlexGrid1, Qt::Key_A, Qt::ControlModifier);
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
  QCOMPARE(w.form().QueueFolder, std::string(kQueue));
  QCOMPARE(selectAlls, 0);

  const Sample after = Observe(w);
  QVERIFY(!after.scanning);
  QVERIFY(after.clientEnabled);
  QVERIFY(after.menuEnabled);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(w.Grid().Rows(), 4);
}

// Scans never nest: a scan requested while one runs is dropped, whether it
// comes from a queued event or from a handler called inside the scan.
void TestStartup::requestDuringScanIsDropped() {
  TempDrive drive;
  WriteJobs(drive, "Mercury\\Queue", {"A", "B"});
  CountingFiles files;
  auto h = MakeLoadedWindow(&files);
  frm_Sorvane& w = *h->window;
  const int listings = files.listings;

  // A zero-delay timer fires in the scan's first round of events.
  bool timerRan = false;
  QTimer::singleShot(0, &w, [&] {
    timerRan = true;
    QVERIFY(w.form().Scanning());
    w.form().cmd_GO_Click();
  });
  // And a direct call while the files are read.
  files.onOpen = [&](const std::string&) {
    w.form().cmd_GO_Click();
    w.form().LoadQueue();
  };
  w.form().cmd_GO_Click();

  QVERIFY(timerRan);
  QCOMPARE(files.listings, listings + 1);
  QVERIFY(!w.form().Scanning());
  // The one scan finished normally: two rows, no placeholder left.
  QCOMPARE(Column(w.Grid(), 0), (std::vector<std::string>{"1", "2"}));
  QCOMPARE(w.txt_Info1->text(), QString(" 2"));

  // Once it is over, the next request scans again.
  files.onOpen = nullptr;
  w.form().cmd_GO_Click();
  QCOMPARE(files.listings, listings + 2);
}

// Closing the window in the middle of the first scan, before the event loop
// runs, would leave a process without a window that still holds the
// single-instance socket: the disabled window cannot be closed.
void TestStartup::windowStaysOpenUntilScanEnds() {
  TempDrive drive;
  WriteJobs(drive, "Mercury\\Queue", {"A", "B"});
  CountingFiles files;
  auto h = MakeWindow(&files);
  frm_Sorvane& w = *h->window;
  std::vector<bool> closed;
  files.onOpen = [&](const std::string&) { closed.push_back(w.close()); };
  QVERIFY(w.Form_Load());

  QVERIFY(!closed.empty());
  for (bool c : closed) QVERIFY(!c);
  QVERIFY(w.isVisible());
  QCOMPARE(w.Grid().Rows(), 3);
  files.onOpen = nullptr;
  QVERIFY(w.close());
  QVERIFY(!w.isVisible());
}

// A click on an option that is still queued when a scan starts is dropped
// with its request: the buttons, QueueFolder and the grid keep showing the
// folder that is being listed, so the commands act on the files shown.
void TestStartup::optionClickDuringScanKeepsGridAndFolderTogether() {
  TempDrive drive;
  WriteJobs(drive, "Mercury\\Queue", {"Q1"});
  WriteJobs(drive, "Mercury\\Queue\\Wait", {"W1"});
  CountingFiles files;
  auto h = MakeLoadedWindow(&files);
  frm_Sorvane& w = *h->window;
  const int listings = files.listings;

  QTimer::singleShot(0, &w, [&] {
    QVERIFY(w.centralWidget()->isEnabled());  // the window still takes input here
    QTest::mouseClick(w.Option3[2], Qt::LeftButton, {}, QPoint(6, 6));
  });
  std::string optionFolderDuringScan;
  files.onOpen = [&](const std::string&) { optionFolderDuringScan = w.form().QueueFolder; };
  w.form().cmd_GO_Click();

  QCOMPARE(files.listings, listings + 1);
  QCOMPARE(optionFolderDuringScan, std::string(kQueue));
  QCOMPARE(w.form().QueueFolder, std::string(kQueue));
  QCOMPARE(w.form().SpecialSubfolder, std::string());
  QCOMPARE(CheckedOption3(w), 1);
  QCOMPARE(Column(w.Grid(), 1), (std::vector<std::string>{"Q1.QDF"}));

  // The same click after the scan works.
  QTest::mouseClick(w.Option3[2], Qt::LeftButton, {}, QPoint(6, 6));
  QCOMPARE(w.form().QueueFolder, std::string(kWait));
  QCOMPARE(Column(w.Grid(), 1), (std::vector<std::string>{"W1.QDF"}));
}

void TestStartup::scanFillsGridAndCounters() {
  TempDrive drive;
  JobSpec a;
  a.base = "Ab";  // letter case of the listing is kept
  a.re = 7;
  a.qif = "QF000001.QIF";
  a.subject = "First";
  WriteJob(drive, a);
  JobSpec b;
  b.base = "BB";
  b.date = "";  // no Date: header
  b.withControl = false;
  b.subject = "Second";
  WriteJob(drive, b);
  JobSpec c;
  c.base = "CC";
  c.re = 12;
  c.subject = "Third";
  WriteJob(drive, c);
  drive.Write("Mercury\\Queue\\EMPTY.QDF", "");
  drive.Write("Mercury\\Queue\\SUB.QDF\\X.QDF", "not listed");  // a folder named like a job
  drive.Write("Mercury\\Queue\\NOTE.TXT", "not a job");

  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  const auto& g = w.Grid();
  QCOMPARE(g.Rows(), 4);
  QCOMPARE(Column(g, 0), (std::vector<std::string>{"1", "2", "3"}));
  QCOMPARE(Column(g, 1), (std::vector<std::string>{"Ab.QDF", "BB.QDF", "CC.QDF"}));
  QCOMPARE(Column(g, 2), (std::vector<std::string>{"QF000001.QIF", "", ""}));
  QCOMPARE(Column(g, 3), (std::vector<std::string>{"7", "0", "12"}));
  QCOMPARE(Column(g, 6), (std::vector<std::string>{"First", "Second", "Third"}));
  QCOMPARE(g.TextMatrix(2, 5), std::string("~1899/12/30 00:00:00"));
  QVERIFY2(g.TextMatrix(1, 5).rfind("~2003/05/12 ", 0) == 0, g.TextMatrix(1, 5).c_str());

  std::int64_t bytes = 0;
  std::vector<std::string> sizes;
  for (const char* name : {"Ab.QDF", "BB.QDF", "CC.QDF"}) {
    const std::size_t size = drive.Read(std::string("Mercury\\Queue\\") + name).size();
    bytes += static_cast<std::int64_t>(size);
    sizes.push_back(std::to_string(size));
  }
  QCOMPARE(Column(g, 4), sizes);
  QCOMPARE(w.txt_Info1->text(), QString(" 3"));
  QCOMPARE(w.txt_Info2->text(),
           QString::fromStdString(sorvane::grid::FormatNumber(bytes, "# ### ##0")));
  QCOMPARE(w.txt_Info3->text(), QString(" 1"));
}

// The counters move while files are still being read, not only at the end.
void TestStartup::countersFollowTheScanLive() {
  TempDrive drive;
  WriteJobs(drive, "Mercury\\Queue", {"A", "B", "C", "D"});
  CountingFiles files;
  auto h = MakeLoadedWindow(&files);
  frm_Sorvane& w = *h->window;

  QStringList seen;
  files.onOpen = [&](const std::string& path) {
    if (path.size() < 4 || path.substr(path.size() - 4) != ".QDF") return;
    seen << w.txt_Info1->text();
    QThread::msleep(60);  // a slow share: longer than a repaint period
  };
  w.form().cmd_GO_Click();
  QCOMPARE(seen, (QStringList{"0", " 1", " 2", " 3"}));
  QCOMPARE(w.txt_Info1->text(), QString(" 4"));
}

void TestStartup::emptyAndMissingFoldersGiveOneEmptyRow_data() {
  QTest::addColumn<bool>("removeFolder");
  QTest::newRow("empty folder") << false;
  QTest::newRow("missing folder") << true;
}

void TestStartup::emptyAndMissingFoldersGiveOneEmptyRow() {
  QFETCH(bool, removeFolder);
  TempDrive drive;
  if (removeFolder) {
    QVERIFY(QDir(QString::fromStdString(drive.Native("Mercury"))).removeRecursively());
    sorvane::platform::ForgetFolderCache();
  }
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  QCOMPARE(w.Grid().Rows(), 2);
  QCOMPARE(w.Grid().TextMatrix(1, 0), std::string("001"));
  for (int c = 1; c < 10; ++c) QCOMPARE(w.Grid().TextMatrix(1, c), std::string());
  QCOMPARE(Counters(w), (QStringList{"0", "0", "0"}));
  QVERIFY(w.centralWidget()->isEnabled());
  QVERIFY(w.menuBar()->isEnabled());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// One empty data file and one of 1500 bytes.
void TestStartup::byteCountersUseTheirPatterns() {
  TempDrive drive;
  drive.Write("Mercury\\Queue\\EMPTY.QDF", "");
  std::string data = "Subject: sized\r\n\r\n";
  data.resize(1500, 'x');
  drive.Write("Mercury\\Queue\\SIZED.QDF", data);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  QCOMPARE(Counters(w), (QStringList{" 1", " 1 500", " 1"}));
  QCOMPARE(w.Grid().Rows(), 2);
  QCOMPARE(w.Grid().TextMatrix(1, 4), std::string("1500"));
}

void TestStartup::selectionCountersFollowGrid() {
  TempDrive drive;
  WriteJobs(drive, "Mercury\\Queue", {"A", "B", "C", "D"});
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  auto& g = w.Grid();

  struct Case {
    Selection selection;
    const char* v;
    const char* h;
  };
  const Case cases[] = {
      {{0, 2, 3, 2}, "4", "1"},   // the header row counts
      {{4, 9, 1, 1}, "4", "9"},   // corner above and left of the current cell
      {{2, 3, 2, 3}, "1", "1"},
      {{0, 0, 4, 9}, "5", "10"},
  };
  for (const Case& c : cases) {
    Select(g, c.selection);
    QCOMPARE(w.txt_NbSelV->text(), QString(c.v));
    QCOMPARE(w.txt_NbSelH->text(), QString(c.h));
  }
}

void TestStartup::setupGridResetsGridAndCounters() {
  TempDrive drive;
  WriteJobs(drive, "Mercury\\Queue", {"A", "B", "C"});
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  auto& g = w.Grid();
  Select(g, {1, 1, 3, 4});
  g.SetCellPicture(sorvane::form::SorvaneForm::kIconPicture);
  QCOMPARE(w.txt_NbSelV->text(), QString("3"));

  w.form().SetupGrid();
  QCOMPARE(g.Rows(), 2);
  QCOMPARE(g.TextMatrix(1, 0), std::string("001"));
  QCOMPARE(g.TextMatrix(0, 1), std::string("File Name "));
  QCOMPARE(g.PictureAt(1, 1), sorvane::grid::PictureHandle{0});
  const auto [v, hz] = sorvane::grid::SelectionCounterTexts(g);
  QCOMPARE(w.txt_NbSelV->text(), QString::fromStdString(v));
  QCOMPARE(w.txt_NbSelH->text(), QString::fromStdString(hz));
  QCOMPARE(w.txt_NbSelV->text(), QString("1"));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
