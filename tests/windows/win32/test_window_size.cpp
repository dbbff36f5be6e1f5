// The Win32 window's size: the grid has its design place in a window of
// the design size, follows a bigger window, and the place and column widths
// saved on close come back in the next window.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "form/control_inventory.h"
#include "form/window_state.h"
#include "form_fixture.h"
#include "grid/twips.h"
#include "win32/frm_sorvane.h"

namespace {

using sorvane::win32::frm_Sorvane;

// The child's screen rectangle is mapped into the parent's client coordinates, with the RECT taken
// as its two corner points.
RECT ChildRect(HWND parent, HWND child) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Converts design twips into this window's pixels for its dpi.
int Px(frm_Sorvane& w, int twips) {
  return sorvane::grid::TwipsToPixels(twips, sorvane::grid::TwipsPerPixel(w.Dpi()));
}

// Each Open builds a fresh window over an empty queue drive; the state file lives under the
// JournalHome.
class WindowSize : public ::testing::Test {
 protected:
  std::unique_ptr<frm_Sorvane> Open() {
    sorvane::win32::SorvaneDeps deps;
    // The instance name differs per process and per Open call, so two windows in one test get
    // distinct names.
    deps.instanceName = L"Local\\Sorvane.size." + std::to_wstring(::GetCurrentProcessId()) +
                        L"." + std::to_wstring(++windows_);
    deps.quitOnClose = false;
    deps.launcher = &launcher_;
    auto window = std::make_unique<frm_Sorvane>(::GetModuleHandleW(nullptr), deps);
    // Form_Load must succeed before the window's controls are read.
    EXPECT_TRUE(window->Form_Load());
    return window;
  }

  form_test::JournalHome home_;  // APPDATA: the state file goes there
  support::QueueDrive drive_;
  sorvane::platform::RecordingLauncher launcher_;
  int windows_ = 0;
};

TEST_F(WindowSize, TheGridHasItsDesignPlaceThenFollowsABiggerWindow) {
  auto w = Open();
  // The grid's design place, in twips, from the control inventory.
  const sorvane::form::TwipsRect d = sorvane::form::FindControl("MSFlexGrid1")->place;
  HWND grid = w->MSFlexGrid1().Handle();
  RECT r = ChildRect(w->Handle(), grid);
  ASSERT_TRUE(::IsWindow(grid)) << "dpi " << w->Dpi();
  ASSERT_TRUE(::IsWindowVisible(grid));
  ASSERT_GE(w->Dpi(), 96) << "dpi " << w->Dpi();
  EXPECT_EQ(r.left, Px(*w, d.left));
  EXPECT_EQ(r.top, Px(*w, d.top));
  EXPECT_EQ(r.right - r.left, Px(*w, d.width));
  EXPECT_EQ(r.bottom - r.top, Px(*w, d.height));

  // The window grows by 150 by 90 pixels. The grid keeps its left edge and grows by the same
  // amounts, within 1 px for twip rounding.
  RECT outer{};
  ::GetWindowRect(w->Handle(), &outer);
  ::SetWindowPos(w->Handle(), nullptr, 0, 0, outer.right - outer.left + 150,
                 outer.bottom - outer.top + 90, SWP_NOMOVE | SWP_NOZORDER);
  r = ChildRect(w->Handle(), grid);
  EXPECT_EQ(r.left, Px(*w, d.left));
  EXPECT_NEAR(r.right - r.left, Px(*w, d.width) + 150, 1);
  EXPECT_NEAR(r.bottom - r.top, Px(*w, d.height) + 90, 1);
}

TEST_F(WindowSize, PlaceAndWidthsComeBackInTheNextWindow) {
  auto first = Open();
  ::SetWindowPos(first->Handle(), nullptr, 40, 30, 1000, 700, SWP_NOZORDER);
  // Column 5 gets a distinctive width to look for after the restart.
  first->form().MSFlexGrid1.SetColWidth(5, 3333);
  ::SendMessageW(first->Handle(), WM_CLOSE, 0, 0);
  const sorvane::form::SavedWindowState saved =
      sorvane::form::ReadWindowState(sorvane::form::WindowStatePath());
  // The saved place holds the outer size in pixels, the same values given to SetWindowPos.
  ASSERT_TRUE(saved.place.has_value());
  EXPECT_EQ(saved.place->width, 1000);
  EXPECT_EQ(saved.place->height, 700);

  auto second = Open();
  RECT r{};
  ::GetWindowRect(second->Handle(), &r);
  // The next window's outer size and the column width come from the saved state.
  EXPECT_EQ(r.right - r.left, 1000);
  EXPECT_EQ(r.bottom - r.top, 700);
  EXPECT_EQ(second->form().MSFlexGrid1.ColWidth(5), 3333);
}

}  // namespace
