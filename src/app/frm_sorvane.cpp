// The window's controls and menus, built from the form's inventory, and the
// wiring of every control to the form.
#include "app/frm_sorvane.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>

#include <algorithm>
#include <vector>

#include "app/accessibility.h"
#include "app/flex_grid_widget.h"
#include "app/icons.h"
#include "app/shape_widget.h"
#include "app/single_instance.h"
#include "app/window_colours.h"
#include "form/accessible_name.h"
#include "form/control_inventory.h"
#include "form/high_contrast.h"
#include "form/shortcut.h"
#include "form/tab_order.h"
#include "grid/twips.h"

namespace {

namespace icons = sorvane::app::icons;
namespace form = sorvane::form;
using form::ControlKind;
using form::ControlSpec;
using form::Face;

QString Text(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QColor Colour(const form::Rgb& c) { return QColor(c.r, c.g, c.b); }

// Frames, option buttons and text boxes fill their background with `back`.
void SetBackground(QWidget* w, const QColor& back) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, back);
  palette.setColor(QPalette::Base, back);
  palette.setColor(QPalette::Button, back);
  w->setPalette(palette);
  w->setAutoFillBackground(true);
}

void SetTextColour(QWidget* w, const QColor& text) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::WindowText, text);
  w->setPalette(palette);
}

// A graphical button shows its face in one flat colour; a style sheet is the
// only way the platform styles draw a button without their own gradient.
void SetButtonFace(QPushButton* b, const QColor& face) {
  b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1;"
                                  " border: 1px solid #606060; }"
                                  "QPushButton:pressed { border: 2px solid #303030; }"
                                  // A style sheet button draws no focus of its own.
                                  "QPushButton:focus { border: 2px dotted #000000; }")
                       .arg(face.name()));
}

QIcon FaceIcon(Face face) {
  switch (face) {
    case Face::kArrowUp: return icons::ArrowIcon(icons::Direction::kUp);
    case Face::kArrowDown: return icons::ArrowIcon(icons::Direction::kDown);
    case Face::kArrowLeft: return icons::ArrowIcon(icons::Direction::kLeft);
    case Face::kArrowRight: return icons::ArrowIcon(icons::Direction::kRight);
    case Face::kConcentricSquares: return icons::BothSizes(icons::ConcentricSquares);
    case Face::kWarningTriangle: return icons::BothSizes(icons::WarningTriangle);
    case Face::kSmilingFace: return icons::BothSizes(icons::SmilingFace);
    case Face::kFrowningFace: return icons::BothSizes(icons::FrowningFace);
    case Face::kNone: break;
  }
  return {};
}

void FitIcon(QPushButton* button) {
  const int side = sorvane::grid::ButtonIconSide(button->width(), button->height());
  button->setIconSize(QSize(side, side));
}

// The Qt object name of a control or menu item: "Option3_2" for Option3(2).
QString ObjectName(std::string_view name, int index) {
  QString n = Text(name);
  if (index != 0) n += QLatin1Char('_') + QString::number(index);
  return n;
}

// The panes' names for screen readers, where their widgets carry none.
void NamePanes(QWidget& window) {
  static constexpr std::pair<const char*, const char*> kNames[] = {
      {"fra_Find", "Find bar"},
      {"txt_Find", "Find"},
      {"txt_Preview", "Preview"},
      {"pic_Shape", "Queue shape pane"},
  };
  for (const auto& [object, name] : kNames) {
    auto* w = window.findChild<QWidget*>(QLatin1String(object));
    if (w != nullptr && w->accessibleName().isEmpty()) w->setAccessibleName(QLatin1String(name));
  }
}

}  // namespace

// Key codes are the Windows virtual-key numbers; letters and digits share
// theirs with Qt.
QKeySequence frm_Sorvane::KeySequence(const sorvane::form::Shortcut& shortcut) {
  struct Named {
    int code;
    Qt::Key key;
  };
  static constexpr Named kNamed[] = {
      {8, Qt::Key_Backspace}, {9, Qt::Key_Tab},      {13, Qt::Key_Return},
      {27, Qt::Key_Escape},   {32, Qt::Key_Space},   {33, Qt::Key_PageUp},
      {34, Qt::Key_PageDown}, {35, Qt::Key_End},     {36, Qt::Key_Home},
      {37, Qt::Key_Left},     {38, Qt::Key_Up},      {39, Qt::Key_Right},
      {40, Qt::Key_Down},     {45, Qt::Key_Insert},  {46, Qt::Key_Delete}};
  const int code = shortcut.key;
  int key = 0;
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) key = code;
  if (code >= 112 && code <= 135) key = Qt::Key_F1 + (code - 112);
  for (const Named& n : kNamed)
    if (n.code == code) key = n.key;
  if (key == 0) return {};
  Qt::KeyboardModifiers modifiers;
  if (shortcut.ctrl) modifiers |= Qt::ControlModifier;
  if (shortcut.shift) modifiers |= Qt::ShiftModifier;
  if (shortcut.alt) modifiers |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

frm_Sorvane::frm_Sorvane(SorvaneDeps deps, QWidget* parent)
    : QMainWindow(parent),
      deps_(std::move(deps)),
      form_(*this,
            deps_.files != nullptr ? *deps_.files : sorvane::platform::RealFileServices(),
            deps_.launcher != nullptr ? *deps_.launcher : sorvane::platform::RealLauncher()) {
  setObjectName(QStringLiteral("frm_Sorvane"));
  setWindowTitle(Text(form::kDesignCaption));
  setWindowIcon(icons::WindowIcon());
  sorvane::app::InstallAccessibility();
  CreateControls();
  CreateShapePane();
  CreatePreviewPane();
  CreateStoryPane();
  CreateFindBar();
  NamePanes(*this);
  CreateMenus();
  ConnectGrid();
  ConnectKeyboard();
  CreateStatusLine();
  resize(Pixels(form::kClientWidthTwips), Pixels(form::kClientHeightTwips) +
                                              menuBar()->sizeHint().height() +
                                              statusBar()->sizeHint().height());
}

frm_Sorvane::~frm_Sorvane() = default;

QString frm_Sorvane::Key(std::string_view name, int index) { return ObjectName(name, index); }

QWidget* frm_Sorvane::Control(std::string_view name, int index) const {
  return controls_.value(Key(name, index), nullptr);
}

QMenu* frm_Sorvane::Menu(std::string_view name) const {
  return menus_.value(Key(name, 0), nullptr);
}

int frm_Sorvane::Pixels(int twips) const {
  return sorvane::grid::TwipsToPixels(twips, sorvane::grid::TwipsPerPixel(logicalDpiX()));
}

void frm_Sorvane::CreateControls() {
  // The client area: controls keep their design positions and sizes, so a
  // plain widget without a layout; resizing the window moves nothing.
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  // Larger captions than the dialog font's would not fit their design sizes.
  QFont dialogFont = client->font();
  dialogFont.setPointSizeF(form::kDialogFontPoints);
  client->setFont(dialogFont);
  setCentralWidget(client);
  // In high contrast every control takes the system's colours, none the
  // design's (form/high_contrast.h).
  const bool highContrast = form::WindowUsesHighContrast();
  const sorvane::grid::GridPalette colours = sorvane::app::WindowPalette(highContrast);
  if (highContrast) setPalette(sorvane::app::HighContrastWindowPalette(palette(), colours));

  // In the order of the design, where each frame comes before what it
  // holds; creation order is also the order Qt's tab chain starts from.
  for (const ControlSpec& spec : form::Controls()) {
    const ControlSpec* c = &spec;
    QWidget* parent = c->container.empty() ? client : Control(c->container);
    if (parent == nullptr) parent = client;
    const QString caption = Text(c->caption);
    QWidget* w = nullptr;
    switch (c->kind) {
      case ControlKind::kFrame: {
        w = new QGroupBox(caption, parent);
        break;
      }
      case ControlKind::kOptionButton: {
        auto* option = new QRadioButton(caption, parent);
        if (!highContrast) SetTextColour(option, Qt::black);  // not the frame's caption colour
        // `clicked`, not `toggled`: the form checks buttons itself, and that
        // must not run the handler again.
        connect(option, &QRadioButton::clicked, this,
                [this, c] { form_.Click(c->name, c->index); });
        w = option;
        break;
      }
      case ControlKind::kGraphicalButton:
      case ControlKind::kPictureButton: {
        auto* button = new QPushButton(caption, parent);
        if (c->kind == ControlKind::kPictureButton) button->setIcon(FaceIcon(c->face));
        connect(button, &QPushButton::clicked, this,
                [this, c] { form_.Click(c->name, c->index); });
        w = button;
        break;
      }
      case ControlKind::kTextBox: {
        w = new QLineEdit(caption, parent);
        break;
      }
      case ControlKind::kGrid: {
        auto* grid = new sorvane::app::FlexGridWidget(form_.MSFlexGrid1, parent);
        grid->RegisterPicture(form::SorvaneForm::kIconPicture, icons::Envelope(32));
        grid->SetColours(colours);
        grid_ = grid;
        w = grid;
        break;
      }
    }
    w->setObjectName(ObjectName(c->name, c->index));
    w->setAccessibleName(Text(form::AccessibleNameOf(*c)));
    if (const std::string tip = form::ToolTipOf(*c); !tip.empty()) w->setToolTip(Text(tip));
    w->setGeometry(Pixels(c->place.left), Pixels(c->place.top), Pixels(c->place.width),
                   Pixels(c->place.height));
    if (c->back && !highContrast) {
      if (auto* button = qobject_cast<QPushButton*>(w)) {
        SetButtonFace(button, Colour(*c->back));
      } else {
        SetBackground(w, Colour(*c->back));
      }
    }
    if (c->fore && !highContrast) SetTextColour(w, Colour(*c->fore));
    if (auto* button = qobject_cast<QPushButton*>(w); button && c->kind == ControlKind::kPictureButton)
      FitIcon(button);
    controls_.insert(ObjectName(c->name, c->index), w);
  }
}

// Tab as the controls stand (form/tab_order.h); Esc in a pane goes back to
// the grid (the find bar's own Esc closes it).
void frm_Sorvane::ConnectKeyboard() {
  QWidget* previous = nullptr;
  for (const form::TabStop& stop : form::TabOrder()) {
    QWidget* w = Control(stop.name, stop.index);
    if (w == nullptr || qobject_cast<QGroupBox*>(w) != nullptr) continue;  // frames take no focus
    QList<QWidget*> stops{w};
    if (w == shape_) {  // its switch, then its canvas
      stops.clear();
      for (QWidget* child : w->findChildren<QWidget*>())
        if (child->focusPolicy() & Qt::TabFocus) stops.append(child);
    }
    for (QWidget* s : stops) {
      if (previous != nullptr) QWidget::setTabOrder(previous, s);
      previous = s;
    }
  }
  for (QWidget* pane : {static_cast<QWidget*>(shape_), static_cast<QWidget*>(preview_),
                        static_cast<QWidget*>(story_)}) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), pane);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { grid_->setFocus(Qt::ShortcutFocusReason); });
  }
  // F10 opens the menu bar, as on Windows: the captions carry no
  // mnemonics for Alt to use.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(menuKey, &QShortcut::activated, this, [this] {
    if (!menuBar()->actions().isEmpty()) {
      menuBar()->setFocus(Qt::MenuBarFocusReason);
      menuBar()->setActiveAction(menuBar()->actions().first());
    }
  });
}

void frm_Sorvane::CreateMenus() {
  // Adds the items of `spec` to `menu`, submenus included.
  std::function<void(QMenu*, const form::MenuSpec&)> fill = [&](QMenu* menu,
                                                               const form::MenuSpec& spec) {
    menu->setObjectName(ObjectName(spec.name, spec.index));
    menus_.insert(ObjectName(spec.name, spec.index), menu);
    for (const form::MenuSpec& item : spec.items) {
      if (!item.items.empty()) {
        fill(menu->addMenu(Text(item.caption)), item);
        continue;
      }
      if (item.IsSeparator()) {
        menu->addSeparator()->setObjectName(ObjectName(item.name, item.index));
        continue;
      }
      QAction* action = menu->addAction(Text(item.caption));
      action->setObjectName(ObjectName(item.name, item.index));
      action->setEnabled(item.enabled);
      if (const auto keys = form::ParseShortcut(item.shortcut))
        action->setShortcut(KeySequence(*keys));
      connect(action, &QAction::triggered, this,
              [this, &item] { form_.Click(item.name, item.index); });
    }
  };
  for (const form::MenuSpec& top : form::MenuBar()) fill(menuBar()->addMenu(Text(top.caption)), top);
}

void frm_Sorvane::ConnectGrid() {
  using sorvane::app::FlexGridWidget;
  auto& f = form_;
  connect(grid_, &FlexGridWidget::MouseDown, this,
          [&f](int b, int s, int x, int y) { f.MSFlexGrid1_MouseDown(b, s, x, y); });
  connect(grid_, &FlexGridWidget::MouseUp, this,
          [&f](int b, int s, int x, int y) { f.MSFlexGrid1_MouseUp(b, s, x, y); });
  connect(grid_, &FlexGridWidget::MouseMove, this,
          [&f](int b, int s, int x, int y) { f.MSFlexGrid1_MouseMove(b, s, x, y); });
  connect(grid_, &FlexGridWidget::DblClick, this, [&f] { f.MSFlexGrid1_DblClick(); });
  connect(grid_, &FlexGridWidget::KeyUp, this,
          [&f](int key, int shift) { f.MSFlexGrid1_KeyUp(key, shift); });
  connect(grid_, &FlexGridWidget::KeyDown, this,
          [&f](int key, int shift) { f.MSFlexGrid1_KeyDown(key, shift); });
  connect(grid_, &FlexGridWidget::SelChange, this, [&f] { f.MSFlexGrid1_SelChange(); });
}
