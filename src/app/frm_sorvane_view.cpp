// What the form asks of the Qt window: placement, title, the one instance,
// texts and option checks, the busy state of a scan, popups and the state
// of their items, messages.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"
#include "app/single_instance.h"
#include "form/control_inventory.h"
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

// The keys start in the grid.
void frm_Sorvane::Show() {
  show();
  if (grid_ != nullptr) grid_->setFocus(Qt::OtherFocusReason);
}

// Queued: the close runs its QueryUnload once the caller has returned.
void frm_Sorvane::Close() {
  QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void frm_Sorvane::BringToFront() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void frm_Sorvane::SetText(form::TextBox box, const std::string& text) {
  auto* edit = qobject_cast<QLineEdit*>(Control(form::NameOf(box)));
  const QString value = QString::fromStdString(text);
  if (edit == nullptr || edit->text() == value) return;
  edit->setText(value);
  ShowWhole(edit);
}

// A count wider than its box gets a smaller font, and the box shows the
// text from its start.
void frm_Sorvane::ShowWhole(QLineEdit* edit) {
  constexpr int kLineEditMargin = 2;  // QLineEdit's own, each side
  const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
  const QMargins margins = edit->textMargins();
  const int available = edit->width() - 2 * (frame + kLineEditMargin) - margins.left() -
                        margins.right() - 1;  // the cursor's pixel
  QFont font = edit->font();
  const QString text = edit->text();
  font.setPointSizeF(form::FittingPoints(available, [&](double points) {
    QFont sized = font;
    sized.setPointSizeF(points);
    return QFontMetrics(sized).horizontalAdvance(text);
  }));
  edit->setFont(font);
  edit->setCursorPosition(0);
}

void frm_Sorvane::SetOptionChecked(int group, int index) {
  // Buttons of one frame exclude one another: checking one clears the rest.
  if (auto* option = qobject_cast<QRadioButton*>(Control(form::OptionArray(group), index)))
    option->setChecked(true);
}

// The whole window ignores input; painting and activation go on.
// The control that had the keys gets them back (disabling took them away).
void frm_Sorvane::SetBusy(bool busy) {
  if (busy) focusBeforeBusy_ = QApplication::focusWidget();
  centralWidget()->setEnabled(!busy);
  menuBar()->setEnabled(!busy);
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  QApplication::restoreOverrideCursor();
  QWidget* back = focusBeforeBusy_ != nullptr && focusBeforeBusy_->isVisible()
                      ? focusBeforeBusy_.data()
                      : grid_;
  if (back != nullptr && QApplication::focusWidget() == nullptr)
    back->setFocus(Qt::OtherFocusReason);
}

void frm_Sorvane::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void frm_Sorvane::SetGridRepaintPace(int ms) { grid_->SetRepaintPace(ms); }

void frm_Sorvane::ShowPopup(form::Popup popup, form::PopupPlace place) {
  QMenu* menu = Menu(form::NameOf(popup));
  if (menu == nullptr) return;
  QPoint at = QCursor::pos();
  if (place == form::PopupPlace::kCurrentCell) {
    at = CurrentCellPoint();
    // Once the menu shows, its first item is lit: arrows and Enter go on
    // from there, as in a menu opened from the menu bar.
    QTimer::singleShot(0, menu, [menu] {
      const QList<QAction*> items = menu->actions();
      const auto first = std::find_if(items.begin(), items.end(), [](QAction* a) {
        return !a->isSeparator() && a->isEnabled() && a->isVisible();
      });
      if (menu->isVisible() && first != items.end()) menu->setActiveAction(*first);
    });
  }
  if (deps_.showPopup) {
    deps_.showPopup(menu, at);
    return;
  }
  menu->exec(at);
}

// In the grid's current cell (scrolled into sight), near its lower left
// corner, so that the menu opens just under the cell's text.
QPoint frm_Sorvane::CurrentCellPoint() {
  const int row = Grid().Row(), col = Grid().Col();
  grid_->EnsureVisible(row, col);
  const QRect cell = grid_->CellRect(row, col);
  const QPoint inside(cell.left() + std::min(cell.width() / 2, 8),
                      cell.top() + std::max(cell.height() - 3, 0));
  return grid_->viewport()->mapToGlobal(inside);
}

// The popup MnuPOPB is also the menu bar's "Body": one action serves both.
void frm_Sorvane::SetMenuItemEnabled(std::string_view name, bool enabled) {
  for (QAction* action : findChildren<QAction*>(QString::fromUtf8(
           name.data(), static_cast<qsizetype>(name.size()))))
    action->setEnabled(enabled);
}

void frm_Sorvane::ShowMessage(const std::string& text) {
  const QString message = QString::fromStdString(text);
  if (deps_.showMessage) {
    deps_.showMessage(message);
    return;
  }
  QMessageBox::information(this, QString::fromUtf8(form::kApplicationTitle.data(),
                                                   static_cast<qsizetype>(form::kApplicationTitle.size())),
                           message);
}

bool frm_Sorvane::AskConfirm(const std::string& question) {
  const QString text = QString::fromStdString(question);
  if (deps_.askConfirm) return deps_.askConfirm(text);
  const QString title = QString::fromUtf8(form::kApplicationTitle.data(),
                                          static_cast<qsizetype>(form::kApplicationTitle.size()));
  return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void frm_Sorvane::CreateStatusLine() {
  statusLine_ = new QLabel(statusBar());
  statusLine_->setObjectName(QStringLiteral("lbl_Status"));
  statusLine_->setAccessibleName(QStringLiteral("Status"));
  statusLine_->setTextFormat(Qt::PlainText);  // job names are the share's, not markup
  statusLine_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  statusBar()->setSizeGripEnabled(true);
  statusBar()->addWidget(statusLine_, 1);
}

void frm_Sorvane::SetStatusLine(const std::string& text) {
  if (statusLine_ == nullptr) return;
  statusLine_->setText(QString::fromStdString(text));
  // The label's name stays "Status"; a screen reader hears the new line
  // through its description as well as its text.
  statusLine_->setAccessibleDescription(statusLine_->text());
}

void frm_Sorvane::SetMenuItemText(std::string_view name, const std::string& text) {
  // Qt draws the shortcut beside the text by itself.
  for (QAction* action : findChildren<QAction*>(QString::fromUtf8(
           name.data(), static_cast<qsizetype>(name.size()))))
    action->setText(QString::fromStdString(text));
}

std::string frm_Sorvane::ExecutableFolder() { return sorvane::platform::ExecutableFolder(); }

int frm_Sorvane::TwipsPerPixel() { return sorvane::grid::TwipsPerPixel(logicalDpiX()); }

int frm_Sorvane::GridTextPixels(const std::string& cellBytes) {
  return grid_ != nullptr ? grid_->TextWidth(cellBytes) : 0;
}

// During a scan the form says "not now", stops the scan and calls Close
// once it has returned.
void frm_Sorvane::closeEvent(QCloseEvent* event) {
  if (!form_.QueryUnload()) return event->ignore();
  form_.Form_Unload();  // closing for good: the place and widths are saved
  QMainWindow::closeEvent(event);
}
