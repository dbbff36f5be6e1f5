// One instance per user and display, on a local socket.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

namespace sorvane::app {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // `key` names the local socket; DefaultKey() is built from the user and
  // the display. Tests pass a key of their own.
  explicit SingleInstance(QString key = DefaultKey(), QObject* parent = nullptr);
  ~SingleInstance() override;

  static QString DefaultKey();

  // True when this process is now the one instance: it listens on the socket
  // and emits ActivateRequested when a later start asks. A stale socket left
  // by a crashed instance is removed. False when another instance answers.
  bool TryBecomeFirst();

  // Asks the running instance to restore, raise and activate its window.
  // False when no instance answered.
  bool AskFirstToActivate();

 signals:
  void ActivateRequested();

 private:
  QString key_;
  QLocalServer* server_ = nullptr;
};

// Given this instance's window: renames this instance's application title to
// "Totally Unwanted Instance" and asks the running instance to bring its
// window to the front. Nothing is reported.
void PreviousInstanceActivate(QWidget* window, SingleInstance& instance);

}  // namespace sorvane::app
