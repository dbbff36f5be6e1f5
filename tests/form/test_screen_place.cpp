// A saved window place is put back only where enough of it shows on one
// screen: the rule as a table, and the form asking the view for its screens
// before it restores a place.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "form/screen_place.h"
#include "form/window_state.h"
#include "form_fixture.h"

namespace form_test {
namespace {

using sorvane::form::kVisiblePlacePixels;
using sorvane::form::OnAScreen;
using sorvane::form::ScreenRect;
using sorvane::form::WindowPlace;

constexpr int kShow = kVisiblePlacePixels;
const ScreenRect kMain{0, 0, 1920, 1080};
const ScreenRect kRight{1920, 0, 1280, 1024};  // a second monitor to the right
const ScreenRect kAbove{0, -900, 1600, 900};   // and one above the main one

struct PlaceCase {
  const char* name;
  WindowPlace place;
  std::vector<ScreenRect> screens;
  bool shown;
};

TEST(OnAScreen, NeedsEnoughOfThePlaceOnOneScreen) {
  const PlaceCase cases[] = {
      {"inside the main screen", {100, 100, 800, 600}, {kMain}, true},
      {"the whole main screen", {0, 0, 1920, 1080}, {kMain}, true},
      {"no screen at all", {100, 100, 800, 600}, {}, false},
      {"beyond the right edge", {1920, 100, 800, 600}, {kMain}, false},
      {"just enough across at the right", {1920 - kShow, 100, 800, 600}, {kMain}, true},
      {"one pixel short across", {1920 - kShow + 1, 100, 800, 600}, {kMain}, false},
      {"just enough down at the bottom", {100, 1080 - kShow, 800, 600}, {kMain}, true},
      {"one pixel short down", {100, 1080 - kShow + 1, 800, 600}, {kMain}, false},
      {"hanging off the left and top", {-800 + kShow, -600 + kShow, 800, 600}, {kMain}, true},
      {"too far off the left", {-800 + kShow - 1, 100, 800, 600}, {kMain}, false},
      {"across but not down on it", {100, 2000, 800, 600}, {kMain}, false},
      {"on a monitor since removed", {2200, 100, 800, 600}, {kMain}, false},
      {"on the second monitor", {2200, 100, 800, 600}, {kMain, kRight}, true},
      {"on a monitor above", {100, -700, 800, 600}, {kMain, kAbove}, true},
      // 30 pixels on each of two screens make no 50 on one.
      {"split thinly across two", {1920 - 30, 1080 - 30, 60, 200},
       {kMain, {1920, 1080 - 30, 800, 600}}, false},
      {"below the right monitor's bottom", {2200, 1024 - kShow + 1, 800, 600},
       {kMain, kRight}, false},
      {"an empty screen", {100, 100, 800, 600}, {{0, 0, 0, 0}}, false},
      {"extreme values overflow nothing", {INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX},
       {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}}, false},
      {"a huge screen holding the place", {-30000, -30000, 800, 600},
       {{INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX}}, true},
  };
  for (const PlaceCase& c : cases)
    EXPECT_EQ(OnAScreen(c.place, c.screens), c.shown) << c.name;
}

// ---- The form ---------------------------------------------------------------------

using RestoredPlace = FormTest;

// The saved state: a window place whose left edge is at `left`.
void SavePlaceAt(const JournalHome& home, int left) {
  sorvane::form::SavedWindowState state;
  state.place = WindowPlace{left, 40, 900, 700, false};
  home.folder.Write("sorvane/window.ini", sorvane::form::FormatWindowState(state));
}

TEST_F(RestoredPlace, OnNoScreenNowTheWindowStaysCentred) {
  SavePlaceAt(journalHome, 2500);  // on a right monitor since removed
  view.screens = {kMain};
  ASSERT_TRUE(form.Form_Load());
  EXPECT_EQ(view.placesSet, 0);
  EXPECT_EQ(view.centred, 1);
}

TEST_F(RestoredPlace, OnAScreenTheViewHasItIsPutBack) {
  SavePlaceAt(journalHome, 2500);
  view.screens = {kMain, kRight};
  ASSERT_TRUE(form.Form_Load());
  ASSERT_EQ(view.placesSet, 1);
  EXPECT_EQ(view.windowPlace.left, 2500);
  EXPECT_EQ(view.windowPlace.width, 900);
}

}  // namespace
}  // namespace form_test
