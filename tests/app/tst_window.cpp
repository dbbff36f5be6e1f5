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

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "app/flex_grid_widget.h"
#include "app/icons.h"
#include "form/control_inventory.h"
#include "form/tab_order.h"
#include "form/shortcut.h"
#include "grid/column_sizing.h"
#include "test_support.h"

using testing_support::Harness;
using testing_support::MakeLoadedWindow;
using testing_support::MakeWindow;
using testing_support::GridWidget;
using testing_support::Named;
using testing_support::QueueDrive;

namespace icons = sorvane::app::icons;

// Checks the main window against the form's design tables: each *_data slot builds rows from the
// control inventory, the menu tree or a list of shortcut texts, and the matching test fetches one
// row and compares it with the widget the window built, found by its object name. Most tests share
// one loaded window that Window() makes on first use and cleanup() drops together with the drive.
// inventory and titleSizeAndPlace instead build an unloaded window with MakeWindow, so they see
// design-time state. Places are compared in pixels by dividing twips by the window's twips per
// pixel, and colours by sampling grabbed images.
Q_DECLARE_METATYPE(QRect)

namespace {

namespace form = sorvane::form;

// Decodes by pointer and length, so the view need not end in a null character.
QString Text(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The Qt object name the window gives a control or menu item of the
// inventory: "Option3_2" for Option3(2).
QString ObjectName(std::string_view name, int index) {
  // Index 0 means no suffix: ObjectName("Frame1", 0) gives "Frame1".
  return index == 0 ? Text(name) : Text(name) + QLatin1Char('_') + QString::number(index);
}

// The inventory's controls in their tab order.
QStringList TabOrder() {
  // Sorts pointers so the inventory itself stays in place; std::sort is not stable, so controls
  // with equal tabIndex can come out in either order.
  std::vector<const form::ControlSpec*> specs;
  for (const form::ControlSpec& c : form::Controls()) specs.push_back(&c);
  std::sort(specs.begin(), specs.end(),
            [](const auto* a, const auto* b) { return a->tabIndex < b->tabIndex; });
  QStringList names;
  for (const auto* c : specs) names << ObjectName(c->name, c->index);
  return names;
}

// Only widgets with a caption return one; any other widget gives an empty string, and inventory
// skips the caption check for the grid.
QString Caption(QWidget* w) {
  if (auto* frame = qobject_cast<QGroupBox*>(w)) return frame->title();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text();
  return QString();
}

// The strings match those inventory_data writes for each ControlKind; "other" matches no row, so a
// widget of an unexpected type fails the comparison.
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
  // Points sit inside the widget away from text and borders: for a 100 x 20 line edit, (96, 16).
  if (qobject_cast<QRadioButton*>(w)) return {w->width() - 2, 1};
  if (qobject_cast<QLineEdit*>(w)) return {w->width() - 4, w->height() - 4};
  if (qobject_cast<QPushButton*>(w)) return {3, 3};
  return {w->width() - 3, 2};  // frames: right of the caption
}

QRgb PixelOf(QWidget* w, QPoint at) {
  const QImage image = w->grab().toImage();
  return image.pixel(at);
}

// Both images are converted to ARGB32 so that a difference of pixel format alone does not make
// equal pictures compare unequal; the icon is asked for a pixmap at the expected size.
bool SameImage(const QIcon& icon, const QPixmap& expected) {
  return icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32) ==
         expected.toImage().convertToFormat(QImage::Format_ARGB32);
}

QStringList ItemsOf(QMenu* menu) {
  QStringList items;
  // A separator becomes "-", the same mark menuItems_data gives a separator item.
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
  // Runs before each test function and each data row, so every row gets its own drive.
  void init() { drive_ = std::make_unique<QueueDrive>(); }
  void cleanup() {
    // The window goes before the drive it was loaded from, so it is destroyed while that drive
    // still exists.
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
  void shortcutTextsBecomeQtSequences_data();
  void shortcutTextsBecomeQtSequences();
  void titleSizeAndPlace();
  void pictureButtonsShowTheirIcons_data();
  void pictureButtonsShowTheirIcons();
  void frameCaptionsAreMagenta();
  void gridIsConfiguredAsDesigned();
  void resizingMovesNothingButTheGrid();
  void counterShowsAWholeSixDigitCount();

 private:
  // Lazily made and kept for the rest of the test; tests that assign h_ themselves bypass it.
  frm_Sorvane& Window() {
    if (!h_) h_ = MakeLoadedWindow();
    return *h_->window;
  }

  std::unique_ptr<QueueDrive> drive_;
  std::unique_ptr<Harness> h_;
};

// One row per control of the form's inventory: the window must have built
// exactly what the table says.
void TestWindow::inventory_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("toolTip");
  QTest::addColumn<QRect>("twips");
  QTest::addColumn<QString>("parent");  // empty: the client area
  QTest::addColumn<QColor>("back");     // invalid: the style's own face

  // Graphical and picture buttons both map to "button"; they are told apart only by the icon check
  // at the end of inventory.
  for (const form::ControlSpec& c : form::Controls()) {
    QString kind;
    switch (c.kind) {
      case form::ControlKind::kFrame: kind = "frame"; break;
      case form::ControlKind::kOptionButton: kind = "option"; break;
      case form::ControlKind::kGraphicalButton:
      case form::ControlKind::kPictureButton: kind = "button"; break;
      case form::ControlKind::kTextBox: kind = "text"; break;
      case form::ControlKind::kGrid: kind = "grid"; break;
    }
    // A control with no back colour gets an invalid QColor, which inventory reads as the style's
    // own face and skips the pixel check.
    const QColor back = c.back ? QColor(c.back->r, c.back->g, c.back->b) : QColor();
    const QString name = ObjectName(c.name, c.index);
    // Each row is named by the object name, so a failure report names the control.
    QTest::newRow(qPrintable(name))
        << name << kind << Text(c.caption) << Text(c.toolTip)
        << QRect(c.place.left, c.place.top, c.place.width, c.place.height)
        << Text(c.container) << back;
  }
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

  // Shown and exposed first so geometry and grabbed pixels come from a real layout.
  h_ = MakeWindow();
  frm_Sorvane& w = *h_->window;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // The only widget of that name: code outside finds controls by name.
  QWidget* control = Named<QWidget>(w, name.toStdString());
  QCOMPARE(Kind(control), kind);
  // The grid has no caption to compare, and its tooltip lives in the model's ToolTipText rather
  // than on the widget.
  if (kind != "grid") QCOMPARE(Caption(control), caption);
  if (kind == "grid")
    QCOMPARE(QString::fromStdString(w.Grid().ToolTipText()), toolTip);
  else
    QCOMPARE(control->toolTip(), toolTip);

  const int tpp = w.TwipsPerPixel();
  // Each twips value is rounded to pixels separately: at 15 twips per pixel, 1200 twips gives 80
  // px and 1210 gives 81 (80.67 rounded).
  const QRect pixels(qRound(twips.x() / double(tpp)), qRound(twips.y() / double(tpp)),
                     qRound(twips.width() / double(tpp)), qRound(twips.height() / double(tpp)));
  QCOMPARE(control->geometry(), pixels);
  // At 15 twips per pixel the round trip must be exact, so every inventory value must be a
  // multiple of 15; 1210 would come back as 81 x 15 = 1215 and fail.
  if (tpp == 15) {
    const QRect g = control->geometry();
    QCOMPARE(QRect(g.x() * tpp, g.y() * tpp, g.width() * tpp, g.height() * tpp), twips);
  }

  // An empty container means the client area, i.e. the central widget; otherwise the container is
  // looked up by name.
  QWidget* expectedParent =
      parent.isEmpty() ? w.centralWidget() : w.findChild<QWidget*>(parent);
  QVERIFY(expectedParent != nullptr);
  QCOMPARE(control->parentWidget(), expectedParent);

  if (back.isValid()) QCOMPARE(QColor(PixelOf(control, BackgroundPoint(control))), back);
  // Graphical buttons show their colour, not an icon; picture buttons an icon.
  if (auto* button = qobject_cast<QPushButton*>(control))
    QCOMPARE(button->icon().isNull(), back.isValid());
}

// Tab goes as the controls stand (form/tab_order.h); frames take no focus.
void TestWindow::tabOrderFollowsDesign() {
  frm_Sorvane& w = Window();
  QStringList kTabOrder;
  // Frames and tab stops with no inventory entry are left out, since neither takes focus.
  for (const form::TabStop& s : form::TabOrder()) {
    const form::ControlSpec* c = form::FindControl(s.name, s.index);
    if (c != nullptr && c->kind != form::ControlKind::kFrame) kTabOrder << ObjectName(s.name, s.index);
  }
  // front() needs at least one focusable stop in the table.
  QWidget* start = w.findChild<QWidget*>(kTabOrder.front());
  QVERIFY(start != nullptr);
  QStringList seen;
  QWidget* at = start;
  // Walks Qt's focus chain from the first stop, keeping each listed name at its first visit and
  // skipping everything else (labels, containers); it stops on wrapping back to the start or once
  // every name is seen, so the recorded order is the order Tab visits them.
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
  // A top-level action without a menu contributes an empty name, which then cannot match a design
  // name.
  for (QAction* a : w.menuBar()->actions()) {
    titles << a->text();
    names << (a->menu() ? a->menu()->objectName() : QString());
  }
  QStringList designTitles, designNames;
  for (const form::MenuSpec& top : form::MenuBar()) {
    designTitles << Text(top.caption);
    designNames << Text(top.name);
  }
  QCOMPARE(titles, designTitles);
  QCOMPARE(names, designNames);
  // The Grid menu holds no items of its own, only the header and body popups as its two submenus.
  QMenu* grid = Named<QMenu>(w, "MnuGrid");
  QCOMPARE(ItemsOf(grid), (QStringList{"Header", "Body"}));
  QCOMPARE(grid->actions().at(0)->menu(), Named<QMenu>(w, "MnuPOPH"));
  QCOMPARE(grid->actions().at(1)->menu(), Named<QMenu>(w, "MnuPOPB"));
}

// One row per menu of the form's menu tree: its items' captions ("-" for a
// separator) and object names.
void TestWindow::menuItems_data() {
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QStringList>("captions");
  QTest::addColumn<QStringList>("names");
  // Held in std::function so the lambda can call itself; a submenu's row is added before its
  // parent's, and its item in the parent gets an empty name.
  std::function<void(const form::MenuSpec&)> add = [&](const form::MenuSpec& m) {
    QStringList captions, names;
    for (const form::MenuSpec& item : m.items) {
      captions << (item.IsSeparator() ? QString("-") : Text(item.caption));
      names << (item.items.empty() ? ObjectName(item.name, item.index) : QString());
      if (!item.items.empty()) add(item);
    }
    QTest::newRow(qPrintable(Text(m.name))) << Text(m.name) << captions << names;
  };
  for (const form::MenuSpec& top : form::MenuBar()) add(top);
}

void TestWindow::menuItems() {
  QFETCH(QString, menu);
  QFETCH(QStringList, captions);
  QFETCH(QStringList, names);
  frm_Sorvane& w = Window();
  QMenu* m = w.findChild<QMenu*>(menu);
  QVERIFY2(m != nullptr, qPrintable(menu));
  QCOMPARE(ItemsOf(m), captions);
  QStringList itemNames = NamesOf(m);
  // Submenu actions have their names blanked to match the empty names the data gives submenu
  // items.
  for (int i = 0; i < m->actions().size(); ++i)
    if (m->actions().at(i)->menu() != nullptr) itemNames[i].clear();  // a submenu
  QCOMPARE(itemNames, names);

  // Each item is the only object of the window with its name, so code that
  // finds it by name finds what the menu holds.
  for (QAction* a : m->actions())
    if (!a->isSeparator() && a->menu() == nullptr)
      QCOMPARE(Named<QAction>(w, a->objectName().toStdString()), a);
}

// Select All has Ctrl+A, Find Ctrl+F, Story F8, Watch F9, Undo Ctrl+Z; no
// other item has a key.
void TestWindow::selectAllHasCtrlA() {
  frm_Sorvane& w = Window();
  // Keys listed per object name; the loop below checks that every other item in these four menus
  // has no shortcut.
  const std::map<std::string, QKeySequence> keyed = {
      {"MnuPOPBSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {"MnuPOPBFind", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"MnuPOPBStory", QKeySequence(Qt::Key_F8)},
      {"MnuPOPBWatch", QKeySequence(Qt::Key_F9)},
      {"MnuPOPBUndo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
  };
  for (const auto& [name, key] : keyed) QCOMPARE(Named<QAction>(w, name)->shortcut(), key);
  for (const char* menu : {"MnuExplorer1", "MnuEXplorer2", "MnuPOPH", "MnuPOPB"})
    for (QAction* a : Named<QMenu>(w, menu)->actions())
      if (!keyed.contains(a->objectName().toStdString()))
        QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->objectName()));
}

// The inventory's shortcut texts, read by the form's parser, give the keys Qt
// itself reads from its own names for them.
void TestWindow::shortcutTextsBecomeQtSequences_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("qtName");
  // Each pair is a parser text and Qt's portable name for the same key, covering case, aliases
  // such as Delete for Del, Enter for Return, Control for Ctrl and PgDn for PgDown, and digit and
  // function keys.
  const char* const rows[][2] = {
      {"Ctrl+A", "Ctrl+A"},          {"ctrl+shift+z", "Ctrl+Shift+Z"},
      {"Alt+Del", "Alt+Del"},        {"Shift+Delete", "Shift+Del"},
      {"Ctrl+0", "Ctrl+0"},          {"Ctrl+9", "Ctrl+9"},
      {"F1", "F1"},                  {"Alt+Shift+F24", "Alt+Shift+F24"},
      {"Ins", "Ins"},                {"Enter", "Return"},
      {"Esc", "Esc"},                {"Space", "Space"},
      {"Tab", "Tab"},                {"Backspace", "Backspace"},
      {"Home", "Home"},              {"End", "End"},
      {"PgUp", "PgUp"},              {"Ctrl+PgDn", "Ctrl+PgDown"},
      {"Up", "Up"},                  {"Down", "Down"},
      {"Left", "Left"},              {"Right", "Right"},
      {"Control+Alt+Shift+Q", "Ctrl+Alt+Shift+Q"}};
  for (const auto& row : rows) QTest::newRow(row[0]) << row[0] << row[1];
}

void TestWindow::shortcutTextsBecomeQtSequences() {
  QFETCH(QString, text);
  QFETCH(QString, qtName);
  const QKeySequence expected = QKeySequence::fromString(qtName, QKeySequence::PortableText);
  // Requiring exactly one combination keeps a name Qt cannot read from passing as an empty
  // sequence equal to an empty parse.
  QCOMPARE(expected.count(), 1);
  const auto parsed = form::ParseShortcut(text.toStdString());
  QVERIFY(parsed.has_value());
  QCOMPARE(frm_Sorvane::KeySequence(*parsed), expected);
}

void TestWindow::titleSizeAndPlace() {
  h_ = MakeWindow();
  frm_Sorvane& w = *h_->window;
  // Form_Load sets the title, so before it the title must differ.
  QVERIFY(w.windowTitle() != "Sorvane");  // the design caption until start-up
  QVERIFY(w.Form_Load());
  QCOMPARE(w.windowTitle(), QString("Sorvane"));
  QVERIFY(!w.windowIcon().isNull());
  QVERIFY(QTest::qWaitForWindowExposed(&w));

  const int tpp = w.TwipsPerPixel();
  // Twips per pixel is 1440 twips per inch over the dots per inch, rounded: 96 dpi gives 15, 120
  // dpi gives 12.
  QCOMPARE(tpp, qRound(1440.0 / w.logicalDpiX()));
  // The client area is 11880 x 8310 twips, 792 x 554 pixels at 15 twips per pixel, and sits
  // directly below the menu bar.
  QCOMPARE(w.centralWidget()->size(), QSize(qRound(11880.0 / tpp), qRound(8310.0 / tpp)));
  QCOMPARE(w.centralWidget()->y(), w.menuBar()->height());

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centred with integer division: on a 1920-pixel-wide screen at x 0, an 800-pixel window sits at
  // x 560.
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
  // Both magic buttons show the same concentric-squares face.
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
  // A picture button shows only its icon, and the icon must fit within the button's shorter side.
  QVERIFY(button->text().isEmpty());
  QVERIFY(SameImage(button->icon(), face));
  QVERIFY(button->iconSize().width() <= std::min(button->width(), button->height()));
}

void TestWindow::frameCaptionsAreMagenta() {
  frm_Sorvane& w = Window();
  for (const char* name : {"Frame1", "Frame2", "Frame3", "Frame4"}) {
    QGroupBox* frame = Named<QGroupBox>(w, name);
    const QImage image = frame->grab().toImage();
    bool magenta = false;
    // Only the top 16 pixel rows are scanned, where the caption is drawn; one pure magenta pixel
    // passes.
    for (int y = 0; y < 16 && !magenta; ++y)
      for (int x = 0; x < image.width() && !magenta; ++x)
        magenta = QColor(image.pixel(x, y)) == QColor(255, 0, 255);
    QVERIFY2(magenta, qPrintable(frame->objectName()));
  }
  // The options inside keep black captions.
  QCOMPARE(Named<QRadioButton>(w, "Option3", 2)->palette().color(QPalette::WindowText),
           QColor(Qt::black));
}

void TestWindow::gridIsConfiguredAsDesigned() {
  frm_Sorvane& w = Window();
  QCOMPARE(w.Grid().Cols(), 10);
  QCOMPARE(w.Grid().FixedRows(), 1);
  QCOMPARE(w.Grid().FixedCols(), 1);
  QCOMPARE(GridWidget(w)->font().pointSizeF(), 8.25);
  // Column widths follow the width unit u = round(8.25 x twips per pixel).
  const int u = qRound(8.25 * w.TwipsPerPixel());
  const int multiples[10] = {3, 8, 2, 3, 7, 18, 25, 15, 25, 25};
  // Columns 3 to 9 must equal their multiple exactly; columns 0 to 2 may grow to fit text.
  for (int c = 3; c < 10; ++c) QCOMPARE(w.Grid().ColWidth(c), multiples[c] * u);
  // N°, File Name and QIF: at least that, and wide enough for their texts in
  // the grid's font.
  const char* samples[3] = {"001", "WWWWWWWW.QDF", "WWWWWWWW.QIF"};
  for (int c = 0; c < 3; ++c) {
    QVERIFY(w.Grid().ColWidth(c) >= multiples[c] * u);
    const int needed = sorvane::grid::CellWidthFor(GridWidget(w)->TextWidth(samples[c]));
    // ColWidth is in twips, so dividing by twips per pixel gives pixels to set against
    // CellWidthFor, which takes a text width in pixels.
    QVERIFY2(w.Grid().ColWidth(c) / w.TwipsPerPixel() >= needed, samples[c]);
  }
}

// The grid stretches with the window; every other control keeps its place.
void TestWindow::resizingMovesNothingButTheGrid() {
  frm_Sorvane& w = Window();
  std::map<QString, QRect> before;
  // TabOrder also includes frames, so their places are checked too; only the grid is allowed to
  // move.
  QStringList kTabOrder = TabOrder();
  kTabOrder.removeAll(QStringLiteral("MSFlexGrid1"));
  for (const QString& name : kTabOrder) before[name] = w.findChild<QWidget*>(name)->geometry();
  // Grows by 150 x 120 and then shrinks to 250 x 180 below the start; each wait lets the resize
  // events run before places are read.
  w.resize(w.width() + 150, w.height() + 120);
  QTest::qWait(20);
  for (const QString& name : kTabOrder)
    QCOMPARE(w.findChild<QWidget*>(name)->geometry(), before[name]);
  w.resize(w.width() - 400, w.height() - 300);
  QTest::qWait(20);
  for (const QString& name : kTabOrder)
    QCOMPARE(w.findChild<QWidget*>(name)->geometry(), before[name]);
}

// A queue of 100,000 jobs counts "100 000": the box shows it from its start
// and whole (reaching its end scrolls nothing), in a smaller font if need
// be; a short count goes back to the dialog font.
void TestWindow::counterShowsAWholeSixDigitCount() {
  frm_Sorvane& w = Window();
  // Text is set through the FormView interface, the same path the form uses.
  sorvane::form::FormView& view = w;
  QLineEdit* box = Named<QLineEdit>(w, "txt_Info1");
  view.SetText(form::TextBox::txt_Info1, "100 000");
  QCOMPARE(box->text(), QStringLiteral("100 000"));
  // Cursor at 0 keeps the start of the count in view.
  QCOMPARE(box->cursorPosition(), 0);
  auto cursor = [box] { return box->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
  const int start = cursor().left();
  box->setCursorPosition(box->text().size());
  const int end = cursor().left();
  // If the box had scrolled, the cursor's travel from start to end would fall short of the text's
  // width; one pixel is allowed for rounding.
  QVERIFY2(end - start >= QFontMetrics(box->font()).horizontalAdvance(box->text()) - 1,
           qPrintable(QStringLiteral("scrolled: %1 .. %2").arg(start).arg(end)));
  QVERIFY(cursor().right() <= box->width());

  view.SetText(form::TextBox::txt_Info1, " 4");
  // A short count puts the box back to the dialog font size.
  QCOMPARE(box->font().pointSizeF(), form::kDialogFontPoints);
}

// QTEST_MAIN makes the application and runs the private slots in the order they are declared.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
