// The site settings file as the real window meets it: read from
// $XDG_CONFIG_HOME/sorvane/sorvane.ini on first use, its remailer pairs in
// the tooltip of Frame1 and its drive folder scanned for drive P:.
#include <QGroupBox>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "test_support.h"

using testing_support::Column;
using testing_support::MakeLoadedWindow;
using testing_support::Named;

class TestSiteSettings : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void windowShowsTheSiteFile();

 private:
  QTemporaryDir config_;
  std::unique_ptr<support::TempDrive> drive_;
};

void TestSiteSettings::initTestCase() {
  QVERIFY(config_.isValid());
  // Drive P: only through the settings file.
  drive_ = std::make_unique<support::TempDrive>();
  drive_->MakeDir("Mercury/Queue/Wait");
  drive_->MakeDir("Mercury/Queue/Errors");
  drive_->Write("Mercury/Queue/SITE.QDF", "Subject: on the site drive\r\n\r\n");
  ::unsetenv("SORVANE_DRIVE_P");

  const std::string folder = config_.path().toStdString() + "/sorvane";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/sorvane.ini")
      << "[Remailers]\n"
         "P:\\Mercury = relay.site.example\n"
         "Q:\\Mercury = backup.site.example\n"
         "[Drives]\n"
         "P = " << drive_->Root() << "\n";
  ::setenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit().constData(), 1);
}

void TestSiteSettings::windowShowsTheSiteFile() {
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  QCOMPARE(Named<QGroupBox>(w, "Frame1")->toolTip(),
           QStringLiteral("Selected Remailer (P:\\Mercury=relay.site.example,"
                          "Q:\\Mercury=backup.site.example)"));
  QCOMPARE(Column(w.Grid(), 1), std::vector<std::string>{"SITE.QDF"});
}

QTEST_MAIN(TestSiteSettings)
#include "tst_site_settings.moc"
