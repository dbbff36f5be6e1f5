// The Qt window's part of the alerts: the desktop notification, or where
// no notification service answers, the window's own marks (its title names
// the alert, its taskbar entry asks for attention) until the user comes
// back to the window; and the alert line "lbl_Alert" at the right end of
// the menu bar, where it takes no room from the grid and the panes.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>

#include "app/frm_sorvane.h"
#include "app/notifier.h"

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The title the window had before an alert marked it, put back when the
// window is activated again or no alert holds any more.
class TitleMark final : public QObject {
 public:
  explicit TitleMark(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("alertTitleMark"));
    window->installEventFilter(this);
  }
  void Mark(const QString& summary) {
    if (!marked_) caption_ = window_->windowTitle();
    marked_ = true;
    window_->setWindowTitle(summary + QStringLiteral(" - ") + caption_);
    QApplication::alert(window_);
  }
  void Unmark() {
    if (!marked_) return;
    marked_ = false;
    window_->setWindowTitle(caption_);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::WindowActivate) Unmark();
    return false;
  }

 private:
  QWidget* window_;
  QString caption_;
  bool marked_ = false;
};

TitleMark* MarkOf(QWidget* window) {
  auto* mark =
      window->findChild<TitleMark*>(QStringLiteral("alertTitleMark"), Qt::FindDirectChildrenOnly);
  return mark != nullptr ? mark : new TitleMark(window);
}

}  // namespace

void frm_Sorvane::NotifyUser(const std::string& summary, const std::string& body) {
  sorvane::app::Notifier& notifier =
      deps_.notifier != nullptr ? *deps_.notifier : sorvane::app::DesktopNotifier();
  const QString text = FromUtf8(summary);
  QPointer<frm_Sorvane> self(this);
  notifier.Notify(text, FromUtf8(body), this, [self, text] {
    if (self) MarkOf(self)->Mark(text);
  });
}

void frm_Sorvane::SetAlertLine(const std::string& text) {
  auto* line = menuBar()->findChild<QLabel*>(QStringLiteral("lbl_Alert"));
  if (line == nullptr) {
    line = new QLabel(menuBar());
    line->setObjectName(QStringLiteral("lbl_Alert"));
    line->setAccessibleName(QStringLiteral("Alerts"));
    line->setContentsMargins(8, 0, 8, 0);
    menuBar()->setCornerWidget(line, Qt::TopRightCorner);
  }
  line->setText(FromUtf8(text));
  line->setAccessibleDescription(line->text());
  line->setVisible(!text.empty());
  if (text.empty()) MarkOf(this)->Unmark();
}
