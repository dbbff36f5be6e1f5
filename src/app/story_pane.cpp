// The story pane of the Qt window: a read-only text made hidden with the
// controls, in the preview's place, shown, hidden and given its text by the
// form.
#include <QFontDatabase>
#include <QPlainTextEdit>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"

namespace {

// Its share of the grid's height when nothing has placed it yet.
constexpr int kFallbackHeightPercent = 40;

}  // namespace

void frm_Sorvane::CreateStoryPane() {
  story_ = new QPlainTextEdit(centralWidget());
  story_->setObjectName(QStringLiteral("txt_Story"));
  story_->setAccessibleName(QStringLiteral("Story"));
  story_->setReadOnly(true);
  // Reached and left by Tab; a caret shows the focus and the keys scroll.
  story_->setTabChangesFocus(true);
  story_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // A story's lines are records (log lines, control file lines): cut at
  // the pane's edge, scrolled sideways, rather than folded.
  story_->setLineWrapMode(QPlainTextEdit::NoWrap);
  story_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  story_->hide();
  controls_.insert(Key("txt_Story", 0), story_);
}

void frm_Sorvane::ShowStory(bool shown) {
  if (story_ == nullptr) return;
  // The form places the pane (PlacePane) right after; a pane never placed
  // gets the lower part of the grid's place meanwhile.
  if (shown && story_->size().isEmpty() && grid_ != nullptr) {
    const QRect grid = grid_->geometry();
    const int height = grid.height() * kFallbackHeightPercent / 100;
    story_->setGeometry(grid.left(), grid.bottom() + 1 - height, grid.width(), height);
  }
  story_->setVisible(shown);
  if (shown) story_->raise();
}

void frm_Sorvane::SetStoryText(const std::string& text) {
  if (story_ == nullptr) return;
  story_->setPlainText(QString::fromStdString(text));
}
