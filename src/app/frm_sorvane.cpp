// The window's controls and menus: names, captions, tooltips, positions in
// twips, colours and tab order as designed, and the wiring of every control
// to its handler.
#include "app/frm_sorvane.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "app/flex_grid_widget.h"
#include "app/icons.h"
#include "app/single_instance.h"
#include "grid/queue_grid.h"

namespace {

namespace icons = sorvane::app::icons;

// Design-time client area, in twips.
constexpr int kClientWidthTwips = 11880;
constexpr int kClientHeightTwips = 8310;

// The remailer machines of this site, as root folder=host pairs.
constexpr char kFrame1ToolTip[] =
    "Selected Remailer (P:\\Mercury=mx1.example.org,Q:\\Mercury=mx2.example.org)";

constexpr const char* kExplorerCaptions[7] = {
    "Me", "Mail", "P:\\Mercury\\Logs\\Mercury_C", "P:\\Mercury\\Logs\\Mercury_E",
    "P:\\Pmail\\Mail\\Admin", "P:\\Pmail\\Mail\\_Bounces", "P:\\Pmail\\Mail\\_Remail"};

const QColor kFrameBack(192, 255, 192);
const QColor kFrameText(255, 0, 255);
const QColor kOptionBack(255, 192, 255);
const QColor kGreen(0, 255, 0);
const QColor kOrange(255, 128, 0);
const QColor kWhite(255, 255, 255);
const QColor kLightRed(255, 128, 128);
const QColor kLightGreen(128, 255, 128);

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
                                  "QPushButton:pressed { border: 2px solid #303030; }")
                       .arg(face.name()));
}

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const char* caption,
                     const char* toolTip) {
  auto* frame = Named(new QGroupBox(QString::fromUtf8(caption), parent), name);
  frame->setToolTip(QString::fromUtf8(toolTip));
  SetBackground(frame, kFrameBack);
  SetTextColour(frame, kFrameText);
  return frame;
}

QRadioButton* MakeOption(QGroupBox* frame, const QString& name, const char* caption) {
  auto* option = new QRadioButton(QString::fromUtf8(caption), frame);
  option->setObjectName(name);
  SetBackground(option, kOptionBack);
  SetTextColour(option, Qt::black);
  return option;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const char* text,
                       const QColor& back) {
  auto* box = Named(new QLineEdit(QString::fromUtf8(text), parent), name);
  SetBackground(box, back);
  return box;
}

QPushButton* MakeGraphicalButton(QWidget* parent, const char* name, const char* caption,
                                 const char* toolTip, const QColor& face) {
  auto* button = Named(new QPushButton(QString::fromUtf8(caption), parent), name);
  button->setToolTip(QString::fromUtf8(toolTip));
  SetButtonFace(button, face);
  return button;
}

QPushButton* MakePictureButton(QWidget* parent, const char* name, const QIcon& icon,
                               const char* toolTip) {
  auto* button = Named(new QPushButton(parent), name);
  button->setIcon(icon);
  button->setToolTip(QString::fromUtf8(toolTip));
  return button;
}

// The icon fills the button but for a small border, at most 16 x 16.
void FitIcon(QPushButton* button) {
  const int side = std::clamp(std::min(button->width(), button->height()) - 4, 8, 16);
  button->setIconSize(QSize(side, side));
}

QAction* MakeItem(QMenu* menu, const QString& name, const char* caption) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(name);
  return action;
}

void MakeSeparator(QMenu* menu, const char* name) {
  menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

}  // namespace

frm_Sorvane::frm_Sorvane(SorvaneDeps deps, QWidget* parent)
    : QMainWindow(parent), deps_(std::move(deps)) {
  setObjectName(QStringLiteral("frm_Sorvane"));
  setWindowTitle(QStringLiteral("frm_Sorvane"));
  setWindowIcon(icons::WindowIcon());
  CreateControls();
  CreateMenus();
  ConnectHandlers();
  resize(Pixels(kClientWidthTwips),
         Pixels(kClientHeightTwips) + menuBar()->sizeHint().height());
}

frm_Sorvane::~frm_Sorvane() = default;

int frm_Sorvane::Pixels(int twips) const {
  const int tpp = TwipsPerPixel();
  return (twips + tpp / 2) / tpp;
}

void frm_Sorvane::Place(QWidget* w, int left, int top, int width, int height) const {
  w->setGeometry(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
}

void frm_Sorvane::CreateControls() {
  // The client area: controls keep their design positions and sizes, so a
  // plain widget without a layout; resizing the window moves nothing.
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  // The controls were designed for an 8-point dialog font; larger captions
  // would not fit their design sizes.
  QFont dialogFont = client->font();
  dialogFont.setPointSizeF(8);
  client->setFont(dialogFont);
  setCentralWidget(client);

  Frame1 = MakeFrame(client, "Frame1", "Parameters 1", kFrame1ToolTip);
  Place(Frame1, 120, 120, 1455, 975);
  Option1[1] = MakeOption(Frame1, QStringLiteral("Option1_1"), "P:\\Mercury");
  Place(Option1[1], 120, 360, 1215, 255);

  Frame2 = MakeFrame(client, "Frame2", "Parameters 2", "Folder to peep in");
  Place(Frame2, 1680, 120, 3135, 975);
  Option2[1] = MakeOption(Frame2, QStringLiteral("Option2_1"), "\\Queue");
  Place(Option2[1], 480, 360, 1455, 255);

  cmd_GO = MakeGraphicalButton(client, "cmd_GO", "GO", "Forces Reloading of Grid", kGreen);
  Place(cmd_GO, 4920, 120, 2895, 255);

  Frame4 = MakeFrame(client, "Frame4", "Files Processed (Number/Size)", "");
  Place(Frame4, 4920, 480, 2895, 615);
  txt_Info3 = MakeTextBox(Frame4, "txt_Info3", "00 000", kLightRed);
  Place(txt_Info3, 2160, 240, 615, 285);
  txt_Info1 = MakeTextBox(Frame4, "txt_Info1", "00 000", kLightGreen);
  Place(txt_Info1, 120, 240, 615, 285);
  txt_Info2 = MakeTextBox(Frame4, "txt_Info2", "00 000 000 000", kLightGreen);
  Place(txt_Info2, 840, 240, 1215, 285);

  MSFlexGrid1 = Named(new sorvane::app::FlexGridWidget(client), "MSFlexGrid1");
  Place(MSFlexGrid1, 120, 1200, 11655, 6975);
  QFont gridFont(QStringLiteral("Courier New"));
  gridFont.setStyleHint(QFont::TypeWriter);
  gridFont.setPointSizeF(sorvane::grid::kGridFontPoints);
  MSFlexGrid1->setFont(gridFont);
  Grid().SetCols(sorvane::grid::kQueueGridCols);
  Grid().SetToolTipText(sorvane::grid::kGridToolTip);
  MSFlexGrid1->RegisterPicture(kIconPicture, icons::Envelope(32));

  // A picture button fits its icon to the size it is placed at.
  auto pictureButton = [&](const char* name, const QIcon& icon, const char* toolTip, int left,
                           int top, int width, int height) {
    QPushButton* button = MakePictureButton(client, name, icon, toolTip);
    Place(button, left, top, width, height);
    FitIcon(button);
    return button;
  };
  cmd_UP = pictureButton("cmd_UP", icons::ArrowIcon(icons::Direction::kUp), "",
                         8280, 120, 255, 375);
  cmd_DN = pictureButton("cmd_DN", icons::ArrowIcon(icons::Direction::kDown), "",
                         8280, 720, 255, 375);
  cmd_MAGIC2 = pictureButton("cmd_MAGIC2", icons::BothSizes(icons::ConcentricSquares),
                             "MAGIC2 (To View Selected Messages Content)", 9360, 720, 375, 375);
  cmd_LT = pictureButton("cmd_LT", icons::ArrowIcon(icons::Direction::kLeft), "",
                         7920, 480, 375, 255);
  cmd_RT = pictureButton("cmd_RT", icons::ArrowIcon(icons::Direction::kRight), "",
                         8520, 480, 375, 255);
  cmd_DELETE = pictureButton("cmd_DELETE", icons::BothSizes(icons::WarningTriangle),
                             "DELETE (To Delete Selected Messages Contents)", 9720, 720, 375, 375);
  cmd_FLAG = pictureButton("cmd_FLAG", icons::BothSizes(icons::SmilingFace),
                           "FLAG (To Flag Selected Messages)", 10080, 720, 375, 375);
  cmd_UNFLAG = pictureButton("cmd_UNFLAG", icons::BothSizes(icons::FrowningFace),
                             "UNFLAG (To UnFlag Selected Messages)", 10440, 720, 375, 375);
  cmd_HOLD = MakeGraphicalButton(client, "cmd_HOLD", "H",
                                 "HOLD (To Move Selected Messages in Wait Queue)", kWhite);
  Place(cmd_HOLD, 11280, 720, 255, 375);

  Frame3 = MakeFrame(client, "Frame3", "Parameters3", "Special Subfolder (When applicable)");
  Place(Frame3, 9000, 120, 2775, 495);
  Option3[1] = MakeOption(Frame3, QStringLiteral("Option3_1"), "");
  Place(Option3[1], 120, 240, 615, 195);
  Option3[2] = MakeOption(Frame3, QStringLiteral("Option3_2"), "\\Wait");
  Place(Option3[2], 840, 240, 855, 195);
  Option3[3] = MakeOption(Frame3, QStringLiteral("Option3_3"), "\\Errors");
  Place(Option3[3], 1800, 240, 855, 195);

  cmd_HO = MakeGraphicalButton(client, "cmd_HO", "", "", kOrange);
  Place(cmd_HO, 8280, 480, 255, 255);
  cmd_MAGIC1 = pictureButton("cmd_MAGIC1", icons::BothSizes(icons::ConcentricSquares),
                             "MAGIC1 (To View Selected Messages Content)", 9000, 720, 375, 375);
  txt_NbSelV = MakeTextBox(client, "txt_NbSelV", "", kWhite);
  Place(txt_NbSelV, 7920, 840, 375, 285);
  txt_NbSelH = MakeTextBox(client, "txt_NbSelH", "", kWhite);
  Place(txt_NbSelH, 8520, 840, 375, 285);
  cmd_ERRORE = MakeGraphicalButton(client, "cmd_ERRORE", "E",
                                   "ERRORE (To Move Selected Messages in Error Queue)", kOrange);
  Place(cmd_ERRORE, 11040, 720, 255, 375);
  cmd_RELEASE = MakeGraphicalButton(
      client, "cmd_RELEASE", "R",
      "RELEASE (To Move Selected Messages back in normal  Queue)", kGreen);
  Place(cmd_RELEASE, 11520, 720, 255, 375);

  // The tab order of the design, frames included.
  const QWidget* const order[] = {
      Frame1,     Option1[1], Frame2,     Option2[1], cmd_GO,      Frame4,
      txt_Info3,  txt_Info1,  txt_Info2,  MSFlexGrid1, cmd_UP,     cmd_DN,
      cmd_MAGIC2, cmd_LT,     cmd_RT,     cmd_DELETE, cmd_FLAG,    cmd_UNFLAG,
      cmd_HOLD,   Frame3,     Option3[1], Option3[2], Option3[3],  cmd_HO,
      cmd_MAGIC1, txt_NbSelV, txt_NbSelH, cmd_ERRORE, cmd_RELEASE};
  for (std::size_t i = 1; i < std::size(order); ++i)
    QWidget::setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
}

void frm_Sorvane::CreateMenus() {
  MnuExplorer1 = Named(menuBar()->addMenu(QStringLiteral("Explorer1")), "MnuExplorer1");
  MnuEXplorer2 = Named(menuBar()->addMenu(QStringLiteral("Explorer2")), "MnuEXplorer2");
  for (int i = 1; i <= 7; ++i) {
    MnuSExplorer1[i] = MakeItem(MnuExplorer1, QStringLiteral("MnuSExplorer1_%1").arg(i),
                                kExplorerCaptions[i - 1]);
    MnuSExplorer2[i] = MakeItem(MnuEXplorer2, QStringLiteral("MnuSExplorer2_%1").arg(i),
                                kExplorerCaptions[i - 1]);
  }

  MnuGrid = Named(menuBar()->addMenu(QStringLiteral("Grid")), "MnuGrid");
  MnuPOPH = Named(MnuGrid->addMenu(QStringLiteral("Header")), "MnuPOPH");
  MnuPOPHSortX = MakeItem(MnuPOPH, QStringLiteral("MnuPOPHSortX"), "Sort x");
  MnuPOPHSortA = MakeItem(MnuPOPH, QStringLiteral("MnuPOPHSortA"), "Sort +");
  MnuPOPHSortD = MakeItem(MnuPOPH, QStringLiteral("MnuPOPHSortD"), "Sort -");

  MnuPOPB = Named(MnuGrid->addMenu(QStringLiteral("Body")), "MnuPOPB");
  MnuPOPBSelectAll = MakeItem(MnuPOPB, QStringLiteral("MnuPOPBSelectAll"), "Select All");
  MnuPOPBSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  MakeSeparator(MnuPOPB, "sep1");
  MnuPOPBDelete = MakeItem(MnuPOPB, QStringLiteral("MnuPOPBDelete"), "Delete");
  MnuPOPBFlag = MakeItem(MnuPOPB, QStringLiteral("MnuPOPBFlag"), "Flag");
  MnuPOPBUnFlag = MakeItem(MnuPOPB, QStringLiteral("MnuPOPBUnFlag"), "UnFlag");
  MnuPOPBMagic1 = MakeItem(MnuPOPB, QStringLiteral("MnuPOPBMagic1"), "Magic1");
  MnuPOPBMagic2 = MakeItem(MnuPOPB, QStringLiteral("MnuPOPBMagic2"), "Magic2");
  MnuPOPBMagic3 = MakeItem(MnuPOPB, QStringLiteral("MnuPOPBMagic3"), "Magic3");
  MakeSeparator(MnuPOPB, "sep2");
  MnuPOPBErrore = MakeItem(MnuPOPB, QStringLiteral("MnuPOPBErrore"), "Errore");
  MnuPOPBHold = MakeItem(MnuPOPB, QStringLiteral("MnuPOPBHold"), "Hold");
  MnuPOPBRelease = MakeItem(MnuPOPB, QStringLiteral("MnuPOPBRelease"), "Release");
}

void frm_Sorvane::ConnectHandlers() {
  auto onClick = [this](QPushButton* button, void (frm_Sorvane::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  auto onTrigger = [this](QAction* action, void (frm_Sorvane::*handler)()) {
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };

  onClick(cmd_GO, &frm_Sorvane::cmd_GO_Click);
  onClick(cmd_UP, &frm_Sorvane::cmd_UP_Click);
  onClick(cmd_DN, &frm_Sorvane::cmd_DN_Click);
  onClick(cmd_LT, &frm_Sorvane::cmd_LT_Click);
  onClick(cmd_RT, &frm_Sorvane::cmd_RT_Click);
  onClick(cmd_HO, &frm_Sorvane::cmd_HO_Click);
  onClick(cmd_MAGIC1, &frm_Sorvane::cmd_MAGIC1_Click);
  onClick(cmd_MAGIC2, &frm_Sorvane::cmd_MAGIC2_Click);
  onClick(cmd_DELETE, &frm_Sorvane::cmd_DELETE_Click);
  onClick(cmd_FLAG, &frm_Sorvane::cmd_FLAG_Click);
  onClick(cmd_UNFLAG, &frm_Sorvane::cmd_UNFLAG_Click);
  onClick(cmd_ERRORE, &frm_Sorvane::cmd_ERRORE_Click);
  onClick(cmd_HOLD, &frm_Sorvane::cmd_HOLD_Click);
  onClick(cmd_RELEASE, &frm_Sorvane::cmd_RELEASE_Click);

  // `clicked`, not `toggled`: the handlers check buttons themselves, and
  // that must not run them again.
  connect(Option1[1], &QRadioButton::clicked, this, [this] { Option1_Click(1); });
  connect(Option2[1], &QRadioButton::clicked, this, [this] { Option2_Click(1); });
  for (std::int16_t i = 1; i <= 3; ++i)
    connect(Option3[i], &QRadioButton::clicked, this, [this, i] { Option3_Click(i); });

  for (std::int16_t i = 1; i <= 7; ++i) {
    connect(MnuSExplorer1[i], &QAction::triggered, this, [this, i] { MnuSExplorer1_Click(i); });
    connect(MnuSExplorer2[i], &QAction::triggered, this, [this, i] { MnuSExplorer2_Click(i); });
  }
  onTrigger(MnuPOPHSortX, &frm_Sorvane::MnuPOPHSortX_Click);
  onTrigger(MnuPOPHSortA, &frm_Sorvane::MnuPOPHSortA_Click);
  onTrigger(MnuPOPHSortD, &frm_Sorvane::MnuPOPHSortD_Click);
  onTrigger(MnuPOPBSelectAll, &frm_Sorvane::MnuPOPBSelectAll_Click);
  onTrigger(MnuPOPBDelete, &frm_Sorvane::MnuPOPBDelete_Click);
  onTrigger(MnuPOPBFlag, &frm_Sorvane::MnuPOPBFlag_Click);
  onTrigger(MnuPOPBUnFlag, &frm_Sorvane::MnuPOPBUnFlag_Click);
  onTrigger(MnuPOPBMagic1, &frm_Sorvane::MnuPOPBMagic1_Click);
  onTrigger(MnuPOPBMagic2, &frm_Sorvane::MnuPOPBMagic2_Click);
  onTrigger(MnuPOPBMagic3, &frm_Sorvane::MnuPOPBMagic3_Click);
  onTrigger(MnuPOPBErrore, &frm_Sorvane::MnuPOPBErrore_Click);
  onTrigger(MnuPOPBHold, &frm_Sorvane::MnuPOPBHold_Click);
  onTrigger(MnuPOPBRelease, &frm_Sorvane::MnuPOPBRelease_Click);

  using sorvane::app::FlexGridWidget;
  connect(MSFlexGrid1, &FlexGridWidget::MouseDown, this, &frm_Sorvane::MSFlexGrid1_MouseDown);
  connect(MSFlexGrid1, &FlexGridWidget::MouseUp, this, &frm_Sorvane::MSFlexGrid1_MouseUp);
  connect(MSFlexGrid1, &FlexGridWidget::MouseMove, this, &frm_Sorvane::MSFlexGrid1_MouseMove);
  connect(MSFlexGrid1, &FlexGridWidget::DblClick, this, &frm_Sorvane::MSFlexGrid1_DblClick);
  connect(MSFlexGrid1, &FlexGridWidget::KeyUp, this, &frm_Sorvane::MSFlexGrid1_KeyUp);
  connect(MSFlexGrid1, &FlexGridWidget::SelChange, this, &frm_Sorvane::MSFlexGrid1_SelChange);
}
