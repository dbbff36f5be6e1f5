// Alerts in the Qt window: the line "lbl_Alert" at the right end of the
// menu bar follows the form, the notifier is called once per alert coming
// on; where no notification service answers, the title names the alert
// until the window is activated again. With a private session bus (a
// dbus-daemon started here), the real D-Bus path: no service on the bus
// falls back to the title, a service on it gets the Notify call. The rule
// itself is tested on the form.
#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

#include "app/frm_sorvane.h"
#include "app/notifier.h"
#include "form/alert.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Records each notification; refuses them all when told to.
class FakeNotifier : public sorvane::app::Notifier {
 public:
  void Notify(const QString& summary, const QString& body, QObject*,
              std::function<void()> refused) override {
    calls << summary + QStringLiteral(" | ") + body;
    if (refuse) refused();
  }
  QStringList calls;
  bool refuse = false;
};

// The notification service as a desktop runs it, on its own connection.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public slots:
  uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
              const QStringList&, const QVariantMap&, int) {
    calls << app + QStringLiteral(": ") + summary + QStringLiteral(" | ") + body;
    return static_cast<uint>(calls.size());
  }

 public:
  QStringList calls;
};

// A loaded window whose alerts go to `notifier` (null: the desktop's).
std::unique_ptr<Harness> MakeAlertWindow(sorvane::app::Notifier* notifier) {
  return MakeLoadedWindow(nullptr,
                          [notifier](SorvaneDeps& deps, Harness&) { deps.notifier = notifier; });
}

// 14:00 UTC, local time read as UTC.
sorvane::form::AlertClock FixedClock() {
  return {[] { return std::int64_t{14 * 3600}; },
          [](std::int64_t t) { return static_cast<int>(t / 60 % 1440); }};
}

const QString kTold = QStringLiteral("\\Errors gained 1 job since 14:00");

// Watch on over a queue with one job in \Errors, then a second one there:
// the alert comes on at the second tick.
void RaiseErrorsAlert(frm_Sorvane& w, const QueueDrive& drive) {
  w.form().SetAlertClock(FixedClock());
  w.form().MnuPOPBWatch_Click();
  w.form().tmr_Watch_Timer();
  JobSpec e2 = Job("E2");
  e2.folder = QueueDrive::Errors();
  WriteJob(drive, e2);
  w.form().tmr_Watch_Timer();
}

void WriteFirstJobs(const QueueDrive& drive) {
  WriteJob(drive, Job("A"));
  JobSpec e1 = Job("E1");
  e1.folder = QueueDrive::Errors();
  WriteJob(drive, e1);
}

}  // namespace

class TstAlert : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void theLineShowsAndTheNotifierIsCalledOnce();
  void aRefusedNotificationMarksTheTitleUntilActivated();
  void noServiceOnTheBusFallsBackToTheTitle();
  void aServiceOnTheBusGetsTheNotification();

 private:
  QProcess bus_;
  bool haveBus_ = false;
};

void TstAlert::initTestCase() {
  // A private session bus, before anything in this process opens one.
  bus_.start(QStringLiteral("dbus-daemon"),
             {QStringLiteral("--session"), QStringLiteral("--nofork"),
              QStringLiteral("--print-address=1")});
  if (!bus_.waitForStarted(5000) || !bus_.waitForReadyRead(5000)) return;
  const QByteArray address = bus_.readLine().trimmed();
  if (address.isEmpty()) return;
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  haveBus_ = QDBusConnection::sessionBus().isConnected();
}

void TstAlert::cleanupTestCase() {
  if (bus_.state() == QProcess::NotRunning) return;
  bus_.terminate();
  bus_.waitForFinished(5000);
}

void TstAlert::theLineShowsAndTheNotifierIsCalledOnce() {
  QueueDrive drive;
  WriteFirstJobs(drive);
  FakeNotifier notifier;
  auto h = MakeAlertWindow(&notifier);
  frm_Sorvane& w = *h->window;
  const QString caption = w.windowTitle();
  RaiseErrorsAlert(w, drive);
  QCOMPARE(notifier.calls, QStringList{kTold + QStringLiteral(" | P:\\Mercury\\Queue")});
  auto* line = w.menuBar()->findChild<QLabel*>(QStringLiteral("lbl_Alert"));
  QVERIFY(line != nullptr);
  QCOMPARE(w.menuBar()->cornerWidget(Qt::TopRightCorner), line);
  QCOMPARE(line->text(), kTold);
  QVERIFY(line->isVisible());
  QCOMPARE(line->accessibleName(), QStringLiteral("Alerts"));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(line);
  QVERIFY(a != nullptr);
  QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Alerts"));

  // Still the same state: no second notification.
  w.form().tmr_Watch_Timer();
  QCOMPARE(notifier.calls.size(), 1);
  // Watch off: the line goes.
  w.form().MnuPOPBWatch_Click();
  QVERIFY(!line->isVisible());
  // The notification was taken: the title was never marked.
  QCOMPARE(w.windowTitle(), caption);
}

void TstAlert::aRefusedNotificationMarksTheTitleUntilActivated() {
  QueueDrive drive;
  WriteFirstJobs(drive);
  FakeNotifier notifier;
  notifier.refuse = true;
  auto h = MakeAlertWindow(&notifier);
  frm_Sorvane& w = *h->window;
  const QString caption = w.windowTitle();
  RaiseErrorsAlert(w, drive);
  QCOMPARE(w.windowTitle(), kTold + QStringLiteral(" - ") + caption);
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&w, &activate);
  QCOMPARE(w.windowTitle(), caption);
}

void TstAlert::noServiceOnTheBusFallsBackToTheTitle() {
  if (!haveBus_) QSKIP("no dbus-daemon: the fallback is tested with a refusing notifier");
  QueueDrive drive;
  WriteFirstJobs(drive);
  auto h = MakeAlertWindow(nullptr);
  frm_Sorvane& w = *h->window;
  const QString caption = w.windowTitle();
  RaiseErrorsAlert(w, drive);
  QTRY_COMPARE(w.windowTitle(), kTold + QStringLiteral(" - ") + caption);
}

void TstAlert::aServiceOnTheBusGetsTheNotification() {
  if (!haveBus_) QSKIP("no dbus-daemon");
  FakeNotifications service;
  QDBusConnection own =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notifications"));
  QVERIFY(own.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                             QDBusConnection::ExportAllSlots));
  QVERIFY(own.registerService(QStringLiteral("org.freedesktop.Notifications")));
  QueueDrive drive;
  WriteFirstJobs(drive);
  auto h = MakeAlertWindow(nullptr);
  frm_Sorvane& w = *h->window;
  const QString caption = w.windowTitle();
  RaiseErrorsAlert(w, drive);
  QTRY_COMPARE(service.calls, QStringList{QStringLiteral("Sorvane: ") + kTold +
                                          QStringLiteral(" | P:\\Mercury\\Queue")});
  // Answered: the window keeps its title. Give a wrong fallback its chance.
  QTest::qWait(200);
  QCOMPARE(w.windowTitle(), caption);
  own.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
  QDBusConnection::disconnectFromBus(QStringLiteral("notifications"));
}

QTEST_MAIN(TstAlert)
#include "tst_alert.moc"
