// `sorvane --help` and `sorvane --version` print their text and end, without
// a display: with one a window would open, without one Qt would abort.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// Each row names an argument and the text standard output must begin with; both rows run through
// the same child-process check.
class TestCommandLine : public QObject {
  Q_OBJECT

 private slots:
  void printsAndExitsWithoutADisplay_data();
  void printsAndExitsWithoutADisplay();
};

void TestCommandLine::printsAndExitsWithoutADisplay_data() {
  QTest::addColumn<QString>("argument");
  QTest::addColumn<QString>("starts");
  QTest::newRow("help") << "--help" << "usage: sorvane\n";
  // The expected first line is built from the SORVANE_VERSION macro, so this row follows whatever
  // version string that macro holds.
  QTest::newRow("version") << "--version" << "sorvane " + QStringLiteral(SORVANE_VERSION) + "\n";
}

void TestCommandLine::printsAndExitsWithoutADisplay() {
  QFETCH(QString, argument);
  QFETCH(QString, starts);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  // With both display variables removed and xcb forced, opening a window cannot fall back to
  // Wayland or find a display, so a normal zero exit shows the argument ended the program before
  // any window was made.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(SORVANE_BIN), {argument});
  QVERIFY(p.waitForFinished(10000));
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QCOMPARE(p.exitCode(), 0);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  QVERIFY2(out.startsWith(starts), qPrintable(out));
  // An empty standard error also rules out a platform-plugin warning printed on the way out.
  QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
}

QTEST_MAIN(TestCommandLine)
#include "tst_command_line.moc"
