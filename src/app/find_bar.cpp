// The find bar of the Qt window: "fra_Find" holding the field "txt_Find"
// and the note "lbl_FindNote". Each change of the text goes to the form,
// Esc in the field closes the bar; the form decides the rest.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QWidget>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"

namespace {

// Its height when nothing has placed it yet, in pixels.
constexpr int kFallbackHeight = 26;

}  // namespace

void frm_Sorvane::CreateFindBar() {
  findBar_ = new QWidget(centralWidget());
  findBar_->setObjectName(QStringLiteral("fra_Find"));
  auto* layout = new QHBoxLayout(findBar_);
  layout->setContentsMargins(2, 1, 2, 1);
  findEdit_ = new QLineEdit(findBar_);
  findEdit_->setObjectName(QStringLiteral("txt_Find"));
  findEdit_->setPlaceholderText(QStringLiteral("from:RE to:RE subject:RE rp:RE older:2h larger:64k -word \"two words\""));
  findNote_ = new QLabel(findBar_);
  findNote_->setObjectName(QStringLiteral("lbl_FindNote"));
  findNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(findEdit_, 3);
  layout->addWidget(findNote_, 2);
  connect(findEdit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { form_.txt_Find_Change(text.toStdString()); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), findEdit_);
  escape->setContext(Qt::WidgetShortcut);
  connect(escape, &QShortcut::activated, this, [this] { form_.FindBar_Close(); });
  findBar_->hide();
  controls_.insert(Key("fra_Find", 0), findBar_);
  controls_.insert(Key("txt_Find", 0), findEdit_);
  controls_.insert(Key("lbl_FindNote", 0), findNote_);
}

void frm_Sorvane::ShowFindBar(bool shown) {
  if (findBar_ == nullptr) return;
  // The form places the bar (PlacePane) right after; a bar never placed
  // takes the top strip of the grid's place meanwhile.
  if (shown && findBar_->size().isEmpty() && grid_ != nullptr) {
    const QRect grid = grid_->geometry();
    findBar_->setGeometry(grid.left(), grid.top(), grid.width(), kFallbackHeight);
  }
  findBar_->setVisible(shown);
  if (shown) {
    findBar_->raise();
    findEdit_->setFocus(Qt::ShortcutFocusReason);
    findEdit_->selectAll();
    return;
  }
  if (grid_ != nullptr) grid_->setFocus(Qt::OtherFocusReason);
}

void frm_Sorvane::SetFindText(const std::string& text) {
  if (findEdit_ != nullptr) findEdit_->setText(QString::fromStdString(text));
}

void frm_Sorvane::SetFindNote(const std::string& text, bool isError) {
  if (findNote_ == nullptr) return;
  findNote_->setText(QString::fromStdString(text));
  findNote_->setStyleSheet(isError ? QStringLiteral("color: #c00000;") : QString());
}
