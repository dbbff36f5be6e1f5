#include "app/notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QMetaObject>
#include <QStringList>
#include <QVariantMap>

namespace sorvane::app {
namespace {

// Long enough for a service the bus starts on demand, short enough that a
// silent one soon gives way to the window's own marks.
constexpr int kAnswerMs = 10000;

class DBusNotifier final : public Notifier {
 public:
  void Notify(const QString& summary, const QString& body, QObject* context,
              std::function<void()> refused) override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      QMetaObject::invokeMethod(context, std::move(refused), Qt::QueuedConnection);
      return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    call << QStringLiteral("Sorvane") << 0u << QStringLiteral("mail-queue") << summary << body
         << QStringList() << QVariantMap() << -1;
    // Asynchronous: a bus that is slow to answer never holds the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, refused = std::move(refused)] {
                       if (watcher->isError()) refused();
                       watcher->deleteLater();
                     });
  }
};

}  // namespace

Notifier& DesktopNotifier() {
  static DBusNotifier notifier;
  return notifier;
}

}  // namespace sorvane::app
