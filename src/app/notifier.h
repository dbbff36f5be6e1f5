// Desktop notifications for the Qt window: the freedesktop notification
// service on the session bus (org.freedesktop.Notifications, Notify).
// Tests put a recording notifier in its place (SorvaneDeps::notifier).
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace sorvane::app {

class Notifier {
 public:
  virtual ~Notifier() = default;
  // Shows `summary` and `body` as a desktop notification without waiting.
  // When no notification service takes it (no session bus, none on it, an
  // error or no answer), calls `refused` later on the GUI thread, unless
  // `context` is gone by then.
  virtual void Notify(const QString& summary, const QString& body, QObject* context,
                      std::function<void()> refused) = 0;
};

// The session bus's notification service; one for the process.
Notifier& DesktopNotifier();

}  // namespace sorvane::app
