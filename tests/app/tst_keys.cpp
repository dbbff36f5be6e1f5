// The keys the Qt window binds: menu shortcut texts of the control inventory
// as Qt key sequences, and the mapping between Qt keys and the Windows
// virtual-key codes the grid and the form work in.
#include <QKeySequence>
#include <QTest>

#include <set>
#include <vector>

#include "app/flex_grid_widget.h"

using sorvane::app::QtKeyOf;
using sorvane::app::ShortcutKeys;
using sorvane::app::WindowsKeyCode;

namespace {

// Every Qt key WindowsKeyCode can know: the Latin-1 keys and the block of
// function and navigation keys.
std::vector<int> CandidateQtKeys() {
  std::vector<int> keys;
  for (int k = 0x20; k <= 0xff; ++k) keys.push_back(k);
  for (int k = 0x01000000; k <= 0x010000ff; ++k) keys.push_back(k);
  return keys;
}

bool IsModifierCode(int vk) { return vk == 16 || vk == 17 || vk == 18; }

}  // namespace

class TestKeys : public QObject {
  Q_OBJECT

 private slots:
  void shortcutTextsBindTheirKeys_data();
  void shortcutTextsBindTheirKeys();
  void everyMappedCodeComesBack();
  void windowsCodesOfCommonKeys_data();
  void windowsCodesOfCommonKeys();
};

void TestKeys::shortcutTextsBindTheirKeys_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QKeySequence>("keys");
  QTest::newRow("Ctrl+A") << "Ctrl+A" << QKeySequence(Qt::CTRL | Qt::Key_A);
  QTest::newRow("lower case") << "ctrl+a" << QKeySequence(Qt::CTRL | Qt::Key_A);
  QTest::newRow("Ctrl+Shift+Del") << "Ctrl+Shift+Del"
                                  << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete);
  QTest::newRow("Alt+F4") << "Alt+F4" << QKeySequence(Qt::ALT | Qt::Key_F4);
  QTest::newRow("F24 alone") << "F24" << QKeySequence(Qt::Key_F24);
  QTest::newRow("Shift+PgDn") << "Shift+PgDn" << QKeySequence(Qt::SHIFT | Qt::Key_PageDown);
  QTest::newRow("digit") << "Ctrl+7" << QKeySequence(Qt::CTRL | Qt::Key_7);
  // No key named: nothing bound.
  QTest::newRow("Ctrl+") << "Ctrl+" << QKeySequence();
  QTest::newRow("empty") << "" << QKeySequence();
  QTest::newRow("modifier alone") << "Ctrl" << QKeySequence();
  QTest::newRow("repeated modifier") << "Ctrl+Ctrl+A" << QKeySequence();
  QTest::newRow("two keys") << "Ctrl+A+B" << QKeySequence();
  QTest::newRow("unknown name") << "Ctrl+Banana" << QKeySequence();
}

void TestKeys::shortcutTextsBindTheirKeys() {
  QFETCH(QString, text);
  QFETCH(QKeySequence, keys);
  QCOMPARE(ShortcutKeys(text.toStdString()), keys);
}

// QtKeyOf knows exactly the codes WindowsKeyCode gives, modifier keys aside,
// and each goes back to its own code.
void TestKeys::everyMappedCodeComesBack() {
  std::set<int> given;
  for (int qtKey : CandidateQtKeys()) {
    const int vk = WindowsKeyCode(qtKey);
    if (vk != 0 && !IsModifierCode(vk)) given.insert(vk);
  }
  // The scan above found the keys the window binds.
  for (int vk : {int('A'), int('Z'), int('0'), int('9'), 112, 135, 46, 37, 40, 13, 27})
    QVERIFY2(given.count(vk) == 1, qPrintable(QString::number(vk)));

  for (int vk = -1; vk <= 1024; ++vk) {
    const int qtKey = QtKeyOf(vk);
    if (given.count(vk) == 0) {
      if (!IsModifierCode(vk))
        QVERIFY2(qtKey == 0, qPrintable(QStringLiteral("code %1 maps to a Qt key").arg(vk)));
      continue;
    }
    QVERIFY2(qtKey != 0, qPrintable(QStringLiteral("code %1 has no Qt key").arg(vk)));
    QCOMPARE(WindowsKeyCode(qtKey), vk);
  }
}

void TestKeys::windowsCodesOfCommonKeys_data() {
  QTest::addColumn<int>("qtKey");
  QTest::addColumn<int>("vk");
  QTest::newRow("A") << int(Qt::Key_A) << 65;
  QTest::newRow("Z") << int(Qt::Key_Z) << 90;
  QTest::newRow("0") << int(Qt::Key_0) << 48;
  QTest::newRow("F1") << int(Qt::Key_F1) << 112;
  QTest::newRow("F24") << int(Qt::Key_F24) << 135;
  QTest::newRow("Delete") << int(Qt::Key_Delete) << 46;
  QTest::newRow("Left") << int(Qt::Key_Left) << 37;
  QTest::newRow("Down") << int(Qt::Key_Down) << 40;
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 13;
  QTest::newRow("Backtab") << int(Qt::Key_Backtab) << 9;
  QTest::newRow("Shift") << int(Qt::Key_Shift) << 16;
  QTest::newRow("lower-case letter") << int('a') << 0;
  QTest::newRow("F25") << int(Qt::Key_F25) << 0;
  QTest::newRow("Print") << int(Qt::Key_Print) << 0;
}

void TestKeys::windowsCodesOfCommonKeys() {
  QFETCH(int, qtKey);
  QFETCH(int, vk);
  QCOMPARE(WindowsKeyCode(qtKey), vk);
}

QTEST_APPLESS_MAIN(TestKeys)
#include "tst_keys.moc"
