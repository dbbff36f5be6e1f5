// Contrast ratios as WCAG 2 computes them, and the palettes the windows
// paint with: in high contrast every text and background pair reads at
// 4.5:1 or better whatever colours the system gives; the design palette's
// pairs are known, and only the one listed falls short.
#include "grid/contrast.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

namespace g = sorvane::grid;

constexpr g::Colour kBlack{0, 0, 0};
constexpr g::Colour kWhite{255, 255, 255};

TEST(Contrast, RatiosAsWcagComputesThem) {
  const struct {
    g::Colour a, b;
    double ratio;
  } cases[] = {
      {kBlack, kWhite, 21.0},
      {kWhite, kBlack, 21.0},
      {{128, 128, 128}, {128, 128, 128}, 1.0},
      {{118, 118, 118}, kWhite, 4.54},  // #767676: the lightest grey that passes
      {{119, 119, 119}, kWhite, 4.48},
      {{255, 0, 0}, kWhite, 4.00},
      {{0, 0, 255}, kWhite, 8.59},
      {{0, 128, 0}, kWhite, 5.14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    EXPECT_NEAR(g::ContrastRatio(c.a, c.b), c.ratio, 0.01);
  }
  EXPECT_DOUBLE_EQ(g::RelativeLuminance(kBlack), 0.0);
  EXPECT_DOUBLE_EQ(g::RelativeLuminance(kWhite), 1.0);
}

TEST(Contrast, ReadableOnKeepsAGoodTextAndReplacesABadOne) {
  const struct {
    g::Colour text, back, readable;
  } cases[] = {
      {{255, 255, 0}, kBlack, {255, 255, 0}},    // yellow on black stays
      {{255, 255, 0}, kWhite, kBlack},           // yellow on white does not
      {{119, 119, 119}, kWhite, kBlack},         // just short of 4.5
      {{118, 118, 118}, kWhite, {118, 118, 118}},
      {{0, 0, 128}, {0, 0, 96}, kWhite},         // navy on dark blue
      {{200, 200, 200}, {128, 128, 128}, kBlack},  // mid grey: black reads better
  };
  for (const auto& c : cases) {
    const g::Colour got = g::ReadableOn(c.text, c.back);
    EXPECT_EQ(std::vector<int>({got.r, got.g, got.b}),
              std::vector<int>({c.readable.r, c.readable.g, c.readable.b}));
  }
}

void ExpectEveryPairReadable(const g::GridPalette& palette, const std::string& theme) {
  for (const g::TextPair& pair : g::TextPairs(palette))
    EXPECT_GE(g::ContrastRatio(pair.text, pair.back), g::kMinTextContrast)
        << theme << ": " << pair.name;
}

// Windows' own high-contrast themes (Black, White, #1, #2; Windows 10).
std::vector<std::pair<std::string, g::SystemColours>> WindowsHighContrastThemes() {
  return {
      {"High Contrast Black",
       {kBlack, kWhite, {26, 235, 255}, kBlack, kBlack, kWhite, kWhite, kBlack}},
      {"High Contrast White",
       {kWhite, kBlack, {55, 0, 110}, kWhite, kWhite, kBlack, kBlack, kWhite}},
      {"High Contrast #1",
       {kBlack, {255, 255, 0}, {0, 128, 0}, kWhite, kBlack, {255, 255, 0}, {255, 255, 0}, kBlack}},
      {"High Contrast #2",
       {kBlack, {0, 255, 0}, {0, 0, 255}, kWhite, kBlack, {0, 255, 0}, {0, 255, 0}, kBlack}},
  };
}

TEST(Contrast, HighContrastPaletteOfWindowsThemesUsesTheirColours) {
  for (const auto& [theme, system] : WindowsHighContrastThemes()) {
    SCOPED_TRACE(theme);
    const g::GridPalette p = g::PaletteFor(system, true);
    ExpectEveryPairReadable(p, theme);
    // The system's own colours, not the design's.
    EXPECT_EQ(p.cellText.r, system.windowText.r);
    EXPECT_EQ(p.cellText.g, system.windowText.g);
    EXPECT_EQ(p.highlightBack.b, system.highlight.b);
    EXPECT_EQ(p.frameBack.g, system.buttonFace.g);
    EXPECT_EQ(p.gridLine.g, system.windowText.g);  // lines show as text does
    EXPECT_EQ(p.shapeBar.b, system.highlight.b);
  }
}

// A system may give any colours, readable or not: every pair still reads.
TEST(Contrast, HighContrastPaletteReadsOnAnySystemColours) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> channel(0, 255);
  const auto colour = [&] {
    return g::Colour{static_cast<std::uint8_t>(channel(rng)),
                     static_cast<std::uint8_t>(channel(rng)),
                     static_cast<std::uint8_t>(channel(rng))};
  };
  for (int i = 0; i < 2000; ++i) {
    const g::SystemColours s{colour(), colour(), colour(), colour(),
                             colour(), colour(), colour(), colour()};
    ExpectEveryPairReadable(g::HighContrastPalette(s), "random " + std::to_string(i));
  }
}

// The design on Windows' standard colours: every pair reads but two, kept
// as they are until changed on purpose: the frames' magenta captions on
// light green (2.7:1), and Windows' own white on its selection blue (4.499:1).
TEST(Contrast, DesignPaletteFallsShortOnlyInFrameCaptionsAndSelection) {
  const g::GridPalette p = g::DesignPalette(g::StandardWindowsColours());
  std::vector<std::string> shortOnes;
  for (const g::TextPair& pair : g::TextPairs(p))
    if (g::ContrastRatio(pair.text, pair.back) < g::kMinTextContrast)
      shortOnes.emplace_back(pair.name);
  EXPECT_EQ(shortOnes, (std::vector<std::string>{"selection", "frame caption"}));
  EXPECT_NEAR(g::ContrastRatio(p.frameText, p.frameBack), 2.73, 0.01);
  EXPECT_NEAR(g::ContrastRatio(p.highlightText, p.highlightBack), 4.499, 0.001);
  // The design's light grid line; high contrast draws lines in the text colour.
  EXPECT_EQ(p.gridLine.r, g::kGridLineColour.r);
  EXPECT_EQ(g::PaletteFor(g::StandardWindowsColours(), true).gridLine.r, 0);
}

}  // namespace
