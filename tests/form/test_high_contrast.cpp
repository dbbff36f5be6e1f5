// [Grid] HighContrast and the rule that turns it and the system's wish into
// the window's choice.
#include "form/high_contrast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/grid_settings.h"
#include "platform/high_contrast.h"

namespace {

namespace f = sorvane::form;
using f::HighContrast;

// The six cases pair each setting with both system states: auto follows the system's wish, while
// on and off override it either way.
TEST(HighContrast, SettingAndSystemMakeTheChoice) {
  const struct {
    HighContrast setting;
    bool systemAsks, used;
  } cases[] = {
      {HighContrast::kAuto, false, false}, {HighContrast::kAuto, true, true},
      {HighContrast::kOn, false, true},    {HighContrast::kOn, true, true},
      {HighContrast::kOff, false, false},  {HighContrast::kOff, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(f::UseHighContrast(c.setting, c.systemAsks), c.used)
        << static_cast<int>(c.setting) << " " << c.systemAsks;
}

TEST(HighContrast, ReadFromTheGridSection) {
  const struct {
    const char* text;
    HighContrast read;
    // Warning texts expected after reading, in file order; an empty list means the text raised
    // none.
    std::vector<std::string> problems;
  } cases[] = {
      {"", HighContrast::kAuto, {}},
      {"[Grid]\nHighContrast = on\n", HighContrast::kOn, {}},
      {"[grid]\nhighcontrast = OFF\nDecoded = 1\n", HighContrast::kOff, {}},
      {"[Grid]\nHighContrast = off\nHighContrast = Auto\n", HighContrast::kAuto, {}},
      {"[Grid]\nHighContrast = on\nHighContrast = 1\n",
       HighContrast::kOn,
       {"site.ini:3: [Grid] HighContrast must be auto, on or off, not \"1\"; line ignored"}},
      {"[Grid]\nHighContrasts = on\n",
       HighContrast::kAuto,
       {"site.ini:2: unknown key \"HighContrasts\" in [Grid] (known: Decoded, HighContrast); "
        "line ignored"}},
  };
  // The cases show section, key and value matched without regard to case, a later valid line
  // overriding an earlier one, and an invalid value ignored with a warning naming file and line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const sorvane::platform::SiteSettings s = sorvane::platform::SettingsFromText(c.text);
    // A copy of the parse warnings, so ReadGridSettings can add its own to one list that is then
    // compared through InFileOrder.
    sorvane::platform::SettingsWarnings warnings = s.warnings;
    const f::GridSettings read = f::ReadGridSettings(s, warnings);
    EXPECT_EQ(read.highContrast, c.read);
    EXPECT_EQ(sorvane::platform::InFileOrder(std::move(warnings)), c.problems);
  }
}

// Per these cases, a name asks for high contrast when it holds "HighContrast" in any case; a
// spaced "High Contrast", "Contrast" or an empty name does not.
TEST(HighContrast, GtkThemeNamesThatAskForIt) {
  for (const char* name : {"HighContrast", "HighContrastInverse", "highcontrast:dark",
                           "Adwaita-HighContrast"})
    EXPECT_TRUE(sorvane::platform::IsHighContrastThemeName(name)) << name;
  for (const char* name : {"", "Adwaita", "Adwaita:dark", "High Contrast", "Contrast"})
    EXPECT_FALSE(sorvane::platform::IsHighContrastThemeName(name)) << name;
}

}  // namespace
