// Twips per pixel from the screen's DPI and twips to pixels.
#include "grid/twips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace g = sorvane::grid;

TEST(TwipsPerPixel, Table) {
  struct Case {
    int dpi, tpp;
  };
  const Case cases[] = {
      {96, 15},   {120, 12}, {144, 10}, {192, 8},  {72, 20},  {100, 14},  // 14.4
      {110, 13},  {960, 2},  // 1.5 rounds up
      {1920, 1},  {5000, 1},  // rounds to 0: never below 1
      {0, 15},    {-96, 15},  // unknown
  };
  for (const auto& c : cases) EXPECT_EQ(g::TwipsPerPixel(c.dpi), c.tpp) << c.dpi << " dpi";
}

TEST(TwipsToPixels, Table) {
  struct Case {
    int twips, tpp, pixels;
  };
  const Case cases[] = {
      {1200, 15, 80}, {372, 15, 25}, {992, 15, 66}, {0, 15, 0},   {7, 15, 0},
      {8, 15, 1},     {960, 15, 64}, {5, 10, 1},    {4, 10, 0},   {3100, 12, 258},
      {31, 1, 31},
  };
  for (const auto& c : cases)
    EXPECT_EQ(g::TwipsToPixels(c.twips, c.tpp), c.pixels) << c.twips << " / " << c.tpp;
}

// Nearest pixel, halves up, for every width the inventory could hold.
TEST(TwipsToPixels, RoundsToNearest) {
  for (int tpp = 1; tpp <= 20; ++tpp)
    for (int twips = 0; twips <= 4000; ++twips)
      ASSERT_EQ(g::TwipsToPixels(twips, tpp),
                static_cast<int>(std::floor(static_cast<double>(twips) / tpp + 0.5)))
          << twips << " / " << tpp;
}

}  // namespace
