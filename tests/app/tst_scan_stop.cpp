// Closing the window during a scan: the close is refused at that moment,
// the scan stops after the file it is on, and the window closes as soon as
// the event loop runs again, the first scan included.
#include <QApplication>
#include <QMenuBar>
#include <QTest>

#include <string>
#include <vector>

#include "test_support.h"

using namespace testing_support;

class TestScanStop : public QObject {
  Q_OBJECT

 private slots:
  void closeDuringFirstScanStopsItAndClosesAfter();
};

void TestScanStop::closeDuringFirstScanStopsItAndClosesAfter() {
  QueueDrive drive;
  for (const char* base : {"A", "B", "C", "D", "E"}) WriteJob(drive, Job(base));
  CountingFiles files;
  auto h = MakeWindow(&files);
  frm_Sorvane& w = *h->window;
  std::vector<bool> closed;
  // The second data file being read: the user closes the window.
  int dataFiles = 0;
  files.onOpen = [&](const std::string& path) {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".QDF") == 0 && ++dataFiles == 2)
      closed.push_back(w.close());
  };
  QVERIFY(w.Form_Load());

  QCOMPARE(closed, std::vector<bool>{false});  // not while the scan runs
  QCOMPARE(dataFiles, 2);                      // no file read after it
  QCOMPARE(Column(w.Grid(), 1), (std::vector<std::string>{"A.QDF", "B.QDF"}));
  QVERIFY(!w.form().Scanning());
  QVERIFY(w.centralWidget()->isEnabled());
  QVERIFY(w.menuBar()->isEnabled());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(w.isVisible());

  // The event loop runs: the window closes.
  files.onOpen = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 5000);
  QCOMPARE(dataFiles, 2);
}

QTEST_MAIN(TestScanStop)
#include "tst_scan_stop.moc"
