// Two remailers in the site settings: Frame1 holds a radio button per root
// and "All"; a click on "All" lists both queues into the grid, whose last
// column "Server" the real widget shows and answers clicks in.
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/flex_grid_widget.h"
#include "form/queue_grid.h"
#include "site_settings.h"
#include "test_support.h"

using testing_support::CellCenter;
using testing_support::Column;
using testing_support::GridWidget;
using testing_support::MakeLoadedWindow;
using testing_support::Named;

// A point on a radio button's round indicator: a click there always hits
// it, where the middle of a short caption's button may lie past its text.
QPoint OnIndicator(const QRadioButton* option) { return QPoint(5, option->height() / 2); }

class TestAllServers : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void frame1HoldsAButtonPerRootAndAll();
  void allShowsBothQueuesWithTheServerColumn();

 private:
  std::unique_ptr<support::TempDrive> p_;
  std::unique_ptr<support::TempDrive> q_;
  std::unique_ptr<support::UserSettingsFile> settings_;
};

void TestAllServers::initTestCase() {
  p_ = std::make_unique<support::TempDrive>('P');
  q_ = std::make_unique<support::TempDrive>('Q');
  for (support::TempDrive* d : {p_.get(), q_.get()}) {
    d->MakeDir("Mercury/Queue/Wait");
    d->MakeDir("Mercury/Queue/Errors");
  }
  p_->Write("Mercury/Queue/PJOB.QDF", "Subject: on mx1\r\n\r\n");
  q_->Write("Mercury/Queue/QJOB.QDF", "Subject: on mx2\r\n\r\n");
  settings_ = std::make_unique<support::UserSettingsFile>(
      "[Remailers]\nP:\\Mercury = mx1.example.org\nQ:\\Mercury = mx2.example.org\n");
}

void TestAllServers::frame1HoldsAButtonPerRootAndAll() {
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  auto* frame = Named<QGroupBox>(w, "Frame1");
  const std::vector<QString> captions = {"P:\\Mercury", "Q:\\Mercury", "All"};
  int lastBottom = 0;
  for (int i = 1; i <= 3; ++i) {
    auto* option = Named<QRadioButton>(w, "Option1", i);
    QCOMPARE(option->text(), captions[static_cast<std::size_t>(i - 1)]);
    QCOMPARE(option->parentWidget(), static_cast<QWidget*>(frame));
    QVERIFY(frame->rect().contains(option->geometry()));
    QVERIFY(option->geometry().top() >= lastBottom);
    lastBottom = option->geometry().bottom() + 1;
    QVERIFY(option->isVisible());
  }
  QVERIFY(Named<QRadioButton>(w, "Option1", 1)->isChecked());
}

void TestAllServers::allShowsBothQueuesWithTheServerColumn() {
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  const int server = sorvane::form::kServerCol;
  QCOMPARE(w.Grid().Cols(), sorvane::form::kQueueGridCols);
  auto* all = Named<QRadioButton>(w, "Option1", 3);
  QTest::mouseClick(all, Qt::LeftButton, {}, OnIndicator(all));
  QVERIFY(all->isChecked());
  QVERIFY(!Named<QRadioButton>(w, "Option1", 1)->isChecked());
  QCOMPARE(w.Grid().Cols(), server + 1);
  QCOMPARE(w.Grid().TextMatrix(0, server), std::string("Server "));
  std::vector<std::string> names = Column(w.Grid(), 1), hosts = Column(w.Grid(), server);
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < names.size(); ++i) pairs.push_back(names[i] + "@" + hosts[i]);
  std::sort(pairs.begin(), pairs.end());
  QCOMPARE(pairs,
           (std::vector<std::string>{"PJOB.QDF@mx1.example.org", "QJOB.QDF@mx2.example.org"}));
  // The widget shows the column and a click in it selects that cell.
  sorvane::app::FlexGridWidget* grid = GridWidget(w);
  QVERIFY(grid->CellRect(1, server).width() > 0);
  const QPoint cell = CellCenter(grid, 2, server);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  QCOMPARE(w.Grid().Col(), server);
  QCOMPARE(w.Grid().Row(), 2);
  // Back to one root: its queue alone, nine columns after N° again.
  auto* second = Named<QRadioButton>(w, "Option1", 2);
  QTest::mouseClick(second, Qt::LeftButton, {}, OnIndicator(second));
  QCOMPARE(w.Grid().Cols(), sorvane::form::kQueueGridCols);
  QCOMPARE(Column(w.Grid(), 1), std::vector<std::string>{"QJOB.QDF"});
}

QTEST_MAIN(TestAllServers)
#include "tst_all_servers.moc"
