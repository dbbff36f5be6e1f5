// The grid widget on the offscreen platform: real mouse and key events
// reaching the grid layer's rules (whose own cases are tested with them), the
// events it raises, scrolling with fixed cells, painting of text and
// pictures, a model owned elsewhere, and the repaint pace.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <memory>

#include "app/flex_grid_widget.h"
#include "test_support.h"

using sorvane::app::FlexGridWidget;

namespace {

// Tests that click header edges at fixed pixels (160, 240) assume this 15-twip pixel;
// columnWidthsFollowTwips reads TwipsPerPixel instead.
constexpr int kColTwips = 1200;  // 80 pixels at 15 twips per pixel

// The event is built by hand and delivered with sendEvent, so the widget's handlers, and any
// signals they raise, have run before this returns; the global position is mapped from the target
// so both positions describe the same point.
void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
  QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons,
                    modifiers);
  QApplication::sendEvent(target, &event);
}

// A press names its button both as the event's button and as the one held, as a real press reports
// it.
void Press(QWidget* target, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = {}) {
  SendMouse(target, QEvent::MouseButtonPress, pos, button, button, modifiers);
}

// After a release no button is held, so `buttons` is NoButton while `button` names the one let go.
void Release(QWidget* target, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = {}) {
  SendMouse(target, QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
}

// A move has no event button of its own; `buttons` alone tells a drag (LeftButton held) from a
// hover.
void Move(QWidget* target, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton) {
  SendMouse(target, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

// The key goes to the grid itself, not its viewport, with no text, so only the key code and
// modifiers reach the grid; `autoRepeat` marks events a held key produces.
void SendKey(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
             bool autoRepeat = false) {
  QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
  QApplication::sendEvent(target, &event);
}

// A shown grid of `rows` x `cols` cells, 80 pixels per column.
std::unique_ptr<FlexGridWidget> MakeGrid(int rows, int cols = 10, QSize size = {640, 400}) {
  auto grid = std::make_unique<FlexGridWidget>();
  auto& model = grid->model();
  model.SetCols(cols);
  model.SetRows(rows);
  // Every column, fixed column 0 included, gets the same width, so column c starts at 80·c pixels
  // at 15 twips per pixel: the edge right of column 1 lies at x = 160, of column 2 at 240.
  for (int c = 0; c < cols; ++c) model.SetColWidth(c, kColTwips);
  grid->resize(size);
  // Showing and then processing events lets the widget lay out and size its viewport before
  // callers measure CellRect or scroll bars.
  grid->show();
  QCoreApplication::processEvents();
  return grid;
}

using testing_support::Selection;

// Wrappers that let tests pass the widget where the shared helpers take its model.
Selection SelectionOf(const FlexGridWidget& grid) {
  return testing_support::SelectionOf(grid.model());
}

void Select(FlexGridWidget& grid, Selection s) { testing_support::Select(grid.model(), s); }

// True when some pixel of `rect` differs from `background`.
bool HasInk(const QImage& image, const QRect& rect, QColor background) {
  // The rect is inclusive and any pixel off the background counts, so text, lines or a focus frame
  // inside it all give ink; callers trim a cell at right and bottom before asking.
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (image.pixelColor(x, y) != background) return true;
  return false;
}

QImage Snapshot(FlexGridWidget& grid) {
  // Converting to RGB32 lets pixelColor be compared with palette colours whatever pixel format the
  // grab produced.
  return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Registers a square of `side` pixels in `colour` as picture `handle` and
// shows it at the right edge of cell (row, col), which becomes current.
void PutPicture(FlexGridWidget& grid, sorvane::grid::PictureHandle handle, int side,
                QColor colour, int row, int col) {
  QPixmap square(side, side);
  square.fill(colour);
  // The model stores only the handle; the pixmap registered on the widget is what gets drawn for
  // it.
  grid.RegisterPicture(handle, square);
  auto& model = grid.model();
  // SetCellPicture and its alignment act on the current cell, so Row and Col are set first; this
  // moves the selection there, which callers then move elsewhere.
  model.SetRow(row);
  model.SetCol(col);
  model.SetCellPicture(handle);
  model.SetCellPictureAlignment(sorvane::grid::kPictureRightCenter);
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  // Installed on the viewport, where the grid paints; the filter returns false so every paint
  // still happens.
  explicit PaintCounter(QWidget* target) { target->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

}  // namespace

class TestFlexGridWidget : public QObject {
  Q_OBJECT

 private slots:
  void dragSelectsRectangle();
  void dragPastEdgeScrolls();
  void leftPressSelectsBeforeMouseDown_data();
  void leftPressSelectsBeforeMouseDown();
  void shiftClickExtendsCorner();
  void otherButtonsLeaveSelection_data();
  void otherButtonsLeaveSelection();
  void pointerOutsideCellsGivesMinusOne();
  void doubleClickRaisesDblClickOnce_data();
  void doubleClickRaisesDblClickOnce();
  void programChangesRaiseSelChange();
  void keysMoveCurrentCell_data();
  void keysMoveCurrentCell();
  void pageKeysMoveByVisibleRows();
  void keyReleaseRaisesKeyUp_data();
  void keyReleaseRaisesKeyUp();
  void heldKeyRaisesKeyUpOnce();
  void fixedCellsStayWhenScrolled();
  void paintsHugeGrid();
  void paintsSelectionHighlight();
  void paintsDecodedText();
  void columnWidthsFollowTwips();
  void rowHeightFollowsFont();
  void textFollowsColumnAlignment();
  void pictureDrawnAtRightEdge();
  void bigPictureShrinksIntoCell();
  void paceLimitsRepaints();
  void showsAModelOwnedElsewhere();
  void toolTipShowsModelText();
  void dragOnHeaderEdgeSizesColumn();
  void doubleClickOnHeaderEdgeFitsColumn();
  void cursorShowsResizeOverEdge();
};

void TestFlexGridWidget::dragSelectsRectangle() {
  auto grid = MakeGrid(20);
  QWidget* vp = grid->viewport();
  QSignalSpy selChange(grid.get(), &FlexGridWidget::SelChange);
  QSignalSpy mouseDown(grid.get(), &FlexGridWidget::MouseDown);
  // -2 marks "not raised", apart from the -1 the grid reports for points outside the cells.
  int upRow = -2, upCol = -2;
  connect(grid.get(), &FlexGridWidget::MouseUp, grid.get(), [&] {
    upRow = grid->model().MouseRow();
    upCol = grid->model().MouseCol();
  });

  const QPoint from = grid->CellRect(3, 2).center();
  const QPoint to = grid->CellRect(5, 4).center();
  Press(vp, from);
  // The move through (4, 3) is an intermediate drag step; the selection's corner follows each
  // move, ending at (5, 4).
  Move(vp, grid->CellRect(4, 3).center(), Qt::LeftButton);
  Move(vp, to, Qt::LeftButton);
  Release(vp, to);

  QCOMPARE(SelectionOf(*grid), (Selection{3, 2, 5, 4}));
  QVERIFY(selChange.count() >= 2);  // the press and the drag
  QCOMPARE(mouseDown.count(), 1);
  // Argument 0 is the button code (1 for left; right and middle give 2 and 4), arguments 2 and 3
  // the press position in viewport pixels.
  QCOMPARE(mouseDown[0][0].toInt(), 1);
  QCOMPARE(mouseDown[0][2].toInt(), from.x());
  QCOMPARE(mouseDown[0][3].toInt(), from.y());
  QCOMPARE(upRow, 5);
  QCOMPARE(upCol, 4);

  // Dragging back past the anchor puts the corner above and left of it.
  Press(vp, to);
  // The new press makes (5, 4) the anchor; dragging to (2, 1) gives Row/Col 5, 4 and RowSel/ColSel
  // 2, 1, the order kept rather than sorted.
  Move(vp, grid->CellRect(2, 1).center(), Qt::LeftButton);
  Release(vp, grid->CellRect(2, 1).center());
  QCOMPARE(SelectionOf(*grid), (Selection{5, 4, 2, 1}));

  // A move without the button held selects nothing.
  Move(vp, grid->CellRect(8, 8).center());
  QCOMPARE(SelectionOf(*grid), (Selection{5, 4, 2, 1}));
}

// Each move beyond the bottom edge reaches one row further and scrolls it in;
// above the data rows, one row back.
void TestFlexGridWidget::dragPastEdgeScrolls() {
  auto grid = MakeGrid(100, 10, {400, 300});
  QWidget* vp = grid->viewport();
  const int rowHeight = grid->CellRect(1, 1).height();
  // Data rows that fit wholly under the header row: with, say, a 260-pixel viewport and 20-pixel
  // rows, (260 - 20) / 20 = 12, so the first move below reaches row 13 and scrolls one row.
  const int lastVisible = (vp->height() - grid->CellRect(0, 1).height()) / rowHeight;
  Press(vp, grid->CellRect(2, 2).center());
  // The same point below the viewport is used twice and each move still reaches one row further,
  // so moves, not distance, drive the scroll.
  const QPoint below(grid->CellRect(2, 2).center().x(), vp->height() + 20);
  Move(vp, below, Qt::LeftButton);
  QCOMPARE(SelectionOf(*grid), (Selection{2, 2, lastVisible + 1, 2}));
  QCOMPARE(grid->verticalScrollBar()->value(), 1);
  Move(vp, below, Qt::LeftButton);
  // The second step also scrolls, keeping the newly reached row inside the viewport.
  QCOMPARE(grid->model().RowSel(), lastVisible + 2);
  QVERIFY(vp->rect().contains(grid->CellRect(lastVisible + 2, 2)));
  const QPoint onHeader = grid->CellRect(0, 2).center();
  Move(vp, onHeader, Qt::LeftButton);
  QCOMPARE(grid->model().RowSel(), 2);  // the first visible row was 3
  QCOMPARE(grid->verticalScrollBar()->value(), 1);
  Move(vp, onHeader, Qt::LeftButton);
  QCOMPARE(grid->model().RowSel(), 1);
  QCOMPARE(grid->verticalScrollBar()->value(), 0);
  Move(vp, onHeader, Qt::LeftButton);  // never into the header row
  QCOMPARE(grid->model().RowSel(), 1);
  Release(vp, onHeader);
  // The drag ends with the corner above the anchor: Row 2 stays the anchor, RowSel is 1.
  QCOMPARE(SelectionOf(*grid), (Selection{2, 2, 1, 2}));
}

void TestFlexGridWidget::leftPressSelectsBeforeMouseDown_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("col");
  QTest::addColumn<Selection>("expected");
  // A selection the press either replaces or leaves alone.
  const Selection before{4, 4, 6, 6};
  QTest::addRow("data cell") << 7 << 5 << Selection{7, 5, 7, 5};
  // Column 0, the row-number column, is selectable by a press: the selection becomes that single
  // cell.
  QTest::addRow("row-number cell") << 5 << 0 << Selection{5, 0, 5, 0};
  // The header row is the MouseDown handler's business.
  QTest::addRow("header cell") << 0 << 3 << before;
  QTest::addRow("corner cell") << 0 << 0 << before;
}

void TestFlexGridWidget::leftPressSelectsBeforeMouseDown() {
  QFETCH(int, row);
  QFETCH(int, col);
  QFETCH(Selection, expected);
  auto grid = MakeGrid(20);
  Select(*grid, {4, 4, 6, 6});
  Selection seen{};
  int mouseRow = -2, mouseCol = -2;
  connect(grid.get(), &FlexGridWidget::MouseDown, grid.get(), [&] {
    seen = SelectionOf(*grid);
    mouseRow = grid->model().MouseRow();
    mouseCol = grid->model().MouseCol();
  });
  // The press changes the selection before MouseDown is raised, so a handler reading the selection
  // sees the clicked cell already.
  Press(grid->viewport(), grid->CellRect(row, col).center());
  QCOMPARE(seen, expected);
  QCOMPARE(mouseRow, row);
  QCOMPARE(mouseCol, col);
  Release(grid->viewport(), grid->CellRect(row, col).center());
  // The release leaves the selection as the press set it.
  QCOMPARE(SelectionOf(*grid), expected);
}

void TestFlexGridWidget::shiftClickExtendsCorner() {
  auto grid = MakeGrid(20);
  QWidget* vp = grid->viewport();
  QSignalSpy mouseDown(grid.get(), &FlexGridWidget::MouseDown);
  Press(vp, grid->CellRect(3, 2).center());
  Release(vp, grid->CellRect(3, 2).center());
  // With Shift the anchor at (3, 2) stays and only RowSel/ColSel move to the pressed cell.
  Press(vp, grid->CellRect(6, 5).center(), Qt::LeftButton, Qt::ShiftModifier);
  Release(vp, grid->CellRect(6, 5).center(), Qt::LeftButton, Qt::ShiftModifier);
  QCOMPARE(SelectionOf(*grid), (Selection{3, 2, 6, 5}));
  // Both presses raise MouseDown; argument 1 of the second carries 1 for Shift held.
  QCOMPARE(mouseDown.count(), 2);
  QCOMPARE(mouseDown[1][1].toInt(), 1);  // shift state
  // A shift-click above the current cell moves only the corner again.
  Press(vp, grid->CellRect(1, 1).center(), Qt::LeftButton, Qt::ShiftModifier);
  QCOMPARE(SelectionOf(*grid), (Selection{3, 2, 1, 1}));
}

void TestFlexGridWidget::otherButtonsLeaveSelection_data() {
  QTest::addColumn<int>("button");
  QTest::addColumn<int>("code");
  // Button codes as MouseDown and MouseUp report them: 2 for right, 4 for middle.
  QTest::addRow("right") << int(Qt::RightButton) << 2;
  QTest::addRow("middle") << int(Qt::MiddleButton) << 4;
}

void TestFlexGridWidget::otherButtonsLeaveSelection() {
  QFETCH(int, button);
  QFETCH(int, code);
  auto grid = MakeGrid(20);
  const Selection before{2, 2, 4, 4};
  Select(*grid, before);
  QSignalSpy selChange(grid.get(), &FlexGridWidget::SelChange);
  QSignalSpy mouseDown(grid.get(), &FlexGridWidget::MouseDown);
  QSignalSpy mouseUp(grid.get(), &FlexGridWidget::MouseUp);
  int mouseRow = -2, mouseCol = -2;
  connect(grid.get(), &FlexGridWidget::MouseDown, grid.get(), [&] {
    mouseRow = grid->model().MouseRow();
    mouseCol = grid->model().MouseCol();
  });
  const QPoint at = grid->CellRect(7, 6).center();
  Press(grid->viewport(), at, Qt::MouseButton(button));
  // Even a move with the button held drags no selection for these buttons.
  Move(grid->viewport(), grid->CellRect(9, 8).center(), Qt::MouseButton(button));
  Release(grid->viewport(), grid->CellRect(9, 8).center(), Qt::MouseButton(button));

  QCOMPARE(SelectionOf(*grid), before);
  QCOMPARE(selChange.count(), 0);
  QCOMPARE(mouseDown.count(), 1);
  QCOMPARE(mouseDown[0][0].toInt(), code);
  QCOMPARE(mouseRow, 7);
  QCOMPARE(mouseCol, 6);
  QCOMPARE(mouseUp.count(), 1);
  QCOMPARE(mouseUp[0][0].toInt(), code);
}

void TestFlexGridWidget::pointerOutsideCellsGivesMinusOne() {
  auto grid = MakeGrid(4, 3);  // 240 x 4 rows: room right of and below the cells
  QWidget* vp = grid->viewport();
  const Selection before{2, 2, 2, 2};
  Select(*grid, before);
  const QRect last = grid->CellRect(3, 2);
  const QPoint outside[] = {
      {last.center().x(), last.bottom() + 10},          // below the last row
      {last.right() + 10, grid->CellRect(0, 2).center().y()},  // header row, past the last column
      {last.right() + 10, last.center().y()},           // data row, past the last column
  };
  // Start at 0 so the expected -1 must actually be written by a handler.
  int downRow = 0, downCol = 0, moveRow = 0, moveCol = 0;
  connect(grid.get(), &FlexGridWidget::MouseDown, grid.get(), [&] {
    downRow = grid->model().MouseRow();
    downCol = grid->model().MouseCol();
  });
  connect(grid.get(), &FlexGridWidget::MouseMove, grid.get(), [&] {
    moveRow = grid->model().MouseRow();
    moveCol = grid->model().MouseCol();
  });
  // For each point a hover and a press both report -1 for row and column, and neither touches the
  // selection.
  for (const QPoint& pos : outside) {
    Move(vp, pos);
    QCOMPARE(moveRow, -1);
    QCOMPARE(moveCol, -1);
    Press(vp, pos);
    QCOMPARE(downRow, -1);
    QCOMPARE(downCol, -1);
    Release(vp, pos);
    QCOMPARE(SelectionOf(*grid), before);
  }
}

void TestFlexGridWidget::doubleClickRaisesDblClickOnce_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("col");
  // atDblClick is the selection the DblClick handler sees: data and row-number cells are
  // reselected by the second click, while on the header the SetRow(9) made between clicks stands,
  // turning (1, 1, 1, 1) into (9, 1, 9, 1).
  QTest::addColumn<Selection>("atDblClick");
  QTest::addRow("data cell") << 4 << 3 << Selection{4, 3, 4, 3};
  QTest::addRow("row-number cell") << 6 << 0 << Selection{6, 0, 6, 0};
  // Header presses leave the selection to the handlers.
  QTest::addRow("header cell") << 0 << 2 << Selection{9, 1, 9, 1};
}

// Widgets see press, release, double-click, release.
void TestFlexGridWidget::doubleClickRaisesDblClickOnce() {
  QFETCH(int, row);
  QFETCH(int, col);
  QFETCH(Selection, atDblClick);
  auto grid = MakeGrid(20);
  Select(*grid, {1, 1, 1, 1});
  QSignalSpy mouseDown(grid.get(), &FlexGridWidget::MouseDown);
  QSignalSpy mouseUp(grid.get(), &FlexGridWidget::MouseUp);
  Selection seen{};
  int dblClicks = 0;
  connect(grid.get(), &FlexGridWidget::DblClick, grid.get(), [&] {
    seen = SelectionOf(*grid);
    ++dblClicks;
  });
  QWidget* vp = grid->viewport();
  const QPoint at = grid->CellRect(row, col).center();
  Press(vp, at);
  Release(vp, at);
  // The first click's handlers may move the selection; the second click
  // puts the current cell back under the pointer.
  grid->model().SetRow(9);
  // The double-click event stands in for the second press; no press precedes it, as Qt delivers
  // it.
  SendMouse(vp, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
  Release(vp, at);
  QCOMPARE(dblClicks, 1);
  QCOMPARE(seen, atDblClick);
  QCOMPARE(mouseDown.count(), 1);  // the header handler runs once, not twice
  // Both releases raise MouseUp, unlike presses.
  QCOMPARE(mouseUp.count(), 2);
}

void TestFlexGridWidget::programChangesRaiseSelChange() {
  auto grid = MakeGrid(20);
  QSignalSpy selChange(grid.get(), &FlexGridWidget::SelChange);
  // Setters called on the model raise SelChange through the widget too, one per call.
  grid->model().SetRow(5);
  QCOMPARE(selChange.count(), 1);
  grid->model().SetColSel(7);
  QCOMPARE(selChange.count(), 2);
}

// Each Qt key with its modifiers reaches the key rules as its virtual-key
// code, and the moved cell scrolls into view.
void TestFlexGridWidget::keysMoveCurrentCell_data() {
  QTest::addColumn<Selection>("start");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<Selection>("expected");
  const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
  const Selection at32{3, 2, 3, 2};
  const Selection block{3, 2, 6, 5};
  // 50 rows, 10 columns: the last data cell is (49, 9).
  QTest::addRow("down") << at32 << int(Qt::Key_Down) << none << Selection{4, 2, 4, 2};
  QTest::addRow("up") << at32 << int(Qt::Key_Up) << none << Selection{2, 2, 2, 2};
  QTest::addRow("right") << at32 << int(Qt::Key_Right) << none << Selection{3, 3, 3, 3};
  QTest::addRow("left") << at32 << int(Qt::Key_Left) << none << Selection{3, 1, 3, 1};
  QTest::addRow("shift down") << at32 << int(Qt::Key_Down) << shift << Selection{3, 2, 4, 2};
  // Shift+Right from a block keeps the anchor (3, 2) and moves ColSel from 5 to 6.
  QTest::addRow("shift right") << block << int(Qt::Key_Right) << shift
                               << Selection{3, 2, 6, 6};
  // Home goes to column 1, the first data column, never to fixed column 0.
  QTest::addRow("home") << Selection{3, 5, 3, 5} << int(Qt::Key_Home) << none
                        << Selection{3, 1, 3, 1};
  QTest::addRow("end") << at32 << int(Qt::Key_End) << none << Selection{3, 9, 3, 9};
  // Ctrl+Home goes to row 1 and keeps the column; Ctrl+End goes to row 49, the last of 50 rows.
  QTest::addRow("ctrl home") << Selection{30, 4, 30, 4} << int(Qt::Key_Home) << ctrl
                             << Selection{1, 4, 1, 4};
  QTest::addRow("ctrl end") << Selection{3, 4, 3, 4} << int(Qt::Key_End) << ctrl
                            << Selection{49, 4, 49, 4};
  // With Shift, Ctrl+End and End move only the corner: to row 49 in column 2, or to column 9 in
  // row 3.
  QTest::addRow("shift ctrl end") << at32 << int(Qt::Key_End) << (shift | ctrl)
                                  << Selection{3, 2, 49, 2};
  QTest::addRow("shift end") << at32 << int(Qt::Key_End) << shift << Selection{3, 2, 3, 9};
}

void TestFlexGridWidget::keysMoveCurrentCell() {
  QFETCH(Selection, start);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(Selection, expected);
  auto grid = MakeGrid(50, 10, {400, 300});
  Select(*grid, start);
  // The start cell is scrolled into view first, so when the key moves far, as to row 49, the later
  // check shows the key itself scrolled.
  grid->EnsureVisible(start.row, start.col);
  SendKey(grid.get(), QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
  QCOMPARE(SelectionOf(*grid), expected);
  // The moved cell is scrolled into view.
  const bool shift = modifiers & Qt::ShiftModifier;
  // With Shift the moving end is the corner (RowSel, ColSel); without it, the current cell.
  const QRect moved = shift ? grid->CellRect(expected.rowSel, expected.colSel)
                            : grid->CellRect(expected.row, expected.col);
  QVERIFY(grid->viewport()->rect().contains(moved));
}

void TestFlexGridWidget::pageKeysMoveByVisibleRows() {
  auto grid = MakeGrid(1000, 10, {400, 300});
  const int rowHeight = grid->CellRect(1, 1).height();
  // Data rows wholly visible under the header, the step a page key moves by.
  const int page = (grid->viewport()->height() - grid->CellRect(0, 1).height()) / rowHeight;
  // More than two rows per page, so one page and two pages land on different rows.
  QVERIFY(page > 2);
  Select(*grid, {1, 2, 1, 2});
  auto press = [&](int key, Qt::KeyboardModifiers modifiers = {}) {
    SendKey(grid.get(), QEvent::KeyPress, key, modifiers);
  };
  press(Qt::Key_PageDown);
  QCOMPARE(SelectionOf(*grid), (Selection{1 + page, 2, 1 + page, 2}));
  press(Qt::Key_PageDown);
  QCOMPARE(grid->model().Row(), 1 + 2 * page);
  QVERIFY(grid->viewport()->rect().contains(grid->CellRect(1 + 2 * page, 2)));
  press(Qt::Key_PageUp);
  QCOMPARE(grid->model().Row(), 1 + page);
  press(Qt::Key_PageDown, Qt::ShiftModifier);
  // Shift+PageDown keeps the anchor at 1 + page and moves the corner one page further.
  QCOMPARE(SelectionOf(*grid), (Selection{1 + page, 2, 1 + 2 * page, 2}));
  press(Qt::Key_PageUp);
  press(Qt::Key_PageUp);
  press(Qt::Key_PageUp);
  QCOMPARE(grid->model().Row(), 1);  // stops at the first data row
  Select(*grid, {995, 2, 995, 2});
  press(Qt::Key_PageDown);
  // From row 995 a full page would pass the end; the move stops at 999, the last of 1000 rows.
  QCOMPARE(grid->model().Row(), 999);
}

void TestFlexGridWidget::keyReleaseRaisesKeyUp_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("shift");
  // Codes are the virtual-key numbers the grid raises; the shift column is a bit mask: 1 Shift, 2
  // Ctrl, 4 Alt.
  QTest::addRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << 46 << 0;
  QTest::addRow("shift delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << 46 << 1;
  QTest::addRow("ctrl delete") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << 46 << 2;
  QTest::addRow("alt delete") << int(Qt::Key_Delete) << int(Qt::AltModifier) << 46 << 4;
  // Ctrl and Shift together give 1 + 2 = 3; letters and digits report their upper-case and digit
  // character codes.
  QTest::addRow("ctrl shift a") << int(Qt::Key_A)
                                << int(Qt::ControlModifier | Qt::ShiftModifier) << 65 << 3;
  QTest::addRow("z") << int(Qt::Key_Z) << 0 << 90 << 0;
  QTest::addRow("0") << int(Qt::Key_0) << 0 << 48 << 0;
  QTest::addRow("9") << int(Qt::Key_9) << 0 << 57 << 0;
  QTest::addRow("left") << int(Qt::Key_Left) << 0 << 37 << 0;
  QTest::addRow("up") << int(Qt::Key_Up) << 0 << 38 << 0;
  QTest::addRow("right") << int(Qt::Key_Right) << 0 << 39 << 0;
  QTest::addRow("down") << int(Qt::Key_Down) << 0 << 40 << 0;
  QTest::addRow("home") << int(Qt::Key_Home) << 0 << 36 << 0;
  QTest::addRow("end") << int(Qt::Key_End) << 0 << 35 << 0;
  QTest::addRow("page up") << int(Qt::Key_PageUp) << 0 << 33 << 0;
  QTest::addRow("page down") << int(Qt::Key_PageDown) << 0 << 34 << 0;
}

void TestFlexGridWidget::keyReleaseRaisesKeyUp() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, code);
  QFETCH(int, shift);
  auto grid = MakeGrid(5);
  QSignalSpy keyUp(grid.get(), &FlexGridWidget::KeyUp);
  SendKey(grid.get(), QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
  QCOMPARE(keyUp.count(), 0);  // presses raise nothing
  SendKey(grid.get(), QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers));
  QCOMPARE(keyUp.count(), 1);
  QCOMPARE(keyUp[0][0].toInt(), code);
  // The second KeyUp argument carries the modifier mask.
  QCOMPARE(keyUp[0][1].toInt(), shift);
}

void TestFlexGridWidget::heldKeyRaisesKeyUpOnce() {
  auto grid = MakeGrid(5);
  QSignalSpy keyUp(grid.get(), &FlexGridWidget::KeyUp);
  for (int i = 0; i < 3; ++i) {
    // Presses after the first are auto-repeats, and the releases between them are marked
    // auto-repeat as Qt sends them for a held key; none of these may raise KeyUp.
    SendKey(grid.get(), QEvent::KeyPress, Qt::Key_Delete, {}, i > 0);
    SendKey(grid.get(), QEvent::KeyRelease, Qt::Key_Delete, {}, true);
  }
  QCOMPARE(keyUp.count(), 0);
  // Only the final release, not marked auto-repeat, raises KeyUp, once.
  SendKey(grid.get(), QEvent::KeyRelease, Qt::Key_Delete, {});
  QCOMPARE(keyUp.count(), 1);
}

void TestFlexGridWidget::fixedCellsStayWhenScrolled() {
  // One header row plus 20000 data rows, so EnsureVisible(10000, 9) scrolls both ways.
  auto grid = MakeGrid(20001, 10, {400, 300});
  const QRect header = grid->CellRect(0, 3);
  const QRect rowNumber = grid->CellRect(5, 0);
  grid->EnsureVisible(10000, 9);
  QVERIFY(grid->verticalScrollBar()->value() > 0);
  QVERIFY(grid->horizontalScrollBar()->value() > 0);
  // The header keeps its y and the row-number column its x while the data scrolls under them; the
  // corner stays at the origin.
  QCOMPARE(grid->CellRect(0, 3).y(), header.y());
  QCOMPARE(grid->CellRect(10000, 0).x(), rowNumber.x());
  QCOMPARE(grid->CellRect(0, 0).topLeft(), QPoint(0, 0));
  const QRect target = grid->CellRect(10000, 9);
  QVERIFY(grid->viewport()->rect().contains(target));

  // Painting and hit testing agree with the scrolled geometry.
  const QImage image = Snapshot(*grid);
  const QColor button = grid->palette().color(QPalette::Button);
  const QColor base = grid->palette().color(QPalette::Base);
  // Fixed cells of the scrolled column and row are painted in the Button colour, the scrolled-in
  // data cell in Base.
  QCOMPARE(image.pixelColor(grid->CellRect(0, 9).topLeft() + QPoint(1, 1)), button);
  QCOMPARE(image.pixelColor(grid->CellRect(10000, 0).topLeft() + QPoint(1, 1)), button);
  QCOMPARE(image.pixelColor(target.topLeft() + QPoint(1, 1)), base);

  // Hit testing uses the scrolled geometry: a press on the cell drawn at the target selects
  // (10000, 9).
  Press(grid->viewport(), target.center());
  QCOMPARE(SelectionOf(*grid), (Selection{10000, 9, 10000, 9}));
  int mouseRow = -2, mouseCol = -2;
  // Connected after the first press so only the following presses are recorded.
  connect(grid.get(), &FlexGridWidget::MouseDown, grid.get(), [&] {
    mouseRow = grid->model().MouseRow();
    mouseCol = grid->model().MouseCol();
  });
  Press(grid->viewport(), grid->CellRect(0, 9).center());
  QCOMPARE(mouseRow, 0);
  QCOMPARE(mouseCol, 9);
  // Row 10001 lies just under the target row, still on screen after the scroll, and its row-number
  // cell reports that row.
  Press(grid->viewport(), grid->CellRect(10001, 0).center());
  QCOMPARE(mouseRow, 10001);
  QCOMPARE(mouseCol, 0);
}

void TestFlexGridWidget::paintsHugeGrid() {
  auto grid = MakeGrid(200000);
  auto& model = grid->model();
  model.SetTextMatrix(199999, 9, "WWWWWW");
  model.SetTextMatrix(199999, 0, "199999");
  grid->EnsureVisible(199999, 9);
  // At the last row the scroll bar sits at its maximum.
  QCOMPARE(grid->verticalScrollBar()->maximum(),
           grid->verticalScrollBar()->value());  // scrolled to the end
  const QRect last = grid->CellRect(199999, 9);
  QVERIFY(grid->viewport()->rect().contains(last));

  const QImage image = Snapshot(*grid);
  QVERIFY(!image.isNull());
  const QColor base = grid->palette().color(QPalette::Base);
  const QColor button = grid->palette().color(QPalette::Button);
  // Ink in the last row and none in the row above shows the text is drawn in the right row even at
  // a large scroll offset.
  QVERIFY(HasInk(image, last.adjusted(0, 0, -2, -2), base));
  QVERIFY(!HasInk(image, grid->CellRect(199998, 9).adjusted(0, 0, -2, -2), base));
  // The row-number text is judged against Button, its background.
  QVERIFY(HasInk(image, grid->CellRect(199999, 0).adjusted(0, 0, -2, -2), button));
  QVERIFY(!HasInk(image, grid->CellRect(199998, 0).adjusted(0, 0, -2, -2), button));
}

void TestFlexGridWidget::paintsSelectionHighlight() {
  auto grid = MakeGrid(10);
  // The corners are given reversed; the highlight still covers rows 2 to 4 and columns 2 to 3.
  Select(*grid, {4, 3, 2, 2});
  QImage image = Snapshot(*grid);
  const QColor highlight = grid->palette().color(QPalette::Highlight);
  const QColor base = grid->palette().color(QPalette::Base);
  const QColor button = grid->palette().color(QPalette::Button);
  // A point 8 pixels right of a cell's centre, where its colour is read.
  auto inside = [&](int row, int col) { return grid->CellRect(row, col).center() + QPoint(8, 0); };
  for (int r = 2; r <= 4; ++r)
    for (int c = 2; c <= 3; ++c) QCOMPARE(image.pixelColor(inside(r, c)), highlight);
  QCOMPARE(image.pixelColor(inside(5, 3)), base);
  QCOMPARE(image.pixelColor(inside(3, 1)), base);
  QCOMPARE(image.pixelColor(inside(3, 4)), base);
  QCOMPARE(image.pixelColor(inside(3, 0)), button);  // fixed cells are never highlighted

  Select(*grid, {0, 0, 3, 3});  // from the corner cell: only data cells light up
  image = Snapshot(*grid);
  QCOMPARE(image.pixelColor(inside(0, 2)), button);
  QCOMPARE(image.pixelColor(inside(2, 0)), button);
  QCOMPARE(image.pixelColor(inside(2, 2)), highlight);

  Select(*grid, {3, 3, 3, 3});  // a lone current cell has its focus frame only
  image = Snapshot(*grid);
  QCOMPARE(image.pixelColor(inside(3, 3)), base);
}

// The same letters as UTF-8 and as Windows-1252 bytes paint alike.
void TestFlexGridWidget::paintsDecodedText() {
  auto grid = MakeGrid(6);
  auto& model = grid->model();
  model.SetTextMatrix(2, 1, "\xe9\x80\xe9");
  model.SetTextMatrix(3, 1, "\xc3\xa9\xe2\x82\xac\xc3\xa9");
  // A plain row with other characters at those places must paint differently, so the equality
  // above compares the glyphs.
  model.SetTextMatrix(4, 1, "e?e");
  // The selection is moved away so no highlight or focus frame touches rows 2 to 4.
  Select(*grid, {5, 5, 5, 5});
  const QImage image = Snapshot(*grid);
  const QRect cp1252 = grid->CellRect(2, 1).adjusted(0, 0, -1, -1);
  const QRect utf8 = grid->CellRect(3, 1).adjusted(0, 0, -1, -1);
  const QRect plain = grid->CellRect(4, 1).adjusted(0, 0, -1, -1);
  QVERIFY(HasInk(image, cp1252, grid->palette().color(QPalette::Base)));
  QCOMPARE(image.copy(cp1252), image.copy(utf8));
  QVERIFY(image.copy(cp1252) != image.copy(plain));
}

void TestFlexGridWidget::columnWidthsFollowTwips() {
  auto grid = MakeGrid(3, 5);
  const int tpp = grid->TwipsPerPixel();
  // At 96 logical DPI this is 15.
  QCOMPARE(tpp, qRound(1440.0 / grid->logicalDpiX()));
  // Expected widths at 15 twips per pixel: 372 → 25, 992 → 66, 248 → 17 (qRound takes 16.5 up),
  // 3100 → 207, 0 → 0.
  const int twips[] = {372, 992, 248, 3100, 0};
  auto& model = grid->model();
  for (int c = 0; c < 5; ++c) model.SetColWidth(c, twips[c]);
  for (int c = 0; c < 5; ++c) {
    QCOMPARE(grid->CellRect(1, c).width(), qRound(double(twips[c]) / tpp));
    // Columns abut: each starts one pixel after the previous one's right edge.
    if (c > 0) QCOMPARE(grid->CellRect(1, c).x(), grid->CellRect(1, c - 1).right() + 1);
  }
}

void TestFlexGridWidget::rowHeightFollowsFont() {
  auto grid = MakeGrid(200);
  const int height = grid->CellRect(1, 1).height();
  const int pageStep = grid->verticalScrollBar()->pageStep();
  QFont bigger = grid->font();
  bigger.setPointSizeF(bigger.pointSizeF() * 2);
  grid->setFont(bigger);
  QVERIFY(grid->CellRect(1, 1).height() > height);
  QCOMPARE(grid->CellRect(2, 1).y(), grid->CellRect(1, 1).bottom() + 1);
  // Polled because the page step is brought up to date after the font change is handled.
  QTRY_VERIFY(grid->verticalScrollBar()->pageStep() < pageStep);  // fewer rows per page
}

void TestFlexGridWidget::textFollowsColumnAlignment() {
  auto grid = MakeGrid(4, 3);
  auto& model = grid->model();
  // Column 0 left, column 1 right, column 2 left aligned.
  model.SetFormatString("<|>|<");
  for (int c = 0; c < 3; ++c) model.SetColWidth(c, 3000);  // 200 pixels
  model.SetTextMatrix(0, 1, "1");
  model.SetTextMatrix(1, 1, "1");
  model.SetTextMatrix(1, 2, "1");
  // The selection is put in a fixed cell far from the checked cells so no highlight covers them.
  Select(*grid, {3, 0, 3, 0});
  const QImage image = Snapshot(*grid);
  const QColor base = grid->palette().color(QPalette::Base);
  const QColor button = grid->palette().color(QPalette::Button);
  // Splits a trimmed cell at its centre x into left and right halves, so ink in just one half
  // shows the alignment.
  auto halves = [](const QRect& cell) {
    const QRect inner = cell.adjusted(0, 0, -2, -2);
    const int mid = inner.center().x();
    return std::pair{QRect(QPoint(inner.left(), inner.top()), QPoint(mid, inner.bottom())),
                     QRect(QPoint(mid + 1, inner.top()), inner.bottomRight())};
  };
  const auto [headerLeft, headerRight] = halves(grid->CellRect(0, 1));
  QVERIFY(!HasInk(image, headerLeft, button));  // the header follows the column
  QVERIFY(HasInk(image, headerRight, button));
  const auto [rightLeft, rightRight] = halves(grid->CellRect(1, 1));
  QVERIFY(!HasInk(image, rightLeft, base));
  QVERIFY(HasInk(image, rightRight, base));
  const auto [leftLeft, leftRight] = halves(grid->CellRect(1, 2));
  QVERIFY(HasInk(image, leftLeft, base));
  QVERIFY(!HasInk(image, leftRight, base));
}

void TestFlexGridWidget::pictureDrawnAtRightEdge() {
  auto grid = MakeGrid(8);
  // Handle 1 is a 10-pixel red square at the right edge of cell (2, 3).
  PutPicture(*grid, 1, 10, Qt::red, 2, 3);
  grid->model().SetRow(6);  // keep the focus rectangle away
  const QImage image = Snapshot(*grid);
  const QRect cell = grid->CellRect(2, 3);
  // Taller than 12 pixels, so the square fits with rows above and below it that must stay clear.
  QVERIFY(cell.height() > 12);
  const int middle = cell.top() + (cell.height() - 1) / 2;
  // Red at right - 1 and right - 10 but not at right - 12: the square ends one pixel left of the
  // cell's right edge.
  QCOMPARE(image.pixelColor(cell.right() - 1, middle), QColor(Qt::red));
  QCOMPARE(image.pixelColor(cell.right() - 10, middle), QColor(Qt::red));
  QVERIFY(image.pixelColor(cell.right() - 12, middle) != QColor(Qt::red));
  // The cell's top and bottom rows are not red, so the square is centred vertically.
  QVERIFY(image.pixelColor(cell.right() - 5, cell.top()) != QColor(Qt::red));
  QVERIFY(image.pixelColor(cell.right() - 5, cell.bottom() - 1) != QColor(Qt::red));
  // The cell below stays clear: nothing of the picture spills down.
  QVERIFY(!HasInk(image, grid->CellRect(3, 3).adjusted(0, 0, -2, -2),
                  grid->palette().color(QPalette::Base)));
}

void TestFlexGridWidget::bigPictureShrinksIntoCell() {
  auto grid = MakeGrid(8);
  // A 64-pixel square is larger than the cell; it is drawn shrunk to fit.
  PutPicture(*grid, 2, 64, Qt::blue, 4, 3);
  grid->model().SetRow(7);
  const QImage image = Snapshot(*grid);
  const QRect cell = grid->CellRect(4, 3);
  QCOMPARE(image.pixelColor(cell.right() - 2, cell.center().y()), QColor(Qt::blue));
  const QColor base = grid->palette().color(QPalette::Base);
  // The cells above, below and to the left stay clear, so the large picture never draws outside
  // its cell.
  QVERIFY(!HasInk(image, grid->CellRect(3, 3).adjusted(0, 0, -2, -2), base));
  QVERIFY(!HasInk(image, grid->CellRect(5, 3).adjusted(0, 0, -2, -2), base));
  QVERIFY(!HasInk(image, grid->CellRect(4, 2).adjusted(0, 0, -2, -2), base));
}

void TestFlexGridWidget::paceLimitsRepaints() {
  auto grid = MakeGrid(5);
  PaintCounter paints(grid->viewport());
  auto& model = grid->model();
  const int paceMs = 1000;
  grid->SetRepaintPace(paceMs);
  QTest::qWait(paceMs + 100);  // the last refresh lies a full period back
  paints.count = 0;
  const int maximum = grid->verticalScrollBar()->maximum();

  model.SetTextMatrix(1, 1, "first");
  QTRY_COMPARE(paints.count, 1);  // the first change repaints at once
  for (int i = 0; i < 50; ++i) {
    // Each added item changes the model; processEvents lets any immediate repaint happen, so a
    // missing repaint is measured.
    model.AddItem(std::to_string(i));
    QCoreApplication::processEvents();
  }
  QCOMPARE(paints.count, 1);  // the burst waits for the period to end
  // The scroll range waits with the repaint, still the value before the 50 items.
  QCOMPARE(grid->verticalScrollBar()->maximum(), maximum);
  // A trailing repaint, with the scroll range brought up to date.
  QTRY_VERIFY_WITH_TIMEOUT(paints.count >= 2, 5 * paceMs);
  QTRY_VERIFY(grid->verticalScrollBar()->maximum() > maximum);

  // A pace of 0 repaints on each change again.
  grid->SetRepaintPace(0);
  QTest::qWait(50);
  const int before = paints.count;
  model.SetTextMatrix(1, 1, "again");
  QTRY_VERIFY(paints.count > before);
}

void TestFlexGridWidget::toolTipShowsModelText() {
  auto grid = MakeGrid(6);
  auto& model = grid->model();
  // A single-byte text, shown in the tip decoded like the painted text.
  model.SetTextMatrix(2, 2, "caf\xe9");
  model.SetTextMatrix(3, 3, "three");
  // What the window does on every move: the text of the data cell under
  // the pointer, nothing elsewhere.
  connect(grid.get(), &FlexGridWidget::MouseMove, grid.get(), [&] {
    const int r = model.MouseRow(), c = model.MouseCol();
    model.SetToolTipText(r > 0 && c > 0 ? model.TextMatrix(r, c) : std::string());
  });
  QWidget* vp = grid->viewport();
  // Sends the help event Qt sends after the pointer rests, asking the widget to show its tip.
  auto askForTip = [&](QPoint pos) {
    QHelpEvent help(QEvent::ToolTip, pos, vp->mapToGlobal(pos));
    QApplication::sendEvent(vp, &help);
  };
  const QPoint first = grid->CellRect(2, 2).center();
  Move(vp, first);
  askForTip(first);
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), QStringLiteral("café"));

  Move(vp, grid->CellRect(3, 3).center());  // a visible tip follows the pointer
  QCOMPARE(QToolTip::text(), QStringLiteral("three"));

  const QPoint header = grid->CellRect(0, 3).center();
  Move(vp, header);
  // On the header the handler sets an empty text and the visible tip hides; asking again then
  // shows nothing.
  QTRY_VERIFY(!QToolTip::isVisible());
  askForTip(header);
  QTest::qWait(50);
  QVERIFY(!QToolTip::isVisible());
}

// The form owns the model: the widget shows it, repaints on its changes and
// raises SelChange beside the form's own listener; once the widget is gone
// the model no longer calls into it.
void TestFlexGridWidget::showsAModelOwnedElsewhere() {
  sorvane::grid::FlexGridModel model(10, 5, 1, 1);
  for (int c = 0; c < 5; ++c) model.SetColWidth(c, kColTwips);
  int formSelChanges = 0;
  auto formListener = model.AddSelChangeListener([&] { ++formSelChanges; });
  // The widget is built over the existing model rather than its own.
  auto grid = std::make_unique<FlexGridWidget>(model);
  // The same object, not a copy, so later model calls are what the widget shows.
  QCOMPARE(&grid->model(), &model);
  grid->resize(400, 300);
  grid->show();
  QCoreApplication::processEvents();
  QSignalSpy selChange(grid.get(), &FlexGridWidget::SelChange);

  model.SetTextMatrix(2, 2, "WWWW");
  QTRY_VERIFY(HasInk(Snapshot(*grid), grid->CellRect(2, 2).adjusted(0, 0, -2, -2),
                     grid->palette().color(QPalette::Base)));
  Press(grid->viewport(), grid->CellRect(4, 3).center());
  QCOMPARE(model.Row(), 4);
  QCOMPARE(model.Col(), 3);
  QCOMPARE(selChange.count(), 2);  // Row, then Col
  QCOMPARE(formSelChanges, 2);

  // The widget is destroyed while the model lives; later changes must not reach it, and the form's
  // listener still counts the SetRow(6).
  grid.reset();
  model.SetRow(6);
  model.SetTextMatrix(1, 1, "after");
  QCOMPARE(formSelChanges, 3);
}

// ---- Column widths by hand -----------------------------------------------------

// A left drag of the edge right of header cell 1 (x = 160) sets ColWidth in
// twips; the header click does not reach the form (no MouseDown, MouseUp or
// MouseMove: a header click sorts) and the selection stays.
void TestFlexGridWidget::dragOnHeaderEdgeSizesColumn() {
  auto grid = MakeGrid(20);
  Select(*grid, {3, 2, 5, 4});
  const int tpp = grid->TwipsPerPixel();
  QSignalSpy mouseDown(grid.get(), &FlexGridWidget::MouseDown);
  QSignalSpy mouseUp(grid.get(), &FlexGridWidget::MouseUp);
  QSignalSpy mouseMove(grid.get(), &FlexGridWidget::MouseMove);
  QSignalSpy selChange(grid.get(), &FlexGridWidget::SelChange);
  QWidget* vp = grid->viewport();
  const int y = grid->CellRect(0, 1).center().y();
  // One pixel right of the edge at x = 160 between columns 1 and 2, still inside the edge's grab
  // zone.
  Press(vp, {161, y});
  Move(vp, {201, y + 40}, Qt::LeftButton);  // below the header: still sizing
  // The edge moved 40 pixels: 80 + 40 = 120 pixels, stored in twips; being below the header
  // doesn't end the sizing.
  QCOMPARE(grid->model().ColWidth(1), 120 * tpp);
  Move(vp, {50, y}, Qt::LeftButton);
  // Dragging to x = 50 would give 80 + (50 - 161) = -31 pixels, so the width clamps at
  // kMinColumnPixels.
  QCOMPARE(grid->model().ColWidth(1), sorvane::grid::kMinColumnPixels * tpp);
  Move(vp, {151, y}, Qt::LeftButton);
  Release(vp, {151, y});
  // x = 151 is 10 pixels left of the press: 80 - 10 = 70 pixels.
  QCOMPARE(grid->model().ColWidth(1), 70 * tpp);
  // Column 2 now starts at 80 + 70 = 150.
  QCOMPARE(grid->CellRect(3, 2).x(), 150);  // the next column moved with the edge
  QCOMPARE(mouseDown.count(), 0);
  QCOMPARE(mouseUp.count(), 0);
  QCOMPARE(mouseMove.count(), 0);
  QCOMPARE(selChange.count(), 0);
  QCOMPARE(SelectionOf(*grid), (Selection{3, 2, 5, 4}));
  // Once released, a move is an ordinary move again.
  Move(vp, {300, 100});
  // The move after release raises exactly one MouseMove and leaves the width alone.
  QCOMPARE(mouseMove.count(), 1);
  QCOMPARE(grid->model().ColWidth(1), 70 * tpp);
  // A press on the header away from an edge still reaches the form.
  Press(vp, grid->CellRect(0, 2).center());
  QCOMPARE(mouseDown.count(), 1);
}

// Press, release, double-click, release on the edge right of column 2 fit
// it to the widest text of the header and of the rows on screen, in the
// grid's font, plus the paint's margins and line; no DblClick is raised.
void TestFlexGridWidget::doubleClickOnHeaderEdgeFitsColumn() {
  auto grid = MakeGrid(200);
  auto& model = grid->model();
  model.SetTextMatrix(0, 2, "Subject");
  model.SetTextMatrix(3, 2, "A rather longer subject line");
  // Row 190 is off screen, so its longer text doesn't count toward the fit.
  model.SetTextMatrix(190, 2, "An even longer subject line that is not on screen at all");
  Select(*grid, {5, 1, 5, 1});
  QSignalSpy dblClick(grid.get(), &FlexGridWidget::DblClick);
  QSignalSpy mouseDown(grid.get(), &FlexGridWidget::MouseDown);
  QSignalSpy mouseUp(grid.get(), &FlexGridWidget::MouseUp);
  QWidget* vp = grid->viewport();
  // x = 240 is the edge right of column 2, after three 80-pixel columns.
  const QPoint edge(240, grid->CellRect(0, 2).center().y());
  Press(vp, edge);
  Release(vp, edge);
  SendMouse(vp, QEvent::MouseButtonDblClick, edge, Qt::LeftButton, Qt::LeftButton);
  Release(vp, edge);
  const QFontMetrics metrics(grid->font());
  const int text = metrics.horizontalAdvance(QStringLiteral("A rather longer subject line"));
  const int expected = text + 2 * sorvane::grid::kTextMargin + 1;
  QCOMPARE(model.ColWidth(2), expected * grid->TwipsPerPixel());
  QCOMPARE(grid->CellRect(3, 2).width(), expected);
  QCOMPARE(dblClick.count(), 0);
  QCOMPARE(mouseDown.count(), 0);
  QCOMPARE(mouseUp.count(), 0);
  QCOMPARE(SelectionOf(*grid), (Selection{5, 1, 5, 1}));
}

void TestFlexGridWidget::cursorShowsResizeOverEdge() {
  auto grid = MakeGrid(20);
  QWidget* vp = grid->viewport();
  const int y = grid->CellRect(0, 1).center().y();
  // x = 159 is one pixel left of the edge at 160, inside the zone that shows the resize cursor; x
  // = 120, mid-column, shows the arrow.
  Move(vp, {159, y});
  QCOMPARE(vp->cursor().shape(), Qt::SplitHCursor);
  Move(vp, {120, y});
  QCOMPARE(vp->cursor().shape(), Qt::ArrowCursor);
  Move(vp, {160, grid->CellRect(4, 1).center().y()});  // the same x in a data row
  QCOMPARE(vp->cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestFlexGridWidget)
#include "tst_flex_grid_widget.moc"
