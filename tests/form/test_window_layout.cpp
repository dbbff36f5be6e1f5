// The grid area and the panes for a client area: the design place exactly
// at the design size, stretching with the window, never below the design,
// and each pane's room carved out of the grid's without overlap.
#include <gtest/gtest.h>

#include <ostream>

#include "form/control_inventory.h"
#include "form/window_layout.h"
#include "grid/twips.h"

namespace sorvane::form {

// Lets gtest print PixelRect values in failures as {left,top,width,height}. It sits in
// sorvane::form so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
  return out << "{" << r.left << "," << r.top << "," << r.width << "," << r.height << "}";
}

namespace {

// Converts the grid control's design place from twips to pixels at the given twips per pixel. This
// is the grid expected whenever the client is at or below the design size.
PixelRect DesignGrid(int tpp) {
  const TwipsRect d = FindControl("MSFlexGrid1")->place;
  auto px = [tpp](int t) { return grid::TwipsToPixels(t, tpp); };
  return {px(d.left), px(d.top), px(d.width), px(d.height)};
}

// The design client size in pixels, got through the same TwipsToPixels the layout uses, so
// rounding agrees on both sides.
int DesignClientWidth(int tpp) { return grid::TwipsToPixels(kClientWidthTwips, tpp); }
int DesignClientHeight(int tpp) { return grid::TwipsToPixels(kClientHeightTwips, tpp); }

// A rect with zero width or height never overlaps anything, so closed panes ({0,0,0,0}) always
// pass. Otherwise it is a half-open test on both axes, so rects that only share an edge do not
// overlap.
bool Overlap(const PixelRect& a, const PixelRect& b) {
  if (a.width == 0 || a.height == 0 || b.width == 0 || b.height == 0) return false;
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// True when inner lies wholly within outer, with shared edges allowed.
bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

// 96, 120, 144 and 192 dots per inch.
class AtEachDpi : public ::testing::TestWithParam<int> {};
// At 1440 twips to the inch, the dots per inch are 1440 divided by twips per pixel: 1440/15 = 96,
// /12 = 120, /10 = 144, /8 = 192.
INSTANTIATE_TEST_SUITE_P(Dpi, AtEachDpi, ::testing::Values(15, 12, 10, 8));

// At exactly the design client size the layout must give the design grid pixel for pixel, and
// every pane must be an empty rect because none is asked for.
TEST_P(AtEachDpi, DesignClientSizeGivesTheDesignGridAndNoPane) {
  const int tpp = GetParam();
  LayoutInput in;
  in.clientWidth = DesignClientWidth(tpp);
  in.clientHeight = DesignClientHeight(tpp);
  in.twipsPerPixel = tpp;
  const WindowLayout layout = LayOut(in);
  EXPECT_EQ(layout.grid, DesignGrid(tpp));
  EXPECT_EQ(layout.findBar, PixelRect{});
  EXPECT_EQ(layout.preview, PixelRect{});
  EXPECT_EQ(layout.shape, PixelRect{});
}

// Growing the client by dx and dy must add exactly dx and dy to the grid's size while left and top
// stay put. The one-pixel cases leave no room for rounding.
TEST_P(AtEachDpi, GridStretchesByWhatTheWindowGrowsAndKeepsItsMargins) {
  const int tpp = GetParam();
  const PixelRect design = DesignGrid(tpp);
  struct Case {
    int extraWidth, extraHeight;
  };
  for (const Case c : {Case{1, 0}, Case{0, 1}, Case{400, 250}, Case{3000, 2000}}) {
    const PixelRect grid = GridArea(DesignClientWidth(tpp) + c.extraWidth,
                                    DesignClientHeight(tpp) + c.extraHeight, tpp);
    EXPECT_EQ(grid, (PixelRect{design.left, design.top, design.width + c.extraWidth,
                               design.height + c.extraHeight}))
        << "grown by " << c.extraWidth << "x" << c.extraHeight;
  }
}

// Any size smaller in either direction, including zero and negative sizes, falls back to the whole
// design grid instead of shrinking it.
TEST_P(AtEachDpi, SmallerThanTheDesignKeepsTheDesignGrid) {
  const int tpp = GetParam();
  struct Case {
    int width, height;
  };
  // Unknown (before the window is shown), tiny, narrower only, lower only.
  for (const Case c : {Case{0, 0}, Case{-5, -5}, Case{50, 40},
                       Case{DesignClientWidth(tpp) - 200, DesignClientHeight(tpp)},
                       Case{DesignClientWidth(tpp), DesignClientHeight(tpp) - 1}}) {
    EXPECT_EQ(GridArea(c.width, c.height, tpp), DesignGrid(tpp)) << c.width << "x" << c.height;
  }
}

// A zero or negative twips per pixel gives the same grid as 15, which is 96 dpi.
TEST(WindowLayout, UnknownTwipsPerPixelIsTakenAs96Dpi) {
  for (const int tpp : {0, -3}) EXPECT_EQ(GridArea(0, 0, tpp), DesignGrid(15));
}

// Every combination of open panes, in a window larger than the design.
class EachPaneSet : public ::testing::TestWithParam<int> {};
// The values 0 to 7 are three bits: 1 is the find bar, 2 the shape, 4 the preview. For example, 5
// opens the find bar and the preview.
INSTANTIATE_TEST_SUITE_P(Panes, EachPaneSet, ::testing::Range(0, 8));

TEST_P(EachPaneSet, PanesShareTheGridAreaWithoutOverlap) {
  const int bits = GetParam();
  for (const int tpp : {15, 10}) {
    LayoutInput in;
    in.clientWidth = DesignClientWidth(tpp) + 500;
    in.clientHeight = DesignClientHeight(tpp) + 300;
    in.twipsPerPixel = tpp;
    in.findBar = (bits & 1) != 0;
    in.shape = (bits & 2) != 0;
    in.preview = (bits & 4) != 0;
    const WindowLayout l = LayOut(in);
    const PixelRect area = GridArea(in.clientWidth, in.clientHeight, tpp);
    SCOPED_TRACE(::testing::Message() << "panes " << bits << " tpp " << tpp);

    // A pane is open exactly when the size it takes from the grid is positive: height for the find
    // bar and the preview, width for the shape.
    EXPECT_EQ(l.findBar.height > 0, in.findBar);
    EXPECT_EQ(l.shape.width > 0, in.shape);
    EXPECT_EQ(l.preview.height > 0, in.preview);
    const PixelRect all[] = {l.grid, l.findBar, l.shape, l.preview};
    for (const PixelRect& r : all) {
      // Closed panes are all-zero rects and need not lie inside the area.
      if (r.width == 0 && r.height == 0) continue;
      EXPECT_TRUE(Inside(r, area)) << r;
    }
    // Each of the six unordered pairs among the grid and the three panes is checked once.
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) EXPECT_FALSE(Overlap(all[i], all[j])) << all[i] << all[j];
    // The grid keeps the area's left edge, and its top edge unless the find
    // bar sits there.
    EXPECT_EQ(l.grid.left, area.left);
    if (!in.findBar) {
      EXPECT_EQ(l.grid.top, area.top);
    }
    // With no shape the grid reaches the area's right edge; with no preview it reaches the area's
    // bottom edge.
    if (!in.shape) {
      EXPECT_EQ(l.grid.left + l.grid.width, area.left + area.width);
    }
    if (!in.preview) {
      EXPECT_EQ(l.grid.top + l.grid.height, area.top + area.height);
    }
  }
}

// twipsPerPixel keeps its default here, and the expected area is computed at 15, so the test
// relies on that default. The find bar is 375 twips / 15 = 25 pixels high.
TEST(WindowLayout, FindBarIsOneTextBoxHighAcrossTheTopAndTheGridStartsBelow) {
  LayoutInput in;
  in.clientWidth = 1200;
  in.clientHeight = 800;
  in.findBar = true;
  const WindowLayout l = LayOut(in);
  const PixelRect area = GridArea(1200, 800, 15);
  EXPECT_EQ(l.findBar, (PixelRect{area.left, area.top, area.width, 25}));  // 375 twips
  // The grid's top is below the find bar's last row, so the two share no row.
  EXPECT_GT(l.grid.top, l.findBar.top + l.findBar.height - 1);
  EXPECT_EQ(l.grid.top + l.grid.height, area.top + area.height);
}

// The shape's width is area.width * 40 / 100 with integer division; for example, an area 1000 wide
// gives a shape 400 wide. It fills the area's full height at the right.
TEST(WindowLayout, ShapeTakesAboutTwoFifthsOfTheWidthAtTheRight) {
  LayoutInput in;
  in.clientWidth = 1500;
  in.clientHeight = 900;
  in.shape = true;
  const WindowLayout l = LayOut(in);
  const PixelRect area = GridArea(1500, 900, 15);
  EXPECT_EQ(l.shape.left + l.shape.width, area.left + area.width);
  EXPECT_EQ(l.shape.width, area.width * 40 / 100);
  EXPECT_EQ(l.shape.top, area.top);
  EXPECT_EQ(l.shape.height, area.height);
  // The comparison is strict, so at least one pixel separates the grid from the shape.
  EXPECT_LT(l.grid.left + l.grid.width, l.shape.left);
}

// The same rule applies vertically: the preview's height is area.height * 40 / 100, and it spans
// the full width at the bottom.
TEST(WindowLayout, PreviewTakesAboutTwoFifthsOfTheHeightAtTheBottom) {
  LayoutInput in;
  in.clientWidth = 1500;
  in.clientHeight = 900;
  in.preview = true;
  const WindowLayout l = LayOut(in);
  const PixelRect area = GridArea(1500, 900, 15);
  EXPECT_EQ(l.preview.top + l.preview.height, area.top + area.height);
  EXPECT_EQ(l.preview.height, area.height * 40 / 100);
  EXPECT_EQ(l.preview.left, area.left);
  EXPECT_EQ(l.preview.width, area.width);
  EXPECT_LT(l.grid.top + l.grid.height, l.preview.top);
}

// Each rect gets its own left value, so Of can be checked to return the member that matches each
// Pane.
TEST(WindowLayout, OfNamesEachPanesRect) {
  WindowLayout l;
  l.grid = {1, 0, 0, 0};
  l.findBar = {2, 0, 0, 0};
  l.preview = {3, 0, 0, 0};
  l.shape = {4, 0, 0, 0};
  EXPECT_EQ(l.Of(Pane::kGrid).left, 1);
  EXPECT_EQ(l.Of(Pane::kFindBar).left, 2);
  EXPECT_EQ(l.Of(Pane::kPreview).left, 3);
  EXPECT_EQ(l.Of(Pane::kShape).left, 4);
}

}  // namespace
}  // namespace sorvane::form
