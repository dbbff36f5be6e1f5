// The tooltip of Frame1 names the remailer pairs of the site settings file;
// every other tooltip is the inventory's whatever the settings say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/control_inventory.h"
#include "platform/settings.h"
#include "site_settings.h"

namespace {

using sorvane::form::Controls;
using sorvane::form::ControlSpec;
using sorvane::form::FindControl;
using sorvane::form::RemailerToolTip;
using sorvane::form::ToolTipOf;
using sorvane::form::RemailerPair;
using sorvane::platform::SiteSettings;

// The process's settings replaced for one test, the earlier ones back after.
class SiteToolTip : public ::testing::Test {
 protected:
  // Each test calls Replace before asking for a tooltip, and ToolTipOf reflects the settings
  // current at that call.
  support::ScopedSettings settings_;
};

// Pairs come back as folder=host without the spaces the file has around "=". They keep file order,
// R before P, unsorted.
TEST_F(SiteToolTip, Frame1NamesTheSitePairsInFileOrder) {
  settings_.Replace(sorvane::platform::SettingsFromText(
      "[Remailers]\nR:\\Mercury = relay.site.example\nP:\\Mercury = mx.site.example\n"));
  const ControlSpec* frame1 = FindControl("Frame1");
  ASSERT_NE(frame1, nullptr);
  EXPECT_EQ(ToolTipOf(*frame1),
            "Selected Remailer (R:\\Mercury=relay.site.example,P:\\Mercury=mx.site.example)");
}

// With no pairs, Frame1 falls back to the inventory text. That text must still begin with the
// prefix the composed tooltip uses; rfind at position 0 tests the prefix.
TEST_F(SiteToolTip, WithoutPairsFrame1ShowsTheInventoryExample) {
  settings_.Replace(SiteSettings{});
  const ControlSpec* frame1 = FindControl("Frame1");
  ASSERT_NE(frame1, nullptr);
  EXPECT_EQ(ToolTipOf(*frame1), std::string(frame1->toolTip));
  EXPECT_EQ(frame1->toolTip.rfind("Selected Remailer (", 0), 0u);
}

// Even with a pair configured, only Frame1 changes; a failure names the control and its index.
TEST_F(SiteToolTip, OtherControlsKeepTheInventoryTooltip) {
  settings_.Replace(
      sorvane::platform::SettingsFromText("[Remailers]\nP:\\Mercury = mx.site.example\n"));
  for (const ControlSpec& c : Controls()) {
    if (c.name == "Frame1") continue;
    EXPECT_EQ(ToolTipOf(c), std::string(c.toolTip)) << c.name << "(" << c.index << ")";
  }
}

// A single pair has no comma. Several pairs are joined by a bare comma, with "=" between folder
// and host.
TEST(RemailerToolTip, JoinsPairsWithCommasAndNoBlanks) {
  const std::vector<std::pair<std::vector<RemailerPair>, std::string>> cases = {
      {{{"P:\\Mercury", "mx1"}}, "Selected Remailer (P:\\Mercury=mx1)"},
      {{{"P:\\Mercury", "mx1"}, {"Q:\\M", "mx2"}, {"R:\\", "mx3"}},
       "Selected Remailer (P:\\Mercury=mx1,Q:\\M=mx2,R:\\=mx3)"},
  };
  for (const auto& [pairs, tip] : cases) EXPECT_EQ(RemailerToolTip(pairs), tip);
}

}  // namespace
