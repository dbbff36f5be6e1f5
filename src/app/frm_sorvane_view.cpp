// What the form asks of the Qt window: placement, title, the one instance,
// texts and option checks, the busy state of a scan, popups.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"
#include "app/single_instance.h"
#include "grid/twips.h"

namespace form = sorvane::form;

void frm_Sorvane::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void frm_Sorvane::SetCaption(std::string_view caption) {
  setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

bool frm_Sorvane::ClaimSingleInstance() {
  sorvane::app::SingleInstance* instance = deps_.instance;
  if (instance == nullptr) {
    ownInstance_ = std::make_unique<sorvane::app::SingleInstance>();
    instance = ownInstance_.get();
  }
  if (!instance->TryBecomeFirst()) return false;
  connect(instance, &sorvane::app::SingleInstance::ActivateRequested, this,
          &frm_Sorvane::BringToFront);
  return true;
}

void frm_Sorvane::PreviousInstanceActivate() {
  sorvane::app::SingleInstance* instance =
      deps_.instance != nullptr ? deps_.instance : ownInstance_.get();
  if (instance != nullptr) sorvane::app::PreviousInstanceActivate(this, *instance);
}

void frm_Sorvane::Show() { show(); }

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

void frm_Sorvane::SetText(form::TextBox box, const std::string& text) {
  static constexpr std::string_view kNames[] = {"txt_Info1", "txt_Info2", "txt_Info3",
                                                "txt_NbSelV", "txt_NbSelH"};
  auto* edit = qobject_cast<QLineEdit*>(Control(kNames[static_cast<int>(box)]));
  const QString value = QString::fromStdString(text);
  if (edit != nullptr && edit->text() != value) edit->setText(value);
}

void frm_Sorvane::SetOptionChecked(int group, int index) {
  static constexpr std::string_view kArrays[] = {"Option1", "Option2", "Option3"};
  if (group < 1 || group > 3) return;
  // Buttons of one frame exclude one another: checking one clears the rest.
  if (auto* option = qobject_cast<QRadioButton*>(Control(kArrays[group - 1], index)))
    option->setChecked(true);
}

// The whole window ignores input; painting and activation go on.
void frm_Sorvane::SetBusy(bool busy) {
  centralWidget()->setEnabled(!busy);
  menuBar()->setEnabled(!busy);
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void frm_Sorvane::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void frm_Sorvane::SetGridRepaintPace(int ms) { MSFlexGrid1->SetRepaintThrottle(ms); }

void frm_Sorvane::ShowPopup(form::Popup popup) {
  QMenu* menu = Menu(popup == form::Popup::MnuPOPH ? "MnuPOPH" : "MnuPOPB");
  if (menu == nullptr) return;
  if (deps_.showPopup) {
    deps_.showPopup(menu, QCursor::pos());
    return;
  }
  menu->exec(QCursor::pos());
}

std::string frm_Sorvane::ExecutableFolder() { return sorvane::platform::ExecutableFolder(); }

int frm_Sorvane::TwipsPerPixel() { return sorvane::grid::TwipsPerPixel(logicalDpiX()); }

void frm_Sorvane::closeEvent(QCloseEvent* event) {
  if (!form_.QueryUnload()) {
    // A scan runs and has been asked to stop: close again once it has
    // returned to the event loop.
    event->ignore();
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  QMainWindow::closeEvent(event);
}
