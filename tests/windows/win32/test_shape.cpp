// The shape pane in the Win32 window: the popup item shows it with the
// queue's domains painted, and a click on a domain finds its jobs. The
// shape's rules are tested on the form.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/queue_shape.h"
#include "form_fixture.h"
#include "platform/text_win32.h"
#include "window_fixture.h"

namespace {

using sorvane::form::ShapeColumn;
using sorvane::platform::internal::WideToUtf8;

ShapeColumn Bucket(int b) {
  return static_cast<ShapeColumn>(static_cast<int>(ShapeColumn::kFirstBucket) + b);
}

std::vector<std::string> Labels(const sorvane::form::QueueShape& shape) {
  std::vector<std::string> labels;
  for (const auto& row : shape.rows) labels.push_back(row.label);
  return labels;
}

// A key pressed on `hwnd` as the window's message loop takes it: through
// the dialog navigation first.
void PressKey(HWND hwnd, WPARAM vk) {
  MSG msg{hwnd, WM_KEYDOWN, vk, 0, 0, {0, 0}};
  HWND root = ::GetAncestor(hwnd, GA_ROOT);
  if (!::IsDialogMessageW(root, &msg)) ::DispatchMessageW(&msg);
}

// A loaded window over two jobs to a.example and one to b.example.
class ShapeWindowTest : public win32_test::LoadedWindowTest {
 protected:
  void SetUp() override {
    for (const auto& [base, to] : std::vector<std::pair<std::string, std::string>>{
             {"A1", "x@a.example"}, {"A2", "y@a.example"}, {"B1", "z@b.example"}}) {
      auto job = form_test::Job(base);
      job.to = to;
      form_test::WriteJob(drive_, job);
    }
    OpenWindow();
  }

  HWND Pane() { return PaneOf(sorvane::form::Pane::kShape); }
  HWND Canvas() { return window_->Shape().Canvas(); }
  std::string FindText() {
    return WideToUtf8(win32_test::WindowText(window_->FindBar().Field()));
  }
  // A point of the canvas's client area inside `cell`, clear of its text.
  POINT Corner(const sorvane::form::ShapeRect& cell) {
    const POINT scroll = window_->Shape().Scroll();
    return {cell.left + 2 - scroll.x, cell.top + 2 - scroll.y};
  }
};

TEST_F(ShapeWindowTest, ItemShowsThePaintedShape) {
  ASSERT_NE(Pane(), nullptr);
  EXPECT_FALSE(::IsWindowVisible(Pane()));

  Command("MnuPOPBShape");
  ASSERT_TRUE(win32_test::ShownWithRoom(Pane()));
  const auto* shown = window_->form().ShapeShown();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(Labels(window_->Shape().Shape()),
            (std::vector<std::string>{"TOTAL", "a.example", "b.example"}));
  EXPECT_EQ(Labels(window_->Shape().Shape()), Labels(*shown));

  // Painted: a.example's 5m cell darker than b.example's, the empty 10m
  // cell white.
  ::RedrawWindow(Canvas(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const auto layout = window_->Shape().Layout();
  HDC dc = ::GetDC(Canvas());
  const COLORREF a5 = ::GetPixel(dc, Corner(layout.Cell(1, Bucket(0))).x, Corner(layout.Cell(1, Bucket(0))).y);
  const COLORREF b5 = ::GetPixel(dc, Corner(layout.Cell(2, Bucket(0))).x, Corner(layout.Cell(2, Bucket(0))).y);
  const COLORREF a10 = ::GetPixel(dc, Corner(layout.Cell(1, Bucket(1))).x, Corner(layout.Cell(1, Bucket(1))).y);
  ::ReleaseDC(Canvas(), dc);
  EXPECT_EQ(a10, RGB(255, 255, 255));
  EXPECT_LT(GetRValue(a5), GetRValue(b5));
  EXPECT_LT(GetRValue(b5), 255);

  Command("MnuPOPBShape");
  EXPECT_FALSE(::IsWindowVisible(Pane()));
  EXPECT_EQ(window_->form().ShapeShown(), nullptr);
}

TEST_F(ShapeWindowTest, ClickOnADomainFindsItsJobs) {
  Command("MnuPOPBShape");
  ASSERT_EQ(window_->Shape().Shape().rows.at(2).label, "b.example");
  const auto cell = window_->Shape().Layout().Cell(2, ShapeColumn::kDomain);
  const POINT at = Corner(cell);
  ::SendMessageW(Canvas(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  ::SendMessageW(Canvas(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  EXPECT_TRUE(window_->form().FindBarOpen());
  EXPECT_EQ(FindText(), "domain:b.example");
  const auto& grid = window_->form().MSFlexGrid1;
  ASSERT_EQ(grid.Rows() - grid.FixedRows(), 1);
  EXPECT_EQ(grid.TextMatrix(1, 1), "B1.QDF");
}

// The switch: three radio buttons named by their text; a click on one, and
// the arrow keys among them, group the pane anew.
TEST_F(ShapeWindowTest, TheSwitchRegroupsByClickAndArrowKeys) {
  Command("MnuPOPBShape");
  auto& shape = window_->Shape();
  const char* names[] = {"Recipient domain", "Sender domain", "Subject"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(shape.SwitchButton(i), nullptr);
    wchar_t text[64] = {};
    ::GetWindowTextW(shape.SwitchButton(i), text, 64);
    EXPECT_EQ(WideToUtf8(text), names[i]);
    EXPECT_TRUE(::IsWindowVisible(shape.SwitchButton(i)));
  }
  EXPECT_EQ(::SendMessageW(shape.SwitchButton(0), BM_GETCHECK, 0, 0), BST_CHECKED);

  ::SendMessageW(shape.SwitchButton(2), BM_CLICK, 0, 0);
  EXPECT_EQ(shape.Shape().by, sorvane::batch::GroupBy::kSubject);
  EXPECT_EQ(Labels(shape.Shape()), (std::vector<std::string>{"TOTAL", "Hello"}));
  EXPECT_EQ(::SendMessageW(shape.SwitchButton(2), BM_GETCHECK, 0, 0), BST_CHECKED);

  // The keyboard: focus on the checked button, an arrow key through the
  // dialog navigation the window's message loop runs.
  ::SetFocus(shape.SwitchButton(2));
  PressKey(shape.SwitchButton(2), VK_LEFT);
  EXPECT_EQ(::SendMessageW(shape.SwitchButton(1), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(shape.Shape().by, sorvane::batch::GroupBy::kSenderDomain);
  EXPECT_EQ(Labels(shape.Shape()), (std::vector<std::string>{"TOTAL", "example.com"}));
}

TEST_F(ShapeWindowTest, EnterOnTheCurrentRowFindsItsJobs) {
  Command("MnuPOPBShape");
  auto& shape = window_->Shape();
  ::SetFocus(Canvas());
  PressKey(Canvas(), VK_END);
  EXPECT_EQ(shape.CurrentRow(), 2);
  PressKey(Canvas(), VK_UP);
  EXPECT_EQ(shape.CurrentRow(), 1);
  PressKey(Canvas(), VK_RETURN);
  EXPECT_EQ(FindText(), "domain:a.example");
  const auto& grid = window_->form().MSFlexGrid1;
  EXPECT_EQ(grid.Rows() - grid.FixedRows(), 2);
}

}  // namespace
