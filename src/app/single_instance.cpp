#include "app/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdio>

#include <pwd.h>
#include <unistd.h>

#include "form/window_texts.h"

namespace sorvane::app {

namespace {

constexpr char kActivateMessage[] = "activate\n";
// A running instance answers a local connection at once; the wait only
// covers a busy machine.
constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 1000;
// Two starts at the same moment wait for each other at most this long.
constexpr int kLockTimeoutMs = 5000;

QString UserName() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr)
    return QString::fromLocal8Bit(pw->pw_name);
  return QString::number(::geteuid());
}

// Letters, digits, ".", "_" and "-" stay; anything else (":" of ":0", "/"
// of a Wayland socket path) becomes "_", so the key is one file name.
QString Sanitized(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                       (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
    out.append(plain ? c : QChar(u'_'));
  }
  return out;
}

QString DisplayName() {
  QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
  if (display.isEmpty()) display = QStringLiteral("nodisplay");
  return display;
}

// The lock file that serialises the check-and-listen of simultaneous starts.
QString LockPath(const QString& key) {
  // Without XDG_RUNTIME_DIR, the temporary folder (where the socket lies).
  QString folder;
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + QLatin1Char('/') + key + QStringLiteral(".lock");
}

// True when an instance listens on `key` and accepts a connection.
bool SomeoneAnswers(const QString& key) {
  QLocalSocket probe;
  probe.connectToServer(key);
  if (!probe.waitForConnected(kConnectTimeoutMs)) return false;
  probe.disconnectFromServer();
  return true;
}

}  // namespace

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), key_(std::move(key)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultKey() {
  return QStringLiteral("sorvane-") + Sanitized(UserName()) + QLatin1Char('-') +
         Sanitized(DisplayName());
}

bool SingleInstance::TryBecomeFirst() {
  if (server_ != nullptr && server_->isListening()) return true;
  // Held while checking and starting to listen: of two starts at the same
  // moment, the second checks only after the first listens.
  // A lock whose process is gone counts as stale (QLockFile checks the PID).
  // Without the lock the listen below still settles a race.
  QLockFile lock(LockPath(key_));
  lock.tryLock(kLockTimeoutMs);

  if (SomeoneAnswers(key_)) return false;

  // One server object for the life of this instance, however often the
  // check runs.
  if (server_ == nullptr) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* peer = server_->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
          if (peer->readAll().contains("activate")) emit ActivateRequested();
        });
      }
    });
  }
  // Nobody answered, so a socket file left there is stale.
  QLocalServer::removeServer(key_);
  if (server_->listen(key_)) return true;
  // Another start won a race the lock did not settle: it answers now.
  if (SomeoneAnswers(key_)) return false;
  QLocalServer::removeServer(key_);
  if (server_->listen(key_)) return true;
  // Even without a socket this instance runs; it only cannot be found by a
  // later start, which then runs beside it.
  std::fprintf(stderr, "sorvane: cannot listen on %s: %s\n", qPrintable(key_),
               qPrintable(server_->errorString()));
  return true;
}

bool SingleInstance::AskFirstToActivate() {
  QLocalSocket socket;
  socket.connectToServer(key_);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  socket.write(kActivateMessage);
  const bool written = socket.waitForBytesWritten(kWriteTimeoutMs) || socket.bytesToWrite() == 0;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState)
    socket.waitForDisconnected(kWriteTimeoutMs);
  return written;
}

void PreviousInstanceActivate(QWidget* window, SingleInstance& instance) {
  (void)window;  // the running instance raises its own window
  // This instance steps aside under another title; the running one keeps
  // "Sorvane".
  const QString title = QString::fromUtf8(form::kUnwantedInstanceTitle.data(),
                                          static_cast<qsizetype>(form::kUnwantedInstanceTitle.size()));
  QCoreApplication::setApplicationName(title);
  QGuiApplication::setApplicationDisplayName(title);
  instance.AskFirstToActivate();
}

}  // namespace sorvane::app
