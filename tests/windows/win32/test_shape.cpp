// The shape pane in the Win32 window: the popup item shows it with the
// queue's domains painted, and a click on a domain finds its jobs. The
// shape's rules are tested on the form.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/queue_shape.h"
#include "form_fixture.h"
#include "window_fixture.h"

namespace {

using sorvane::form::ShapeColumn;

ShapeColumn Bucket(int b) {
  return static_cast<ShapeColumn>(static_cast<int>(ShapeColumn::kFirstBucket) + b);
}

std::vector<std::string> Labels(const sorvane::form::QueueShape& shape) {
  std::vector<std::string> labels;
  for (const auto& row : shape.rows) labels.push_back(row.label);
  return labels;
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
  // A point of the pane's client area inside `cell`, clear of its text.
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
  ::RedrawWindow(Pane(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const auto layout = window_->Shape().Layout();
  HDC dc = ::GetDC(Pane());
  const COLORREF a5 = ::GetPixel(dc, Corner(layout.Cell(1, Bucket(0))).x, Corner(layout.Cell(1, Bucket(0))).y);
  const COLORREF b5 = ::GetPixel(dc, Corner(layout.Cell(2, Bucket(0))).x, Corner(layout.Cell(2, Bucket(0))).y);
  const COLORREF a10 = ::GetPixel(dc, Corner(layout.Cell(1, Bucket(1))).x, Corner(layout.Cell(1, Bucket(1))).y);
  ::ReleaseDC(Pane(), dc);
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
  ::SendMessageW(Pane(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  ::SendMessageW(Pane(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  EXPECT_TRUE(window_->form().FindBarOpen());
  const auto& grid = window_->form().MSFlexGrid1;
  ASSERT_EQ(grid.Rows() - grid.FixedRows(), 1);
  EXPECT_EQ(grid.TextMatrix(1, 1), "B1.QDF");
}

}  // namespace
