// The grid font's pixel size: both windows must get the same row height
// from the one size in points.
#include "grid/grid_style.h"

#include <gtest/gtest.h>

namespace {

namespace g = sorvane::grid;

TEST(GridFontPixels, PointsAtTheScreensDpiRoundedToNearest) {
  struct Case {
    int dpi;
    int expected;
  };
  // 8.25 pt = 8.25 / 72 inch: 11 px at 96 DPI, 13.75 -> 14 at 120, 16.5 -> 17
  // at 144 (a half rounds up), 22 at 192.
  const Case cases[] = {{96, 11}, {120, 14}, {144, 17}, {192, 22}, {72, 8}, {1, 1}};
  for (const Case& c : cases) EXPECT_EQ(g::GridFontPixels(c.dpi), c.expected) << c.dpi;
}

TEST(GridFontPixels, UnknownDpiCountsAs96) {
  EXPECT_EQ(g::GridFontPixels(0), g::GridFontPixels(96));
  EXPECT_EQ(g::GridFontPixels(-120), g::GridFontPixels(96));
}

// The integer rounding the Win32 window used before, over every DPI a
// screen may report: the shared function gives the same heights.
TEST(GridFontPixels, MatchesIntegerRoundingOfHundredthsOfAPoint) {
  for (int dpi = 1; dpi <= 960; ++dpi)
    EXPECT_EQ(g::GridFontPixels(dpi), (825 * dpi + 3600) / 7200 > 0 ? (825 * dpi + 3600) / 7200 : 1)
        << dpi;
}

}  // namespace
