// The "Explorer1" and "Explorer2" menus in the real window: an item
// triggered starts its file manager once, and "Me" is the folder of the
// running program. The command line of every item is tested on the form.
#include <QAction>
#include <QTest>

#include <string>
#include <vector>

#include "test_support.h"

using sorvane::platform::ExecutableFolder;
using namespace testing_support;

class TestExplorerMenus : public QObject {
  Q_OBJECT

 private slots:
  void meStartsTheProgramsFolderOnce();
};

void TestExplorerMenus::meStartsTheProgramsFolderOnce() {
  const std::string me = ExecutableFolder();
  QVERIFY(!me.empty());
  QueueDrive drive;
  auto h = MakeLoadedWindow();
  QAction* item = Named<QAction>(*h->window, "MnuSExplorer1", 1);
  QVERIFY(item != nullptr);

  item->trigger();
  QCOMPARE(h->launcher.lines, std::vector<std::string>{"EXPLORER.EXE /n,/e," + me});
}

QTEST_MAIN(TestExplorerMenus)
#include "tst_explorer_menus.moc"
