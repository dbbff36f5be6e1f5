// The site settings file as the real window meets it: the user's file read
// on first use, its remailer pairs in the tooltip of Frame1 and its drive
// folder scanned for drive P:.
#include <QGroupBox>
#include <QTest>

#include <memory>
#include <string>

#include "environment.h"
#include "site_settings.h"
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
  // Declared in the order they are made; they go in reverse.
  std::unique_ptr<support::TempDrive> drive_;
  std::unique_ptr<support::ScopedVariable> noDriveVariable_;
  std::unique_ptr<support::UserSettingsFile> settings_;
};

void TestSiteSettings::initTestCase() {
  // Drive P: only through the settings file.
  drive_ = std::make_unique<support::TempDrive>();
  drive_->MakeDir("Mercury/Queue/Wait");
  drive_->MakeDir("Mercury/Queue/Errors");
  drive_->Write("Mercury/Queue/SITE.QDF", "Subject: on the site drive\r\n\r\n");
  noDriveVariable_ = std::make_unique<support::ScopedVariable>("SORVANE_DRIVE_P", nullptr);

  settings_ = std::make_unique<support::UserSettingsFile>(
      "[Remailers]\n"
      "P:\\Mercury = relay.site.example\n"
      "Q:\\Mercury = backup.site.example\n"
      "[Drives]\n"
      "P = " + drive_->Root() + "\n");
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
