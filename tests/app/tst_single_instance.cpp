// One instance per user and display: in this process with two windows on one
// key; the real program started after a window of this process (which it
// brings back) or after itself, with a stale socket left behind, and twice at
// the same moment.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "app/single_instance.h"
#include "test_support.h"

using sorvane::app::PreviousInstanceActivate;
using sorvane::app::SingleInstance;
using testing_support::CountingFiles;
using testing_support::MakeLoadedWindow;
using testing_support::QueueDrive;
using testing_support::UniqueInstanceKey;

namespace {

constexpr int kStartMs = 15000;

// Leaves a socket file at `path` that nobody listens on, as a crashed
// instance does.
bool MakeStaleSocket(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  sockaddr_un address{};
  if (native.size() >= static_cast<int>(sizeof address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound && QFile::exists(path);
}

bool Answers(const QString& socketPath) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  return socket.waitForConnected(500);
}

// The real program on a display of its own: its key, runtime and temporary
// folders are private to the test, and its queue drive is empty.
class ProgramEnvironment {
 public:
  ProgramEnvironment() {
    display_ = QStringLiteral(":sorvane-test-") +
               QUuid::createUuid().toString(QUuid::Id128).left(12);
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("QT_QPA_PLATFORM", "offscreen");
    env_.insert("XDG_RUNTIME_DIR", runtime_.path());
    env_.insert("TMPDIR", runtime_.path());
    env_.insert("DISPLAY", display_);
    env_.remove("WAYLAND_DISPLAY");
    env_.insert("SORVANE_DRIVE_P", drive_.path());
    QDir(drive_.path()).mkpath("Mercury/Queue");
  }

  ~ProgramEnvironment() {
    for (auto& p : processes_) {
      if (p->state() == QProcess::NotRunning) continue;
      p->kill();
      p->waitForFinished(5000);
    }
  }

  // The socket path the program listens on: DefaultKey as the program sees
  // its environment, in its temporary folder.
  QString SocketPath() const {
    AsProgram as(*this);
    return runtime_.path() + QLatin1Char('/') + SingleInstance::DefaultKey();
  }

  // While it lives, this process sees the display, runtime and temporary
  // folders the program gets, so its own instance check looks where the
  // program's does.
  class AsProgram {
   public:
    explicit AsProgram(const ProgramEnvironment& env) {
      Set("DISPLAY", env.display_.toLocal8Bit());
      Set("WAYLAND_DISPLAY", {});
      Set("XDG_RUNTIME_DIR", env.runtime_.path().toLocal8Bit());
      Set("TMPDIR", env.runtime_.path().toLocal8Bit());
    }
    ~AsProgram() {
      for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Put(it->name, it->value);
    }
    AsProgram(const AsProgram&) = delete;
    AsProgram& operator=(const AsProgram&) = delete;

   private:
    struct Saved {
      const char* name;
      std::optional<QByteArray> value;  // nullopt: was not set
    };
    void Set(const char* name, const std::optional<QByteArray>& value) {
      saved_.push_back({name, qEnvironmentVariableIsSet(name)
                                  ? std::optional<QByteArray>(qgetenv(name))
                                  : std::nullopt});
      Put(name, value);
    }
    static void Put(const char* name, const std::optional<QByteArray>& value) {
      if (value)
        qputenv(name, *value);
      else
        qunsetenv(name);
    }
    std::vector<Saved> saved_;
  };

  QProcess* Start() {
    processes_.push_back(std::make_unique<QProcess>());
    QProcess* p = processes_.back().get();
    p->setProcessEnvironment(env_);
    p->start(QStringLiteral(SORVANE_BIN), {});
    return p;
  }

  bool ValidKey() const { return SocketPath().size() < 100; }

 private:
  QTemporaryDir runtime_;
  QTemporaryDir drive_;
  QString display_;
  QProcessEnvironment env_;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

// Waits until `p` listens (its socket answers) or ends.
bool WaitUntilListening(QProcess* p, const QString& socketPath) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < kStartMs) {
    if (p->state() == QProcess::NotRunning) return false;
    if (Answers(socketPath)) return true;
    QTest::qWait(50);
  }
  return false;
}

}  // namespace

class TestSingleInstance : public QObject {
  Q_OBJECT

 private slots:
  void defaultKeyNamesUserAndDisplay();
  void secondOnSameKeyIsRefused();
  void staleSocketIsTakenOver();
  void secondWindowActivatesFirstAndNeverShows();
  void secondProgramActivatesFirstWindowAndEnds();
  void programAsFirstAnswersLaterStarts();
  void staleSocketDoesNotStopStart();
  void simultaneousStartsLeaveOne();
  void failedListenStillRunsWithOneServer();
};

void TestSingleInstance::defaultKeyNamesUserAndDisplay() {
  const QByteArray oldDisplay = qgetenv("DISPLAY");
  const QByteArray oldWayland = qgetenv("WAYLAND_DISPLAY");
  qunsetenv("WAYLAND_DISPLAY");
  qputenv("DISPLAY", ":0");
  const QString onZero = SingleInstance::DefaultKey();
  qputenv("DISPLAY", ":1");
  const QString onOne = SingleInstance::DefaultKey();
  qputenv("WAYLAND_DISPLAY", "/run/user/1000/wayland-0");
  const QString onWayland = SingleInstance::DefaultKey();
  qputenv("DISPLAY", oldDisplay);
  if (oldWayland.isEmpty())
    qunsetenv("WAYLAND_DISPLAY");
  else
    qputenv("WAYLAND_DISPLAY", oldWayland);

  QVERIFY(onZero.startsWith("sorvane-"));
  QVERIFY(onZero != onOne);
  QVERIFY(onWayland != onOne);
  // One plain file name: no separators, no colon.
  for (const QString& key : {onZero, onOne, onWayland}) {
    QVERIFY2(!key.contains('/') && !key.contains(':'), qPrintable(key));
    QVERIFY(key.endsWith(key == onWayland ? "wayland-0" : key == onOne ? "_1" : "_0"));
  }
}

void TestSingleInstance::secondOnSameKeyIsRefused() {
  const QString key = UniqueInstanceKey();
  SingleInstance first(key);
  QVERIFY(first.TryBecomeFirst());
  SingleInstance second(key);
  QVERIFY(!second.TryBecomeFirst());
  SingleInstance other(UniqueInstanceKey());
  QVERIFY(other.TryBecomeFirst());
}

void TestSingleInstance::staleSocketIsTakenOver() {
  const QString key = UniqueInstanceKey();
  const QString path = QDir::tempPath() + QLatin1Char('/') + key;
  QVERIFY(MakeStaleSocket(path));
  QVERIFY(!Answers(path));
  SingleInstance instance(key);
  QVERIFY(instance.TryBecomeFirst());
  QVERIFY(Answers(path));
  QVERIFY(!SingleInstance(key).TryBecomeFirst());
}

// The second window on the same key asks the first to come back from the
// taskbar and ends without being shown or scanning.
void TestSingleInstance::secondWindowActivatesFirstAndNeverShows() {
  QueueDrive drive;
  auto first = MakeLoadedWindow();
  frm_Sorvane& w1 = *first->window;
  w1.showMinimized();
  QTRY_VERIFY(w1.isMinimized());

  CountingFiles files;
  SingleInstance sameKey(first->instanceKey);
  SorvaneDeps deps;
  deps.files = &files;
  deps.instance = &sameKey;
  frm_Sorvane w2(deps);
  QVERIFY(!w2.Form_Load());
  QVERIFY(!w2.isVisible());
  QCOMPARE(files.listings, 0);
  QVERIFY(!w2.form().FormLoaded);
  QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Totally Unwanted Instance"));
  QCOMPARE(QCoreApplication::applicationName(), QString("Totally Unwanted Instance"));

  QTRY_VERIFY(!w1.isMinimized());
  QVERIFY(w1.isVisible());
  QGuiApplication::setApplicationDisplayName("Sorvane");
}

// The first instance is a window of this process that made its own instance
// check, as the program does, where the program looks. Each later start of
// the real program brings that window back from the taskbar to the front and
// ends with 0.
void TestSingleInstance::secondProgramActivatesFirstWindowAndEnds() {
  ProgramEnvironment env;
  QVERIFY(env.ValidKey());
  QueueDrive drive;
  sorvane::platform::RecordingLauncher launcher;
  SorvaneDeps deps;
  deps.launcher = &launcher;  // deps.instance stays null: the window's own check
  frm_Sorvane first(deps);
  {
    ProgramEnvironment::AsProgram as(env);
    QVERIFY(first.Form_Load());
  }
  QVERIFY(Answers(env.SocketPath()));

  // Another window holds the focus while the first one is minimised.
  QWidget other;
  other.setWindowTitle("other");
  for (int start = 0; start < 2; ++start) {
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    first.showMinimized();
    other.activateWindow();
    QTRY_VERIFY(first.isMinimized());
    QTRY_COMPARE(QApplication::activeWindow(), &other);

    QProcess* later = env.Start();
    // Not waitForFinished: this process must answer while the start runs.
    QTRY_VERIFY_WITH_TIMEOUT(later->state() == QProcess::NotRunning, kStartMs);
    QCOMPARE(later->exitStatus(), QProcess::NormalExit);
    QCOMPARE(later->exitCode(), 0);

    QTRY_VERIFY(!first.isMinimized());
    QVERIFY(first.isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &first);
  }
}

// The real program as the first instance: it listens on the default key,
// reads a request to come to the front and keeps running and answering; a
// later real start ends with 0.
void TestSingleInstance::programAsFirstAnswersLaterStarts() {
  ProgramEnvironment env;
  QVERIFY(env.ValidKey());
  QProcess* first = env.Start();
  QVERIFY(WaitUntilListening(first, env.SocketPath()));

  SingleInstance later(env.SocketPath());
  QVERIFY(!later.TryBecomeFirst());
  QVERIFY(later.AskFirstToActivate());
  QTest::qWait(300);
  QCOMPARE(first->state(), QProcess::Running);
  QVERIFY(Answers(env.SocketPath()));

  QProcess* second = env.Start();
  QVERIFY(second->waitForFinished(kStartMs));
  QCOMPARE(second->exitStatus(), QProcess::NormalExit);
  QCOMPARE(second->exitCode(), 0);
  QCOMPARE(first->state(), QProcess::Running);
  QVERIFY(Answers(env.SocketPath()));
}

void TestSingleInstance::staleSocketDoesNotStopStart() {
  ProgramEnvironment env;
  QVERIFY(env.ValidKey());
  QVERIFY(MakeStaleSocket(env.SocketPath()));
  QProcess* first = env.Start();
  QVERIFY(WaitUntilListening(first, env.SocketPath()));
  QCOMPARE(first->state(), QProcess::Running);

  QProcess* second = env.Start();
  QVERIFY(second->waitForFinished(kStartMs));
  QCOMPARE(second->exitCode(), 0);
  QCOMPARE(first->state(), QProcess::Running);
}

void TestSingleInstance::simultaneousStartsLeaveOne() {
  for (int round = 0; round < 3; ++round) {
    ProgramEnvironment env;
    QVERIFY(env.ValidKey());
    QProcess* a = env.Start();
    QProcess* b = env.Start();
    QVERIFY(a->waitForStarted(kStartMs));
    QVERIFY(b->waitForStarted(kStartMs));

    // Exactly one ends, with 0; the other keeps running and listening.
    QTRY_VERIFY_WITH_TIMEOUT(
        a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning, kStartMs);
    QProcess* ended = a->state() == QProcess::NotRunning ? a : b;
    QProcess* running = ended == a ? b : a;
    QCOMPARE(ended->exitStatus(), QProcess::NormalExit);
    QCOMPARE(ended->exitCode(), 0);
    QVERIFY(WaitUntilListening(running, env.SocketPath()));
    QTest::qWait(300);
    QCOMPARE(running->state(), QProcess::Running);
  }
}

// A socket that cannot be made (its folder does not exist) leaves the
// instance running, unfindable; asking again does not pile up servers.
void TestSingleInstance::failedListenStillRunsWithOneServer() {
  QTemporaryDir dir;
  const QString key = dir.path() + QStringLiteral("/missing-folder/instance");
  sorvane::app::SingleInstance instance(key);
  for (int i = 0; i < 3; ++i) QVERIFY(instance.TryBecomeFirst());
  QCOMPARE(instance.findChildren<QLocalServer*>().size(), qsizetype{1});
  QVERIFY(!instance.findChildren<QLocalServer*>().front()->isListening());
}

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
