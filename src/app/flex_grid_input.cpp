// The grid widget's input: mouse presses, drags and double-clicks move the
// current cell and the corner, keys move them too, and every pointer and key
// event is reported as the control's event.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

#include "app/flex_grid_widget.h"

namespace sorvane::app {

namespace {

int ShiftState(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 1 : 0) |
         (modifiers & Qt::ControlModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}

int ButtonCode(Qt::MouseButtons buttons) {
  return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
         (buttons & Qt::MiddleButton ? 4 : 0);
}

// One key step from `value` within [lo, hi]. A value outside the range (the
// current cell in a fixed row) only ever steps into it, never away from it.
int Step(int value, int delta, int lo, int hi) {
  if (delta < 0) return value <= lo ? value : std::max(lo, value + delta);
  return value >= hi ? value : std::clamp(value + delta, lo, hi);
}

}  // namespace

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

void FlexGridWidget::UpdateMouseCell(const QPoint& pos) {
  const Cell cell = CellAt(pos);
  model_.SetMouseCell(cell.row, cell.col);
}

void FlexGridWidget::ApplyClickSelection(const Cell& cell, bool extend) {
  if (extend) {
    model_.SetRowSel(cell.row);
    model_.SetColSel(cell.col);
  } else {
    model_.SetRow(cell.row);
    model_.SetCol(cell.col);
  }
  EnsureVisible(cell.row, cell.col);
}

void FlexGridWidget::mousePressEvent(QMouseEvent* event) {
  const int button = ButtonCode(event->button());
  if (button == 0) return QAbstractScrollArea::mousePressEvent(event);
  SyncLayout();
  const QPoint pos = event->position().toPoint();
  UpdateMouseCell(pos);
  // Only a left press on a data row moves the selection; the header row and
  // the other buttons are left to the MouseDown handler.
  const Cell cell{model_.MouseRow(), model_.MouseCol()};
  dragging_ = button == 1 && cell.row >= model_.FixedRows();
  if (dragging_) ApplyClickSelection(cell, event->modifiers() & Qt::ShiftModifier);
  emit MouseDown(button, ShiftState(event->modifiers()), pos.x(), pos.y());
}

void FlexGridWidget::mouseMoveEvent(QMouseEvent* event) {
  SyncLayout();
  const QPoint pos = event->position().toPoint();
  UpdateMouseCell(pos);
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    const Cell target = DragTarget(pos);
    if (target.row >= 0) {
      model_.SetRowSel(target.row);
      model_.SetColSel(target.col);
      EnsureVisible(target.row, target.col);
    }
  }
  emit MouseMove(ButtonCode(event->buttons()), ShiftState(event->modifiers()), pos.x(),
                 pos.y());
  RefreshToolTip(event->globalPosition().toPoint());
}

void FlexGridWidget::mouseReleaseEvent(QMouseEvent* event) {
  const int button = ButtonCode(event->button());
  if (button == 0) return QAbstractScrollArea::mouseReleaseEvent(event);
  const QPoint pos = event->position().toPoint();
  UpdateMouseCell(pos);
  if (button == 1) dragging_ = false;
  emit MouseUp(button, ShiftState(event->modifiers()), pos.x(), pos.y());
}

// The second press of a double-click moves the selection like a press but
// raises DblClick instead of a second MouseDown, so a double-click on the
// header row runs the header handler once.
void FlexGridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return mousePressEvent(event);
  SyncLayout();
  UpdateMouseCell(event->position().toPoint());
  const Cell cell{model_.MouseRow(), model_.MouseCol()};
  dragging_ = cell.row >= model_.FixedRows();
  if (dragging_) ApplyClickSelection(cell, event->modifiers() & Qt::ShiftModifier);
  emit DblClick();
}

void FlexGridWidget::MoveByKey(int key, bool shift, bool ctrl) {
  const int loRow = model_.FixedRows(), hiRow = model_.Rows() - 1;
  const int loCol = model_.FixedCols(), hiCol = model_.Cols() - 1;
  if (hiRow < loRow || hiCol < loCol) return;
  int row = shift ? model_.RowSel() : model_.Row();
  int col = shift ? model_.ColSel() : model_.Col();
  switch (key) {
    case Qt::Key_Up: row = Step(row, -1, loRow, hiRow); break;
    case Qt::Key_Down: row = Step(row, 1, loRow, hiRow); break;
    case Qt::Key_Left: col = Step(col, -1, loCol, hiCol); break;
    case Qt::Key_Right: col = Step(col, 1, loCol, hiCol); break;
    case Qt::Key_PageUp: row = Step(row, -PageRows(), loRow, hiRow); break;
    case Qt::Key_PageDown: row = Step(row, PageRows(), loRow, hiRow); break;
    case Qt::Key_Home:
      if (ctrl) row = loRow;
      else col = loCol;
      break;
    case Qt::Key_End:
      if (ctrl) row = hiRow;
      else col = hiCol;
      break;
    default: return;
  }
  if (shift) {
    model_.SetRowSel(row);
    model_.SetColSel(col);
  } else {
    model_.SetRow(row);
    model_.SetCol(col);
  }
  EnsureVisible(row, col);
}

void FlexGridWidget::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
      MoveByKey(event->key(), event->modifiers() & Qt::ShiftModifier,
                event->modifiers() & Qt::ControlModifier);
      event->accept();
      return;
    default:
      QAbstractScrollArea::keyPressEvent(event);
  }
}

// Held keys repeat presses only: one KeyUp per real release, so holding
// Delete deletes once.
void FlexGridWidget::keyReleaseEvent(QKeyEvent* event) {
  const int code = WindowsKeyCode(event->key());
  if (event->isAutoRepeat() || code == 0) return QAbstractScrollArea::keyReleaseEvent(event);
  emit KeyUp(code, ShiftState(event->modifiers()));
}

void FlexGridWidget::RefreshToolTip(const QPoint& globalPos) {
  if (!QToolTip::isVisible()) return;
  const QString text = DecodeCellText(model_.ToolTipText());
  if (text.isEmpty()) QToolTip::hideText();
  else QToolTip::showText(globalPos, text, viewport());
}

bool FlexGridWidget::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  const QString text = DecodeCellText(model_.ToolTipText());
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, viewport());
  }
  return true;
}

}  // namespace sorvane::app
