// The window as designed: every control's kind, caption, tooltip, place in
// twips, parent and colour; the tab order; the menus; title, client size,
// centring and icons; and that resizing moves nothing.
#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <map>

#include "app/flex_grid_widget.h"
#include "app/icons.h"
#include "test_support.h"

using testing_support::Harness;
using testing_support::MakeLoadedWindow;
using testing_support::MakeWindow;
using testing_support::TempDrive;

namespace icons = sorvane::app::icons;

Q_DECLARE_METATYPE(QRect)

namespace {

// The controls in their design tab order.
const QStringList kTabOrder = {
    "Frame1",     "Option1_1", "Frame2",     "Option2_1",  "cmd_GO",     "Frame4",
    "txt_Info3",  "txt_Info1", "txt_Info2",  "MSFlexGrid1", "cmd_UP",    "cmd_DN",
    "cmd_MAGIC2", "cmd_LT",    "cmd_RT",     "cmd_DELETE", "cmd_FLAG",   "cmd_UNFLAG",
    "cmd_HOLD",   "Frame3",    "Option3_1",  "Option3_2",  "Option3_3",  "cmd_HO",
    "cmd_MAGIC1", "txt_NbSelV", "txt_NbSelH", "cmd_ERRORE", "cmd_RELEASE"};

QString Caption(QWidget* w) {
  if (auto* frame = qobject_cast<QGroupBox*>(w)) return frame->title();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text();
  return QString();
}

QString Kind(QWidget* w) {
  if (qobject_cast<QGroupBox*>(w)) return "frame";
  if (qobject_cast<QRadioButton*>(w)) return "option";
  if (qobject_cast<QPushButton*>(w)) return "button";
  if (qobject_cast<QLineEdit*>(w)) return "text";
  if (qobject_cast<sorvane::app::FlexGridWidget*>(w)) return "grid";
  return "other";
}

// A point of `w` where nothing but its background is drawn.
QPoint BackgroundPoint(QWidget* w) {
  if (qobject_cast<QRadioButton*>(w)) return {w->width() - 2, 1};
  if (qobject_cast<QLineEdit*>(w)) return {w->width() - 4, w->height() - 4};
  if (qobject_cast<QPushButton*>(w)) return {3, 3};
  return {w->width() - 3, 2};  // frames: right of the caption
}

QRgb PixelOf(QWidget* w, QPoint at) {
  const QImage image = w->grab().toImage();
  return image.pixel(at);
}

bool SameImage(const QIcon& icon, const QPixmap& expected) {
  return icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32) ==
         expected.toImage().convertToFormat(QImage::Format_ARGB32);
}

QStringList ItemsOf(QMenu* menu) {
  QStringList items;
  for (QAction* a : menu->actions()) items << (a->isSeparator() ? QString("-") : a->text());
  return items;
}

QStringList NamesOf(QMenu* menu) {
  QStringList names;
  for (QAction* a : menu->actions()) names << a->objectName();
  return names;
}

}  // namespace

class TestWindow : public QObject {
  Q_OBJECT

 private slots:
  void init() { drive_ = std::make_unique<TempDrive>(); }
  void cleanup() {
    h_.reset();
    drive_.reset();
  }

  void inventory_data();
  void inventory();
  void tabOrderFollowsDesign();
  void menuBarHasThreeMenusInOrder();
  void menuItems_data();
  void menuItems();
  void selectAllHasCtrlA();
  void titleSizeAndPlace();
  void pictureButtonsShowTheirIcons_data();
  void pictureButtonsShowTheirIcons();
  void frameCaptionsAreMagenta();
  void gridIsConfiguredAsDesigned();
  void resizingMovesNothing();

 private:
  frm_Sorvane& Window() {
    if (!h_) h_ = MakeLoadedWindow();
    return *h_->window;
  }

  std::unique_ptr<TempDrive> drive_;
  std::unique_ptr<Harness> h_;
};

void TestWindow::inventory_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("toolTip");
  QTest::addColumn<QRect>("twips");
  QTest::addColumn<QString>("parent");  // empty: the client area
  QTest::addColumn<QColor>("back");     // invalid: the style's own face

  const QColor frame(192, 255, 192), option(255, 192, 255), none;
  const QString remailers =
      "Selected Remailer (P:\\Mercury=mx1.example.org,Q:\\Mercury=mx2.example.org)";
  auto row = [](const char* name, const char* kind, QString caption, QString toolTip, QRect twips,
                const char* parent, QColor back) {
    QTest::newRow(name) << QString(name) << QString(kind) << caption << toolTip << twips
                        << QString(parent) << back;
  };
  row("Frame1", "frame", "Parameters 1", remailers, {120, 120, 1455, 975}, "", frame);
  row("Option1_1", "option", "P:\\Mercury", "", {120, 360, 1215, 255}, "Frame1", option);
  row("Frame2", "frame", "Parameters 2", "Folder to peep in", {1680, 120, 3135, 975}, "", frame);
  row("Option2_1", "option", "\\Queue", "", {480, 360, 1455, 255}, "Frame2", option);
  row("cmd_GO", "button", "GO", "Forces Reloading of Grid", {4920, 120, 2895, 255}, "",
      QColor(0, 255, 0));
  row("Frame4", "frame", "Files Processed (Number/Size)", "", {4920, 480, 2895, 615}, "", frame);
  row("txt_Info3", "text", "00 000", "", {2160, 240, 615, 285}, "Frame4", QColor(255, 128, 128));
  row("txt_Info1", "text", "00 000", "", {120, 240, 615, 285}, "Frame4", QColor(128, 255, 128));
  row("txt_Info2", "text", "00 000 000 000", "", {840, 240, 1215, 285}, "Frame4",
      QColor(128, 255, 128));
  row("cmd_UP", "button", "", "", {8280, 120, 255, 375}, "", none);
  row("cmd_DN", "button", "", "", {8280, 720, 255, 375}, "", none);
  row("cmd_MAGIC2", "button", "", "MAGIC2 (To View Selected Messages Content)",
      {9360, 720, 375, 375}, "", none);
  row("cmd_LT", "button", "", "", {7920, 480, 375, 255}, "", none);
  row("cmd_RT", "button", "", "", {8520, 480, 375, 255}, "", none);
  row("cmd_DELETE", "button", "", "DELETE (To Delete Selected Messages Contents)",
      {9720, 720, 375, 375}, "", none);
  row("cmd_FLAG", "button", "", "FLAG (To Flag Selected Messages)", {10080, 720, 375, 375}, "",
      none);
  row("cmd_UNFLAG", "button", "", "UNFLAG (To UnFlag Selected Messages)",
      {10440, 720, 375, 375}, "", none);
  row("cmd_HOLD", "button", "H", "HOLD (To Move Selected Messages in Wait Queue)",
      {11280, 720, 255, 375}, "", QColor(255, 255, 255));
  row("Frame3", "frame", "Parameters3", "Special Subfolder (When applicable)",
      {9000, 120, 2775, 495}, "", frame);
  row("Option3_1", "option", "", "", {120, 240, 615, 195}, "Frame3", option);
  row("Option3_2", "option", "\\Wait", "", {840, 240, 855, 195}, "Frame3", option);
  row("Option3_3", "option", "\\Errors", "", {1800, 240, 855, 195}, "Frame3", option);
  row("cmd_HO", "button", "", "", {8280, 480, 255, 255}, "", QColor(255, 128, 0));
  row("cmd_MAGIC1", "button", "", "MAGIC1 (To View Selected Messages Content)",
      {9000, 720, 375, 375}, "", none);
  row("txt_NbSelV", "text", "", "", {7920, 840, 375, 285}, "", QColor(255, 255, 255));
  row("txt_NbSelH", "text", "", "", {8520, 840, 375, 285}, "", QColor(255, 255, 255));
  row("cmd_ERRORE", "button", "E", "ERRORE (To Move Selected Messages in Error Queue)",
      {11040, 720, 255, 375}, "", QColor(255, 128, 0));
  row("cmd_RELEASE", "button", "R",
      "RELEASE (To Move Selected Messages back in normal  Queue)", {11520, 720, 255, 375}, "",
      QColor(0, 255, 0));
  row("MSFlexGrid1", "grid", "",
      "Double-Click to Modify, Right-Click for PopupMenu,Left-Click on Hd to Sort",
      {120, 1200, 11655, 6975}, "", none);
}

// Design-time state: before Form_Load, so the captions are the initial texts.
void TestWindow::inventory() {
  QFETCH(QString, name);
  QFETCH(QString, kind);
  QFETCH(QString, caption);
  QFETCH(QString, toolTip);
  QFETCH(QRect, twips);
  QFETCH(QString, parent);
  QFETCH(QColor, back);

  h_ = MakeWindow();
  frm_Sorvane& w = *h_->window;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QWidget* control = w.findChild<QWidget*>(name);
  QVERIFY2(control != nullptr, qPrintable(name));
  QCOMPARE(Kind(control), kind);
  if (kind != "grid") QCOMPARE(Caption(control), caption);
  if (kind == "grid")
    QCOMPARE(QString::fromStdString(w.Grid().ToolTipText()), toolTip);
  else
    QCOMPARE(control->toolTip(), toolTip);

  const int tpp = w.TwipsPerPixel();
  const QRect pixels(qRound(twips.x() / double(tpp)), qRound(twips.y() / double(tpp)),
                     qRound(twips.width() / double(tpp)), qRound(twips.height() / double(tpp)));
  QCOMPARE(control->geometry(), pixels);
  if (tpp == 15) {
    const QRect g = control->geometry();
    QCOMPARE(QRect(g.x() * tpp, g.y() * tpp, g.width() * tpp, g.height() * tpp), twips);
  }

  QWidget* expectedParent =
      parent.isEmpty() ? w.centralWidget() : w.findChild<QWidget*>(parent);
  QVERIFY(expectedParent != nullptr);
  QCOMPARE(control->parentWidget(), expectedParent);

  if (back.isValid()) QCOMPARE(QColor(PixelOf(control, BackgroundPoint(control))), back);
  // Graphical buttons show their colour, not an icon; picture buttons an icon.
  if (auto* button = qobject_cast<QPushButton*>(control))
    QCOMPARE(button->icon().isNull(), back.isValid());
}

void TestWindow::tabOrderFollowsDesign() {
  frm_Sorvane& w = Window();
  QWidget* start = w.findChild<QWidget*>("Frame1");
  QVERIFY(start != nullptr);
  QStringList seen;
  QWidget* at = start;
  do {
    if (kTabOrder.contains(at->objectName()) && !seen.contains(at->objectName()))
      seen << at->objectName();
    at = at->nextInFocusChain();
  } while (at != start && seen.size() < kTabOrder.size());
  QCOMPARE(seen, kTabOrder);
}

void TestWindow::menuBarHasThreeMenusInOrder() {
  frm_Sorvane& w = Window();
  QStringList titles, names;
  for (QAction* a : w.menuBar()->actions()) {
    titles << a->text();
    names << (a->menu() ? a->menu()->objectName() : QString());
  }
  QCOMPARE(titles, (QStringList{"Explorer1", "Explorer2", "Grid"}));
  QCOMPARE(names, (QStringList{"MnuExplorer1", "MnuEXplorer2", "MnuGrid"}));
  QCOMPARE(ItemsOf(w.MnuGrid), (QStringList{"Header", "Body"}));
  QCOMPARE(w.MnuGrid->actions().at(0)->menu(), w.MnuPOPH);
  QCOMPARE(w.MnuGrid->actions().at(1)->menu(), w.MnuPOPB);
}

void TestWindow::menuItems_data() {
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QStringList>("captions");
  QTest::addColumn<QStringList>("names");
  const QStringList explorer = {"Me",
                                "Mail",
                                "P:\\Mercury\\Logs\\Mercury_C",
                                "P:\\Mercury\\Logs\\Mercury_E",
                                "P:\\Pmail\\Mail\\Admin",
                                "P:\\Pmail\\Mail\\_Bounces",
                                "P:\\Pmail\\Mail\\_Remail"};
  QStringList names1, names2;
  for (int i = 1; i <= 7; ++i) {
    names1 << QString("MnuSExplorer1_%1").arg(i);
    names2 << QString("MnuSExplorer2_%1").arg(i);
  }
  QTest::newRow("Explorer1") << "MnuExplorer1" << explorer << names1;
  QTest::newRow("Explorer2") << "MnuEXplorer2" << explorer << names2;
  QTest::newRow("Header") << "MnuPOPH" << QStringList{"Sort x", "Sort +", "Sort -"}
                          << QStringList{"MnuPOPHSortX", "MnuPOPHSortA", "MnuPOPHSortD"};
  QTest::newRow("Body") << "MnuPOPB"
                        << QStringList{"Select All", "-",      "Delete", "Flag",
                                       "UnFlag",     "Magic1", "Magic2", "Magic3",
                                       "-",          "Errore", "Hold",   "Release"}
                        << QStringList{"MnuPOPBSelectAll", "sep1",          "MnuPOPBDelete",
                                       "MnuPOPBFlag",      "MnuPOPBUnFlag", "MnuPOPBMagic1",
                                       "MnuPOPBMagic2",    "MnuPOPBMagic3", "sep2",
                                       "MnuPOPBErrore",    "MnuPOPBHold",   "MnuPOPBRelease"};
}

void TestWindow::menuItems() {
  QFETCH(QString, menu);
  QFETCH(QStringList, captions);
  QFETCH(QStringList, names);
  frm_Sorvane& w = Window();
  QMenu* m = w.findChild<QMenu*>(menu);
  QVERIFY2(m != nullptr, qPrintable(menu));
  QCOMPARE(ItemsOf(m), captions);
  QCOMPARE(NamesOf(m), names);

  // The members point at the same actions the menus hold.
  const std::map<QString, QAction*> members = {
      {"MnuPOPHSortX", w.MnuPOPHSortX},   {"MnuPOPHSortA", w.MnuPOPHSortA},
      {"MnuPOPHSortD", w.MnuPOPHSortD},   {"MnuPOPBSelectAll", w.MnuPOPBSelectAll},
      {"MnuPOPBDelete", w.MnuPOPBDelete}, {"MnuPOPBFlag", w.MnuPOPBFlag},
      {"MnuPOPBUnFlag", w.MnuPOPBUnFlag}, {"MnuPOPBMagic1", w.MnuPOPBMagic1},
      {"MnuPOPBMagic2", w.MnuPOPBMagic2}, {"MnuPOPBMagic3", w.MnuPOPBMagic3},
      {"MnuPOPBErrore", w.MnuPOPBErrore}, {"MnuPOPBHold", w.MnuPOPBHold},
      {"MnuPOPBRelease", w.MnuPOPBRelease}};
  for (int i = 0; i < m->actions().size(); ++i) {
    QAction* a = m->actions().at(i);
    if (auto it = members.find(a->objectName()); it != members.end())
      QCOMPARE(it->second, a);
    if (menu == "MnuExplorer1") QCOMPARE(w.MnuSExplorer1[i + 1], a);
    if (menu == "MnuEXplorer2") QCOMPARE(w.MnuSExplorer2[i + 1], a);
  }
}

void TestWindow::selectAllHasCtrlA() {
  frm_Sorvane& w = Window();
  QCOMPARE(w.MnuPOPBSelectAll->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
  for (QMenu* m : {w.MnuExplorer1, w.MnuEXplorer2, w.MnuPOPH, w.MnuPOPB})
    for (QAction* a : m->actions())
      if (a != w.MnuPOPBSelectAll) QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->objectName()));
}

void TestWindow::titleSizeAndPlace() {
  h_ = MakeWindow();
  frm_Sorvane& w = *h_->window;
  QVERIFY(w.windowTitle() != "Sorvane");  // the design caption until start-up
  QVERIFY(w.Form_Load());
  QCOMPARE(w.windowTitle(), QString("Sorvane"));
  QVERIFY(!w.windowIcon().isNull());
  QVERIFY(QTest::qWaitForWindowExposed(&w));

  const int tpp = w.TwipsPerPixel();
  QCOMPARE(tpp, qRound(1440.0 / w.logicalDpiX()));
  QCOMPARE(w.centralWidget()->size(), QSize(qRound(11880.0 / tpp), qRound(8310.0 / tpp)));
  QCOMPARE(w.centralWidget()->y(), w.menuBar()->height());

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QCOMPARE(w.x(), screen.x() + (screen.width() - w.width()) / 2);
  QCOMPARE(w.y(), screen.y() + (screen.height() - w.height()) / 2);
}

void TestWindow::pictureButtonsShowTheirIcons_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QPixmap>("face");
  QTest::newRow("cmd_UP") << "cmd_UP" << icons::Arrow(icons::Direction::kUp, 16);
  QTest::newRow("cmd_DN") << "cmd_DN" << icons::Arrow(icons::Direction::kDown, 16);
  QTest::newRow("cmd_LT") << "cmd_LT" << icons::Arrow(icons::Direction::kLeft, 16);
  QTest::newRow("cmd_RT") << "cmd_RT" << icons::Arrow(icons::Direction::kRight, 16);
  QTest::newRow("cmd_MAGIC1") << "cmd_MAGIC1" << icons::ConcentricSquares(16);
  QTest::newRow("cmd_MAGIC2") << "cmd_MAGIC2" << icons::ConcentricSquares(16);
  QTest::newRow("cmd_DELETE") << "cmd_DELETE" << icons::WarningTriangle(16);
  QTest::newRow("cmd_FLAG") << "cmd_FLAG" << icons::SmilingFace(16);
  QTest::newRow("cmd_UNFLAG") << "cmd_UNFLAG" << icons::FrowningFace(16);
}

void TestWindow::pictureButtonsShowTheirIcons() {
  QFETCH(QString, name);
  QFETCH(QPixmap, face);
  auto* button = Window().findChild<QPushButton*>(name);
  QVERIFY(button != nullptr);
  QVERIFY(button->text().isEmpty());
  QVERIFY(SameImage(button->icon(), face));
  QVERIFY(button->iconSize().width() <= std::min(button->width(), button->height()));
}

void TestWindow::frameCaptionsAreMagenta() {
  frm_Sorvane& w = Window();
  for (QGroupBox* frame : {w.Frame1, w.Frame2, w.Frame3, w.Frame4}) {
    const QImage image = frame->grab().toImage();
    bool magenta = false;
    for (int y = 0; y < 16 && !magenta; ++y)
      for (int x = 0; x < image.width() && !magenta; ++x)
        magenta = QColor(image.pixel(x, y)) == QColor(255, 0, 255);
    QVERIFY2(magenta, qPrintable(frame->objectName()));
  }
  // The options inside keep black captions.
  QCOMPARE(w.Option3[2]->palette().color(QPalette::WindowText), QColor(Qt::black));
}

void TestWindow::gridIsConfiguredAsDesigned() {
  frm_Sorvane& w = Window();
  QCOMPARE(w.Grid().Cols(), 10);
  QCOMPARE(w.Grid().FixedRows(), 1);
  QCOMPARE(w.Grid().FixedCols(), 1);
  QCOMPARE(w.MSFlexGrid1->font().pointSizeF(), 8.25);
  // Column widths follow the width unit u = round(8.25 x twips per pixel).
  const int u = qRound(8.25 * w.TwipsPerPixel());
  const int multiples[10] = {3, 8, 2, 3, 7, 18, 25, 15, 25, 25};
  for (int c = 0; c < 10; ++c) QCOMPARE(w.Grid().ColWidth(c), multiples[c] * u);
}

void TestWindow::resizingMovesNothing() {
  frm_Sorvane& w = Window();
  std::map<QString, QRect> before;
  for (const QString& name : kTabOrder) before[name] = w.findChild<QWidget*>(name)->geometry();
  w.resize(w.width() + 150, w.height() + 120);
  QTest::qWait(20);
  for (const QString& name : kTabOrder)
    QCOMPARE(w.findChild<QWidget*>(name)->geometry(), before[name]);
  w.resize(w.width() - 400, w.height() - 300);
  QTest::qWait(20);
  for (const QString& name : kTabOrder)
    QCOMPARE(w.findChild<QWidget*>(name)->geometry(), before[name]);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
