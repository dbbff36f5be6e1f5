// Start-up, the folder options, cmd_GO and the scan as the window runs it.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>

#include <cstdio>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"
#include "app/single_instance.h"
#include "grid/queue_grid.h"

namespace {

constexpr char kFilePattern[] = "*.qdf";
// Repaints of the growing grid during a scan, at most one per this period.
constexpr int kScanRepaintMs = 40;

// What the scan asks of the window: events between files, the busy state,
// the counters and the selection counters.
class WindowScanHost : public sorvane::grid::ScanHost {
 public:
  explicit WindowScanHost(frm_Sorvane& w) : w_(w) {}

  void ProcessPendingEvents() override { QCoreApplication::processEvents(); }

  // The whole window ignores input; painting and activation go on.
  void BeginBusy() override {
    w_.centralWidget()->setEnabled(false);
    w_.menuBar()->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  void EndBusy() override {
    ShowCounters();
    QApplication::restoreOverrideCursor();
    w_.menuBar()->setEnabled(true);
    w_.centralWidget()->setEnabled(true);
  }

  // Called after every file. Laying out and repainting three text boxes per
  // file would cost more than reading the file, so the boxes follow the
  // counts at the pace of the grid's repaints; the reset to "0" and the
  // final counts are shown at once.
  void SetCounterTexts(const std::string& info1, const std::string& info2,
                       const std::string& info3) override {
    pending_[0] = info1;
    pending_[1] = info2;
    pending_[2] = info3;
    if (sinceShown_.isValid() && !sinceShown_.hasExpired(kScanRepaintMs)) return;
    ShowCounters();
  }

  void SelChange() override { w_.MSFlexGrid1_SelChange(); }

 private:
  // Sets only the texts that changed.
  void ShowCounters() {
    QLineEdit* const boxes[3] = {w_.txt_Info1, w_.txt_Info2, w_.txt_Info3};
    for (int i = 0; i < 3; ++i) {
      if (pending_[i] == shown_[i] && sinceShown_.isValid()) continue;
      shown_[i] = pending_[i];
      boxes[i]->setText(QString::fromStdString(shown_[i]));
    }
    sinceShown_.start();
  }

  frm_Sorvane& w_;
  std::string pending_[3];
  std::string shown_[3];
  QElapsedTimer sinceShown_;  // invalid until the counters are first shown
};

// Clears a flag when the scope ends, however it ends.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

template <std::size_t N>
QRadioButton* OptionAt(const std::array<QRadioButton*, N>& options, std::int16_t index) {
  if (index < 1 || static_cast<std::size_t>(index) >= N) return nullptr;
  return options[static_cast<std::size_t>(index)];
}

std::string CaptionOf(const QRadioButton* option) { return option->text().toStdString(); }

}  // namespace

// ---- Start-up --------------------------------------------------------------

bool frm_Sorvane::Form_Load() {
  CentreOnScreen();
  setWindowTitle(QGuiApplication::applicationDisplayName());

  sorvane::app::SingleInstance* instance = deps_.instance;
  if (instance == nullptr) {
    ownInstance_ = std::make_unique<sorvane::app::SingleInstance>();
    instance = ownInstance_.get();
  }
  if (!instance->TryBecomeFirst()) {
    sorvane::app::PreviousInstanceActivate(this, *instance);
    return false;
  }
  connect(instance, &sorvane::app::SingleInstance::ActivateRequested, this,
          &frm_Sorvane::BringToFront);

  Option1_Click(1);
  Option2_Click(1);
  Option3_Click(1);
  show();
  LoadQueue();
  FormLoaded = true;
  return true;
}

void frm_Sorvane::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void frm_Sorvane::BringToFront() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  // Lets a test that starts the real program see the request arrive.
  if (qEnvironmentVariableIsSet("SORVANE_TRACE_ACTIVATION")) {
    std::fputs("activated\n", stderr);
    std::fflush(stderr);
  }
}

// ---- Folder options ----------------------------------------------------------

void frm_Sorvane::Option1_Click(std::int16_t Index) {
  QRadioButton* option = OptionAt(Option1, Index);
  if (option == nullptr) return;
  if (scanning_) {
    ShowSelectedOptions();
    return;
  }
  option->setChecked(true);
  selected1_ = Index;
  RootFolder = CaptionOf(option);
  FolderChanged();
}

void frm_Sorvane::Option2_Click(std::int16_t Index) {
  QRadioButton* option = OptionAt(Option2, Index);
  if (option == nullptr) return;
  if (scanning_) {
    ShowSelectedOptions();
    return;
  }
  option->setChecked(true);
  selected2_ = Index;
  // A new queue subfolder always starts without a special subfolder.
  Option3[1]->setChecked(true);
  selected3_ = 1;
  SpecialSubfolder.clear();
  QueueSubfolder = CaptionOf(option);
  FolderChanged();
}

void frm_Sorvane::Option3_Click(std::int16_t Index) {
  QRadioButton* option = OptionAt(Option3, Index);
  if (option == nullptr) return;
  if (scanning_) {
    ShowSelectedOptions();
    return;
  }
  option->setChecked(true);
  selected3_ = Index;
  SpecialSubfolder = CaptionOf(option);
  FolderChanged();
}

void frm_Sorvane::FolderChanged() {
  QueueFolder = RootFolder + QueueSubfolder + SpecialSubfolder;
  if (FormLoaded) LoadQueue();
}

// A click that reached an option during a scan has already checked its
// button; the grid still shows the folder the scan lists, so the buttons go
// back to that folder's options.
void frm_Sorvane::ShowSelectedOptions() {
  if (QRadioButton* o = OptionAt(Option1, selected1_)) o->setChecked(true);
  if (QRadioButton* o = OptionAt(Option2, selected2_)) o->setChecked(true);
  if (QRadioButton* o = OptionAt(Option3, selected3_)) o->setChecked(true);
}

void frm_Sorvane::cmd_GO_Click() { LoadQueue(); }

void frm_Sorvane::closeEvent(QCloseEvent* event) {
  if (scanning_) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

// ---- Scan ----------------------------------------------------------------------

void frm_Sorvane::LoadQueue() {
  if (scanning_) return;  // scans never nest: a request during one is dropped
  FlagScope scanning(scanning_);
  FilePattern = kFilePattern;
  MSFlexGrid1->SetRepaintThrottle(kScanRepaintMs);
  WindowScanHost host(*this);
  // The folder is copied: the scan lists one folder from start to end.
  const std::string folder = QueueFolder;
  sorvane::grid::LoadQueue(Grid(), folder,
                           sorvane::grid::WidthUnit(sorvane::grid::kGridFontPoints,
                                                    TwipsPerPixel()),
                           host, Files());
  MSFlexGrid1->SetRepaintThrottle(0);
}

void frm_Sorvane::SetupGrid() {
  sorvane::grid::SetupGrid(
      Grid(), sorvane::grid::WidthUnit(sorvane::grid::kGridFontPoints, TwipsPerPixel()));
  MSFlexGrid1_SelChange();
}

void frm_Sorvane::MSFlexGrid1_SelChange() {
  const auto [rows, cols] = sorvane::grid::SelectionCounterTexts(Grid());
  const QString vertical = QString::fromStdString(rows);
  const QString horizontal = QString::fromStdString(cols);
  if (txt_NbSelV->text() != vertical) txt_NbSelV->setText(vertical);
  if (txt_NbSelH->text() != horizontal) txt_NbSelH->setText(horizontal);
}

// ---- What the handlers share ----------------------------------------------------

void frm_Sorvane::ShowPopup(QMenu* menu) {
  if (deps_.showPopup) {
    deps_.showPopup(menu, QCursor::pos());
    return;
  }
  menu->exec(QCursor::pos());
}

sorvane::ops::Folders frm_Sorvane::CurrentFolders() const {
  return sorvane::ops::Folders{RootFolder, QueueSubfolder, QueueFolder};
}

sorvane::platform::FileServices& frm_Sorvane::Files() {
  return deps_.files != nullptr ? *deps_.files : sorvane::platform::RealFileServices();
}

sorvane::platform::Launcher& frm_Sorvane::Launch() {
  return deps_.launcher != nullptr ? *deps_.launcher : sorvane::platform::RealLauncher();
}

sorvane::grid::FlexGridModel& frm_Sorvane::Grid() { return MSFlexGrid1->model(); }

int frm_Sorvane::TwipsPerPixel() const {
  const int dpi = logicalDpiX();
  if (dpi <= 0) return 15;
  return std::max(1, qRound(1440.0 / dpi));
}
