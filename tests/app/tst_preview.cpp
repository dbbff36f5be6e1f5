// The preview pane in the real window: the popup item shows it, and it
// follows the current row with the job's decoded text once read off the
// window's thread. The preview's rules are tested on the form and the queue
// layer; here the window's part: the pane, its text, the queued calls.
#include <QAction>
#include <QPlainTextEdit>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "test_support.h"

using namespace testing_support;

namespace {

// A job whose text part is base64 in ISO-8859-1 under an encoded subject,
// and a multipart/mixed one with a quoted-printable text and an attachment.
void WritePreviewJobs(const QueueDrive& drive) {
  WriteJob(drive, Job("B64"));
  drive.Write(QueueFile("B64.QDF"),
              "From: a@example.com\r\n"
              "Subject: =?utf-8?B?w6l0w6k=?= report\r\n"
              "Content-Type: text/plain; charset=iso-8859-1\r\n"
              "Content-Transfer-Encoding: base64\r\n"
              "\r\n"
              "R3L832UgYXVzIEv2bG4NCg==\r\n");
  WriteJob(drive, Job("MIX"));
  drive.Write(QueueFile("MIX.QDF"),
              "Subject: =?iso-8859-1?Q?Caf=E9?=\r\n"
              "Content-Type: multipart/mixed; boundary=\"xx\"\r\n"
              "\r\n"
              "--xx\r\n"
              "Content-Type: text/plain; charset=utf-8\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n"
              "\r\n"
              "cr=C3=A8me br=C3=BBl=C3=A9e\r\n"
              "--xx\r\n"
              "Content-Type: application/pdf\r\n"
              "Content-Disposition: attachment; filename=\"menu.pdf\"\r\n"
              "Content-Transfer-Encoding: base64\r\n"
              "\r\n"
              "JVBERi0=\r\n"
              "--xx--\r\n");
}

int RowOf(const sorvane::grid::FlexGridModel& grid, const std::string& file) {
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
    if (grid.TextMatrix(r, 1) == file) return r;
  return -1;
}

}  // namespace

class TestPreview : public QObject {
  Q_OBJECT

 private slots:
  void itemShowsThePaneFollowingTheRow();
  void postedTasksRunOnTheWindowsThreadAndDieWithIt();
};

void TestPreview::itemShowsThePaneFollowingTheRow() {
  QueueDrive drive;
  WritePreviewJobs(drive);
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  auto* pane = Named<QPlainTextEdit>(w, "txt_Preview");
  QVERIFY(!pane->isVisible());
  QVERIFY(pane->isReadOnly());

  const int b64 = RowOf(w.Grid(), "B64.QDF");
  QVERIFY(b64 >= 1);
  Select(w.Grid(), {b64, 1, b64, 1});
  Named<QAction>(w, "MnuPOPBPreview")->trigger();
  QVERIFY(pane->isVisible());
  QVERIFY(pane->width() > 0 && pane->height() > 0);
  QVERIFY(Named<QAction>(w, "MnuPOPBPreview")->isChecked());
  QTRY_VERIFY(pane->toPlainText().contains(QString::fromUtf8("Gr\u00fc\u00dfe aus K\u00f6ln")));
  QVERIFY(pane->toPlainText().contains(QString::fromUtf8("Subject: \u00e9t\u00e9 report")));

  const int mix = RowOf(w.Grid(), "MIX.QDF");
  QVERIFY(mix >= 1);
  Select(w.Grid(), {mix, 1, mix, 1});
  QTRY_VERIFY(pane->toPlainText().contains(QString::fromUtf8("cr\u00e8me br\u00fbl\u00e9e")));
  const QString text = pane->toPlainText();
  QVERIFY2(text.contains(QString::fromUtf8("Subject: Caf\u00e9")), qPrintable(text));
  QVERIFY2(text.contains("[part 2: menu.pdf, application/pdf, 5 bytes]"), qPrintable(text));
  QVERIFY(!text.contains("Gr"));

  Named<QAction>(w, "MnuPOPBPreview")->trigger();
  QVERIFY(!pane->isVisible());
  QVERIFY(!Named<QAction>(w, "MnuPOPBPreview")->isChecked());
}

void TestPreview::postedTasksRunOnTheWindowsThreadAndDieWithIt() {
  QueueDrive drive;
  auto h = MakeLoadedWindow();
  sorvane::form::FormView& view = *h->window;
  std::atomic<bool> ranOnWindowThread{false};
  const Qt::HANDLE windowThread = QThread::currentThreadId();
  std::thread poster([&] {
    view.PostToGuiThread(
        [&] { ranOnWindowThread = QThread::currentThreadId() == windowThread; });
  });
  poster.join();
  QTRY_VERIFY(ranOnWindowThread.load());

  // Posted, then the window goes before the events run: never run.
  auto ran = std::make_shared<std::atomic<bool>>(false);
  std::thread late([&view, ran] { view.PostToGuiThread([ran] { *ran = true; }); });
  late.join();
  h.reset();
  QTest::qWait(50);
  QVERIFY(!ran->load());
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
