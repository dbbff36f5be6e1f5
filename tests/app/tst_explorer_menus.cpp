// The "Explorer1" and "Explorer2" menus: the exact command line of every
// item, "Mail" following the queue folder, and a file manager that cannot
// start leaving the window usable.
#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "app/single_instance.h"
#include "test_support.h"

using sorvane::platform::ExecutableFolder;
using sorvane::platform::Launcher;
using namespace testing_support;

namespace {

constexpr char kTreePrefix[] = "EXPLORER.EXE /n,/e,";
constexpr char kPlainPrefix[] = "EXPLORER.EXE /n,";

const std::array<QAction*, 8>& Items(frm_Sorvane& w, int menu) {
  return menu == 1 ? w.MnuSExplorer1 : w.MnuSExplorer2;
}

// Counts the starts it refuses.
class FailingLauncher : public Launcher {
 public:
  bool Start(const std::string& commandLine) override {
    lines.push_back(commandLine);
    return false;
  }
  std::vector<std::string> lines;
};

}  // namespace

class TestExplorerMenus : public QObject {
  Q_OBJECT

 private slots:
  void itemStartsExactCommandLine_data();
  void itemStartsExactCommandLine();
  void mailFollowsQueueFolder_data();
  void mailFollowsQueueFolder();
  void sameItemTwiceStartsTwice();
  void indexOutsideTheArrayStartsNothing();
  void failedStartLeavesWindowUsable();
};

void TestExplorerMenus::itemStartsExactCommandLine_data() {
  QTest::addColumn<int>("menu");
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("line");
  const QString me = QString::fromStdString(ExecutableFolder());
  const struct {
    const char* caption;
    QString folder;
  } items[] = {
      {"Me", me},
      {"Mail", "P:\\Mercury\\Queue"},
      {"P:\\Mercury\\Logs\\Mercury_C", "P:\\Mercury\\Logs\\Mercury_C"},
      {"P:\\Mercury\\Logs\\Mercury_E", "P:\\Mercury\\Logs\\Mercury_E"},
      {"P:\\Pmail\\Mail\\Admin", "P:\\Pmail\\Mail\\Admin"},
      {"P:\\Pmail\\Mail\\_Bounces", "P:\\Pmail\\Mail\\_Bounces"},
      {"P:\\Pmail\\Mail\\_Remail", "P:\\Pmail\\Mail\\_Remail"},
  };
  for (int menu = 1; menu <= 2; ++menu) {
    const QString prefix = menu == 1 ? kTreePrefix : kPlainPrefix;
    for (int index = 1; index <= 7; ++index) {
      const auto& item = items[index - 1];
      QTest::addRow("Explorer%d %s", menu, item.caption)
          << menu << index << QString(item.caption) << prefix + item.folder;
    }
  }
}

void TestExplorerMenus::itemStartsExactCommandLine() {
  QFETCH(int, menu);
  QFETCH(int, index);
  QFETCH(QString, caption);
  QFETCH(QString, line);
  QVERIFY(!QString::fromStdString(ExecutableFolder()).isEmpty());
  TempDrive drive;
  auto h = MakeLoadedWindow();
  QAction* item = Items(*h->window, menu)[index];
  QVERIFY(item != nullptr);
  QCOMPARE(item->text(), caption);

  item->trigger();
  QCOMPARE(h->launcher.lines, std::vector<std::string>{line.toStdString()});
}

void TestExplorerMenus::mailFollowsQueueFolder_data() {
  QTest::addColumn<int>("option");
  QTest::addColumn<QString>("folder");
  QTest::newRow("normal") << 1 << "P:\\Mercury\\Queue";
  QTest::newRow("wait") << 2 << "P:\\Mercury\\Queue\\Wait";
  QTest::newRow("errors") << 3 << "P:\\Mercury\\Queue\\Errors";
}

void TestExplorerMenus::mailFollowsQueueFolder() {
  QFETCH(int, option);
  QFETCH(QString, folder);
  TempDrive drive;
  auto h = MakeLoadedWindow();
  h->window->form().Option3_Click(3);
  h->window->form().Option3_Click(static_cast<std::int16_t>(option));

  h->window->MnuSExplorer1[2]->trigger();
  h->window->MnuSExplorer2[2]->trigger();
  QCOMPARE(h->launcher.lines,
           (std::vector<std::string>{kTreePrefix + folder.toStdString(),
                                     kPlainPrefix + folder.toStdString()}));
}

// "/n" asks for a new window each time: nothing is merged or skipped.
void TestExplorerMenus::sameItemTwiceStartsTwice() {
  TempDrive drive;
  auto h = MakeLoadedWindow();
  h->window->MnuSExplorer2[7]->trigger();
  h->window->MnuSExplorer2[7]->trigger();
  const std::string line = std::string(kPlainPrefix) + "P:\\Pmail\\Mail\\_Remail";
  QCOMPARE(h->launcher.lines, (std::vector<std::string>{line, line}));
}

// Items 3 to 7 open what their own caption says at the time of the click.
void TestExplorerMenus::indexOutsideTheArrayStartsNothing() {
  TempDrive drive;
  auto h = MakeLoadedWindow();
  for (const std::int16_t index : {0, -1, 8, 32767}) {
    h->window->form().MnuSExplorer1_Click(index);
    h->window->form().MnuSExplorer2_Click(index);
  }
  QVERIFY(h->launcher.lines.empty());
}

void TestExplorerMenus::failedStartLeavesWindowUsable() {
  TempDrive drive;
  for (const char* base : {"A", "B"}) WriteJob(drive, Job(base));
  FailingLauncher launcher;
  sorvane::app::SingleInstance instance(
      QStringLiteral("sorvane-explorer-test-%1").arg(QCoreApplication::applicationPid()));
  SorvaneDeps deps;
  deps.launcher = &launcher;
  deps.instance = &instance;
  deps.showPopup = [](QMenu*, const QPoint&) {};
  frm_Sorvane window(deps);
  QVERIFY(window.Form_Load());

  for (int index = 1; index <= 7; ++index) {
    window.MnuSExplorer1[index]->trigger();
    window.MnuSExplorer2[index]->trigger();
  }
  QCOMPARE(launcher.lines.size(), std::size_t{14});
  QVERIFY(window.isVisible());
  QVERIFY(window.isEnabled());

  // Still answers commands: a rescan and Select All work as before.
  drive.Write("Mercury\\Queue\\C.QDF", "Subject: late\r\n\r\nbody");
  window.cmd_GO->click();
  QCOMPARE(window.Grid().Rows(), 4);
  window.MnuPOPBSelectAll->trigger();
  QCOMPARE(window.txt_NbSelV->text(), QString("3"));
}

QTEST_MAIN(TestExplorerMenus)
#include "tst_explorer_menus.moc"
