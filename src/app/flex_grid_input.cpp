// The grid widget's input: Qt's mouse and key events go to the grid layer's
// rules (which move the current cell and the corner), then are reported as
// the control's events.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include "app/flex_grid_widget.h"

#include <optional>

#include "form/shortcut.h"

namespace sorvane::app {

namespace {

namespace grid = sorvane::grid;

// Packs Qt's modifier flags into the grid layer's shift-state number; only Shift, Ctrl and Alt are
// passed, and any other modifier is dropped.
int ShiftState(Qt::KeyboardModifiers modifiers) {
  return grid::ShiftState(modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier,
                          modifiers & Qt::AltModifier);
}

// Only the left, right and middle buttons are passed, so a press of any other button gives 0,
// which the mouse handlers send to the base class.
int ButtonCode(Qt::MouseButtons buttons) {
  return grid::ButtonsHeld(buttons & Qt::LeftButton, buttons & Qt::RightButton,
                           buttons & Qt::MiddleButton);
}

sorvane::grid::Point ToPoint(const QPoint& p) { return {p.x(), p.y()}; }

bool ShiftHeld(const QInputEvent* event) { return event->modifiers() & Qt::ShiftModifier; }

}  // namespace

// Letters, digits and F1 to F24 map by offset. For example, Qt::Key_C gives 65 + 2 = 67 and
// Qt::Key_F3 gives 112 + 2 = 114. Tab and Backtab share one code, as do Return and Enter. Any key
// not listed gives 0, and keyPressEvent and keyReleaseEvent then emit nothing for it.
int WindowsKeyCode(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Menu: return 93;
    default: return 0;
  }
}

// The reverse of WindowsKeyCode for what a shortcut can name. The letter and digit codes are their
// uppercase ASCII values, so 'A' gives Qt::Key_A. Codes 9 and 13 come back as Key_Tab and
// Key_Return, never Backtab or Enter. Codes 16 to 18 give 0, so a bare modifier is never a
// shortcut key.
int QtKeyOf(int windowsKey) {
  if (windowsKey >= 'A' && windowsKey <= 'Z') return Qt::Key_A + (windowsKey - 'A');
  if (windowsKey >= '0' && windowsKey <= '9') return Qt::Key_0 + (windowsKey - '0');
  if (windowsKey >= 112 && windowsKey <= 135) return Qt::Key_F1 + (windowsKey - 112);
  switch (windowsKey) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 19: return Qt::Key_Pause;
    case 20: return Qt::Key_CapsLock;
    case 27: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    case 93: return Qt::Key_Menu;
    default: return 0;
  }
}

// Gives an empty sequence when the text does not parse or names a key QtKeyOf cannot map.
// Otherwise it gives one key combination with the parsed Ctrl, Shift and Alt flags.
QKeySequence ShortcutKeys(std::string_view text) {
  const std::optional<sorvane::form::Shortcut> shortcut = sorvane::form::ParseShortcut(text);
  if (!shortcut) return {};
  const int key = QtKeyOf(shortcut->key);
  if (key == 0) return {};
  Qt::KeyboardModifiers modifiers;
  if (shortcut->ctrl) modifiers |= Qt::ControlModifier;
  if (shortcut->shift) modifiers |= Qt::ShiftModifier;
  if (shortcut->alt) modifiers |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

// The grid layer's handlers return a cell to bring into view, or none when nothing moved.
void FlexGridWidget::Show(sorvane::grid::Cell cell) {
  if (!cell.IsNone()) EnsureVisible(cell.row, cell.col);
}

// A left press, move, release or double-click on a header's column edge
// sizes the column and raises none of the control's events: the form sorts
// on a header click and opens a job on a double-click.
void FlexGridWidget::mousePressEvent(QMouseEvent* event) {
  // Buttons outside left, right and middle go to the base class without any control event.
  const int button = ButtonCode(event->button());
  if (button == 0) return QAbstractScrollArea::mousePressEvent(event);
  // Brings the scroll ranges up to date before Geometry() is read for hit-testing.
  SyncLayout();
  const QPoint pos = event->position().toPoint();
  // Only a left press can start column sizing. When the sizer takes the press, no MouseDown is
  // raised.
  if (button == grid::kButtonLeft && sizer_.Press(Geometry(), ToPoint(pos), TwipsPerPixel()))
    return;
  // The pointer rules move the current cell or extend the selection, with Shift held. The new cell
  // is then scrolled into view.
  Show(pointer_.Press(Geometry(), ToPoint(pos), button, ShiftHeld(event)));
  emit MouseDown(button, ShiftState(event->modifiers()), pos.x(), pos.y());
}

void FlexGridWidget::mouseMoveEvent(QMouseEvent* event) {
  SyncLayout();
  const QPoint pos = event->position().toPoint();
  // The cursor is set before the sizer sees the move, so it stays a split cursor during a drag.
  UpdateEdgeCursor(pos, event->buttons());
  // While a column edge is being dragged, no MouseMove is raised and the tooltip is left as it is.
  if (sizer_.Move(ToPoint(pos))) return;
  // Passing whether the left button is held lets the pointer rules drag a selection.
  Show(pointer_.Move(Geometry(), ToPoint(pos), event->buttons() & Qt::LeftButton));
  emit MouseMove(ButtonCode(event->buttons()), ShiftState(event->modifiers()), pos.x(),
                 pos.y());
  // Uses the screen position because QToolTip places its text in global coordinates.
  RefreshToolTip(event->globalPosition().toPoint());
}

void FlexGridWidget::mouseReleaseEvent(QMouseEvent* event) {
  const int button = ButtonCode(event->button());
  if (button == 0) return QAbstractScrollArea::mouseReleaseEvent(event);
  // A left release that ends a column drag raises no MouseUp.
  if (button == grid::kButtonLeft && sizer_.Release()) return;
  const QPoint pos = event->position().toPoint();
  pointer_.Release(Geometry(), ToPoint(pos), button);
  emit MouseUp(button, ShiftState(event->modifiers()), pos.x(), pos.y());
}

// Qt reports a double-click's second press here; grid::EventOfPress says
// whether it raises DblClick or another MouseDown.
void FlexGridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // A second press that the grid layer does not count as a double-click is handled as an ordinary
  // press.
  if (grid::EventOfPress(ButtonCode(event->button()), true) != grid::PressEvent::kDblClick)
    return mousePressEvent(event);
  SyncLayout();
  const grid::Point p = ToPoint(event->position().toPoint());
  // Gives the sizer a way to measure cell text in the widget's font, for a double-click on a
  // column edge.
  const auto measure = [this](const std::string& bytes) { return TextWidth(bytes); };
  if (sizer_.DoublePress(Geometry(), p, TwipsPerPixel(), measure)) return;
  Show(pointer_.DoublePress(Geometry(), p, ShiftHeld(event)));
  emit DblClick();
}

// The resize cursor over a column edge while no button is held, and for as
// long as an edge is held.
void FlexGridWidget::UpdateEdgeCursor(const QPoint& pos, Qt::MouseButtons held) {
  // A button held away from an edge leaves the cursor as it was, so it does not flicker during a
  // selection drag.
  const bool sizing = sizer_.Holding() ||
                      (held == Qt::NoButton &&
                       grid::ColumnEdgeAt(model_, Geometry(), ToPoint(pos)) >= 0);
  if (sizing) {
    viewport()->setCursor(Qt::SplitHCursor);
  } else if (held == Qt::NoButton) {
    viewport()->unsetCursor();
  }
}

int FlexGridWidget::TextWidth(const std::string& cellBytes) const {
  // The width is in pixels, measured on the decoded text with the widget's current font.
  return fontMetrics().horizontalAdvance(DecodeCellText(cellBytes));
}

void FlexGridWidget::keyPressEvent(QKeyEvent* event) {
  // KeyDown is raised for every mapped key, navigation or not, before the grid layer moves
  // anything.
  const int vk = WindowsKeyCode(event->key());
  if (vk != 0) emit KeyDown(vk, ShiftState(event->modifiers()));
  // Other keys go to the base class, which can pass them on to the parent.
  if (!sorvane::grid::IsNavigationKey(vk)) return QAbstractScrollArea::keyPressEvent(event);
  // The page size in rows comes from the current geometry, so PageUp and PageDown move by what is
  // visible.
  Show(sorvane::grid::MoveByKey(model_, vk, ShiftHeld(event),
                                event->modifiers() & Qt::ControlModifier,
                                Geometry().PageRows()));
  event->accept();
}

// Held keys repeat presses only: one KeyUp per real release, so holding
// Delete deletes once.
void FlexGridWidget::keyReleaseEvent(QKeyEvent* event) {
  const int code = WindowsKeyCode(event->key());
  // Autorepeat releases and unmapped keys go to the base class and raise no KeyUp.
  if (event->isAutoRepeat() || code == 0) return QAbstractScrollArea::keyReleaseEvent(event);
  emit KeyUp(code, ShiftState(event->modifiers()));
}

void FlexGridWidget::RefreshToolTip(const QPoint& globalPos) {
  // Only refreshes a tooltip that is already showing, so its text follows the pointer from cell to
  // cell. An empty text hides it.
  if (!QToolTip::isVisible()) return;
  const QString text = DecodeCellText(model_.ToolTipText());
  if (text.isEmpty()) QToolTip::hideText();
  else QToolTip::showText(globalPos, text, viewport());
}

bool FlexGridWidget::viewportEvent(QEvent* event) {
  // Only tooltip events are handled here, and their text comes from the model.
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  const QString text = DecodeCellText(model_.ToolTipText());
  if (text.isEmpty()) {
    QToolTip::hideText();
    // Returning true while ignoring the event keeps the base class from showing a tooltip of its
    // own when the model has no text.
    event->ignore();
  } else {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, viewport());
  }
  return true;
}

}  // namespace sorvane::app
