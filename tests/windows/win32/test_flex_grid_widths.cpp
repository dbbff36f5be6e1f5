// The Win32 grid window's column widths by hand: a drag of a header edge
// sets the column's width, a double-click on it fits the column to the
// texts on screen, and neither reaches the form's events or the selection.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/column_sizing.h"
#include "grid/flex_grid_model.h"
#include "grid/grid_style.h"
#include "win32/flex_grid_widget.h"

namespace {

namespace g = sorvane::grid;
using sorvane::win32::FlexGridWidget;

constexpr int kTpp = 15;
constexpr int kColTwips = 1200;  // 80 pixels

class FlexGridWidths : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = ::CreateWindowExW(0, L"STATIC", L"grid widths", WS_OVERLAPPEDWINDOW, 0, 0, 700,
                                500, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr);
    model_.SetCols(10);
    model_.SetRows(200);
    for (int c = 0; c < 10; ++c) model_.SetColWidth(c, kColTwips);
    grid_ = std::make_unique<FlexGridWidget>(model_, parent_, 1, RECT{0, 0, 640, 400}, kTpp);
    auto& events = grid_->Events();
    events.MouseDown = [this](int, int, int, int) { ++mouseDowns_; };
    events.MouseUp = [this](int, int, int, int) { ++mouseUps_; };
    events.MouseMove = [this](int, int, int, int) { ++mouseMoves_; };
    events.DblClick = [this] { ++dblClicks_; };
    events.SelChange = [this] { ++selChanges_; };
  }
  void TearDown() override {
    grid_.reset();
    if (parent_ != nullptr) ::DestroyWindow(parent_);
  }

  void Mouse(UINT message, WPARAM keys, POINT at) {
    ::SendMessageW(grid_->Handle(), message, keys, MAKELPARAM(at.x, at.y));
  }
  int HeaderY() const { return grid_->RowHeight() / 2; }
  void Select(int row, int col, int rowSel, int colSel) {
    model_.SetRow(row);
    model_.SetCol(col);
    model_.SetRowSel(rowSel);
    model_.SetColSel(colSel);
    selChanges_ = 0;
  }
  bool SelectionIs(int row, int col, int rowSel, int colSel) const {
    return model_.Row() == row && model_.Col() == col && model_.RowSel() == rowSel &&
           model_.ColSel() == colSel;
  }
  int TextWidth(const std::wstring& text) {
    HDC dc = ::GetDC(grid_->Handle());
    HGDIOBJ old = ::SelectObject(dc, grid_->Font());
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(grid_->Handle(), dc);
    return size.cx;
  }

  HWND parent_ = nullptr;
  g::FlexGridModel model_;
  std::unique_ptr<FlexGridWidget> grid_;
  int mouseDowns_ = 0, mouseUps_ = 0, mouseMoves_ = 0, dblClicks_ = 0, selChanges_ = 0;
};

// The edge right of header cell 1 lies at x = 160.
TEST_F(FlexGridWidths, DragOnHeaderEdgeSizesColumn) {
  Select(3, 2, 5, 4);
  const int y = HeaderY();
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, {161, y});
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, {201, y + 40});  // below the header: still sizing
  EXPECT_EQ(model_.ColWidth(1), 120 * kTpp);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, {50, y});
  EXPECT_EQ(model_.ColWidth(1), g::kMinColumnPixels * kTpp);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, {151, y});
  Mouse(WM_LBUTTONUP, 0, {151, y});
  EXPECT_EQ(model_.ColWidth(1), 70 * kTpp);
  EXPECT_EQ(grid_->CellRect(3, 2).left, 150);  // the next column moved with the edge
  EXPECT_EQ(mouseDowns_, 0);
  EXPECT_EQ(mouseUps_, 0);
  EXPECT_EQ(mouseMoves_, 0);
  EXPECT_EQ(selChanges_, 0);
  EXPECT_TRUE(SelectionIs(3, 2, 5, 4));
  EXPECT_NE(::GetCapture(), grid_->Handle());
  // Once released, a move is an ordinary move again.
  Mouse(WM_MOUSEMOVE, 0, {300, 100});
  EXPECT_EQ(mouseMoves_, 1);
  EXPECT_EQ(model_.ColWidth(1), 70 * kTpp);
  // A press on the header away from an edge still reaches the form.
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, {190, y});
  Mouse(WM_LBUTTONUP, 0, {190, y});
  EXPECT_EQ(mouseDowns_, 1);
  EXPECT_EQ(mouseUps_, 1);
}

// Down, up, double-click, up on the edge right of column 2 (x = 240) fit it
// to the widest text of the header and the rows on screen, in the grid's
// font, plus the paint's margins and line; no DblClick is raised.
TEST_F(FlexGridWidths, DoubleClickOnHeaderEdgeFitsColumn) {
  model_.SetTextMatrix(0, 2, "Subject");
  model_.SetTextMatrix(3, 2, "A rather longer subject line");
  model_.SetTextMatrix(190, 2, "An even longer subject line that is not on screen at all");
  Select(5, 1, 5, 1);
  const POINT edge{240, HeaderY()};
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, edge);
  Mouse(WM_LBUTTONUP, 0, edge);
  Mouse(WM_LBUTTONDBLCLK, MK_LBUTTON, edge);
  Mouse(WM_LBUTTONUP, 0, edge);
  const int expected = TextWidth(L"A rather longer subject line") + 2 * g::kTextMargin + 1;
  EXPECT_GT(expected, 80);
  EXPECT_EQ(model_.ColWidth(2), expected * kTpp);
  const RECT cell = grid_->CellRect(3, 2);
  EXPECT_EQ(cell.right - cell.left, expected);
  EXPECT_EQ(dblClicks_, 0);
  EXPECT_EQ(mouseDowns_, 0);
  EXPECT_EQ(mouseUps_, 0);
  EXPECT_TRUE(SelectionIs(5, 1, 5, 1));
}

// A double-click away from an edge is still the grid's DblClick.
TEST_F(FlexGridWidths, DoubleClickOffAnEdgeRaisesDblClick) {
  const POINT cell{120, grid_->RowHeight() * 4 + 3};
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, cell);
  Mouse(WM_LBUTTONUP, 0, cell);
  Mouse(WM_LBUTTONDBLCLK, MK_LBUTTON, cell);
  Mouse(WM_LBUTTONUP, 0, cell);
  EXPECT_EQ(dblClicks_, 1);
  for (int c = 0; c < 10; ++c) EXPECT_EQ(model_.ColWidth(c), kColTwips) << c;
}

TEST_F(FlexGridWidths, MoveOverAnEdgeShowsTheResizeCursor) {
  HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR size = ::LoadCursorW(nullptr, IDC_SIZEWE);
  ::SetCursor(arrow);
  Mouse(WM_MOUSEMOVE, 0, {120, HeaderY()});
  EXPECT_EQ(::GetCursor(), arrow);
  Mouse(WM_MOUSEMOVE, 0, {159, HeaderY()});
  EXPECT_EQ(::GetCursor(), size);
  ::SetCursor(arrow);
  Mouse(WM_MOUSEMOVE, 0, {160, grid_->RowHeight() * 3});  // the same x in a data row
  EXPECT_EQ(::GetCursor(), arrow);
}

}  // namespace
