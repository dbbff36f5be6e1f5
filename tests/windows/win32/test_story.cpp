// The story pane in the Win32 window: F8 shows it in the preview's place,
// labelled "Story" for accessibility tools, and it follows the current row
// with the job's story composed off the window's thread. The rules are
// tested on the form and the batch layer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "form_fixture.h"
#include "grid_selection.h"
#include "window_fixture.h"

namespace {

using win32_test::PumpUntil;
using win32_test::WindowText;

class StoryWindowTest : public win32_test::LoadedWindowTest {
 protected:
  void SetUp() override {
    form_test::WriteJob(drive_, form_test::Job("MO00AAAA"));
    form_test::WriteJob(drive_, form_test::Job("MO00BBBB"));
    drive_.Write("Mercury\\Logs\\Mercury_C\\MC261214.LOG",
                 "06:00:01 MO00AAAA.QDF: 451 Greylisted, try later\r\n"
                 "06:00:02 MO00BBBB.QDF: delivered\r\n");
    OpenWindow();
  }

  HWND Pane() { return PaneOf(sorvane::form::Pane::kStory); }
  HWND Grid() { return window_->MSFlexGrid1().Handle(); }
  void SelectJob(const std::string& file) {
    auto& grid = window_->form().MSFlexGrid1;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
      if (grid.TextMatrix(r, 1) != file) continue;
      grid_test::Select(grid, {r, 1, r, 1});
      return;
    }
    FAIL() << "no row of " << file;
  }
  // F8 over the grid, through the message loop's accelerator translation.
  bool PressF8() {
    MSG msg{Grid(), WM_KEYDOWN, VK_F8, 0, 0, {}};
    return ::TranslateAcceleratorW(window_->Handle(), window_->Accelerators(), &msg) != 0;
  }
  bool ItemChecked(const char* item) {
    const UINT id = window_->MenuItem(item);
    return (::GetMenuState(::GetMenu(window_->Handle()), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  bool PaneShows(const std::wstring& part) {
    return PumpUntil([&] { return WindowText(Pane()).find(part) != std::wstring::npos; });
  }
  RECT PlaceOf(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return r;
  }
};

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  ::GetClassNameW(hwnd, name, 64);
  return name;
}

TEST_F(StoryWindowTest, F8ShowsTheLabelledPaneFollowingTheRow) {
  ASSERT_NE(Pane(), nullptr);
  EXPECT_FALSE(::IsWindowVisible(Pane()));
  EXPECT_TRUE(::GetWindowLongW(Pane(), GWL_STYLE) & ES_READONLY);
  // The STATIC just before the EDIT names it for accessibility tools.
  HWND label = ::GetWindow(Pane(), GW_HWNDPREV);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(_wcsicmp(ClassOf(label).c_str(), L"Static"), 0) << ClassOf(label);
  EXPECT_EQ(WindowText(label), L"Story");

  SelectJob("MO00AAAA.QDF");
  ASSERT_TRUE(PressF8());
  ASSERT_TRUE(win32_test::ShownWithRoom(Pane()));
  EXPECT_TRUE(ItemChecked("MnuPOPBStory"));
  ASSERT_TRUE(PaneShows(L"451 Greylisted, try later\r\n")) << WindowText(Pane()).size();
  EXPECT_EQ(WindowText(Pane()).find(L"delivered"), std::wstring::npos);
  // Raised above the grid, the label still just before it.
  EXPECT_EQ(::GetWindow(Pane(), GW_HWNDPREV), label);

  SelectJob("MO00BBBB.QDF");
  ASSERT_TRUE(PaneShows(L"MO00BBBB.QDF: delivered"));
  EXPECT_EQ(WindowText(Pane()).find(L"Greylisted"), std::wstring::npos);

  ASSERT_TRUE(PressF8());
  EXPECT_FALSE(::IsWindowVisible(Pane()));
  EXPECT_FALSE(ItemChecked("MnuPOPBStory"));
}

TEST_F(StoryWindowTest, StoryAndPreviewShareOnePlace) {
  HWND preview = PaneOf(sorvane::form::Pane::kPreview);
  Command("MnuPOPBPreview");
  ASSERT_TRUE(win32_test::ShownWithRoom(preview));
  const RECT place = PlaceOf(preview);
  Command("MnuPOPBStory");
  ASSERT_TRUE(win32_test::ShownWithRoom(Pane()));
  EXPECT_FALSE(::IsWindowVisible(preview));
  EXPECT_FALSE(ItemChecked("MnuPOPBPreview"));
  EXPECT_TRUE(PlaceOf(Pane()) == place);
  Command("MnuPOPBPreview");
  EXPECT_TRUE(::IsWindowVisible(preview));
  EXPECT_FALSE(::IsWindowVisible(Pane()));
  EXPECT_FALSE(ItemChecked("MnuPOPBStory"));
}

}  // namespace
