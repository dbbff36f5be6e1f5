// The preview pane of the Qt window: a read-only text made hidden with the
// controls, shown, hidden and given its text by the form.
#include <QFontDatabase>
#include <QPlainTextEdit>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"

namespace {

// Its share of the grid's height when nothing has placed it yet.
constexpr int kFallbackHeightPercent = 40;

}  // namespace

void frm_Sorvane::CreatePreviewPane() {
  preview_ = new QPlainTextEdit(centralWidget());
  preview_->setObjectName(QStringLiteral("txt_Preview"));
  preview_->setReadOnly(true);
  // Reached by Tab, left by Tab; a caret shows the focus and the keys move
  // it (and so scroll), as in any read-only text.
  preview_->setTabChangesFocus(true);
  preview_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  preview_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  preview_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  preview_->hide();
  controls_.insert(Key("txt_Preview", 0), preview_);
}

void frm_Sorvane::ShowPreview(bool shown) {
  if (preview_ == nullptr) return;
  // The form places the pane (PlacePane) right after; a pane never placed
  // gets the lower part of the grid's place meanwhile.
  if (shown && preview_->size().isEmpty() && grid_ != nullptr) {
    const QRect grid = grid_->geometry();
    const int height = grid.height() * kFallbackHeightPercent / 100;
    preview_->setGeometry(grid.left(), grid.bottom() + 1 - height, grid.width(), height);
  }
  preview_->setVisible(shown);
  if (shown) preview_->raise();
}

void frm_Sorvane::SetPreviewText(const std::string& text) {
  if (preview_ == nullptr) return;
  preview_->setPlainText(QString::fromStdString(text));
}
