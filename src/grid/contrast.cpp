/*
 * Computes WCAG 2 relative luminance and contrast ratio, and builds the two palettes from system
 * colours: the design one, which keeps fixed frame and shape colours, and the high-contrast one,
 * which uses only system colours with each text checked by ReadableOn. TextPairs lists the pairs a
 * palette paints so that they can be checked against kMinTextContrast.
 */
#include "grid/contrast.h"

#include <algorithm>
#include <cmath>

namespace sorvane::grid {
namespace {

double Linear(std::uint8_t channel) {
  const double c = channel / 255.0;
  // This converts an sRGB channel to linear light, using a straight segment near black and the 2.4
  // power curve above it, so 0 maps to 0 and 255 maps to 1.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

constexpr Colour kBlack{0, 0, 0};
constexpr Colour kWhite{255, 255, 255};

// The design's frames: magenta captions on light green (control_inventory).
constexpr Colour kDesignFrameText{255, 0, 255};
constexpr Colour kDesignFrameBack{192, 255, 192};
// The design's shape pane (both front ends' shape_widget).
constexpr Colour kDesignShapeHeader{0xE8, 0xE8, 0xE8};
constexpr Colour kDesignShapeBar{0x1F, 0x4E, 0xA8};  // the darkest fill

}  // namespace

double RelativeLuminance(Colour c) {
  // The weights add up to 1, so white gives 1 and black gives 0.
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double ContrastRatio(Colour a, Colour b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // Taking the max and min makes the ratio independent of order, so black against white gives 1.05
  // / 0.05 = 21 either way round.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colour ReadableOn(Colour text, Colour back) {
  if (ContrastRatio(text, back) >= kMinTextContrast) return text;
  // When black and white read equally well, the >= picks black.
  return ContrastRatio(kBlack, back) >= ContrastRatio(kWhite, back) ? kBlack : kWhite;
}

SystemColours StandardWindowsColours() {
  return {.window = kWhite,
          .windowText = kBlack,
          .highlight = {0, 120, 215},
          .highlightText = kWhite,
          .buttonFace = {240, 240, 240},
          .buttonText = kBlack,
          .buttonShadow = {160, 160, 160},
          .appWorkspace = {171, 171, 171}};
}

GridPalette DesignPalette(const SystemColours& s) {
  // Only the frame, grid line and shape colours are fixed here, so they stay the same whatever the
  // system colours are.
  return {.cellText = s.windowText,
          .cellBack = s.window,
          .fixedText = s.buttonText,
          .fixedBack = s.buttonFace,
          .highlightText = s.highlightText,
          .highlightBack = s.highlight,
          .gridLine = kGridLineColour,
          .fixedLine = s.buttonShadow,
          .beyond = s.appWorkspace,
          .focus = s.windowText,
          .frameText = kDesignFrameText,
          .frameBack = kDesignFrameBack,
          .shapeText = kBlack,
          .shapeBack = kWhite,
          .shapeHeaderBack = kDesignShapeHeader,
          .shapeBar = kDesignShapeBar,
          .shapeBarText = kWhite};
}

GridPalette HighContrastPalette(const SystemColours& s) {
  // These two are worked out once and reused for lines, focus, frames and shape text, so every
  // line has its text's colour.
  const Colour cellText = ReadableOn(s.windowText, s.window);
  const Colour fixedText = ReadableOn(s.buttonText, s.buttonFace);
  return {.cellText = cellText,
          .cellBack = s.window,
          .fixedText = fixedText,
          .fixedBack = s.buttonFace,
          .highlightText = ReadableOn(s.highlightText, s.highlight),
          .highlightBack = s.highlight,
          .gridLine = cellText,
          .fixedLine = fixedText,
          .beyond = s.window,
          .focus = cellText,
          .frameText = fixedText,
          .frameBack = s.buttonFace,
          .shapeText = cellText,
          .shapeBack = s.window,
          .shapeHeaderBack = s.window,
          .shapeBar = s.highlight,
          .shapeBarText = ReadableOn(s.highlightText, s.highlight)};
}

GridPalette PaletteFor(const SystemColours& system, bool highContrast) {
  return highContrast ? HighContrastPalette(system) : DesignPalette(system);
}

std::vector<TextPair> TextPairs(const GridPalette& p) {
  // The shape text is checked against both the shape cell background and the header background,
  // since it is painted on each.
  return {{"cell", p.cellText, p.cellBack},
          {"fixed cell", p.fixedText, p.fixedBack},
          {"selection", p.highlightText, p.highlightBack},
          {"frame caption", p.frameText, p.frameBack},
          {"shape cell", p.shapeText, p.shapeBack},
          {"shape header", p.shapeText, p.shapeHeaderBack},
          {"shape bar", p.shapeBarText, p.shapeBar}};
}

}  // namespace sorvane::grid
