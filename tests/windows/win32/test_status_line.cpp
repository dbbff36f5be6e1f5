// The status line, the question before a large Delete and the Undo item's
// caption in the real Win32 window. The words are the form's, tested there.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "platform/settings.h"
#include "site_settings.h"
#include "window_fixture.h"

namespace win32_test {
namespace {

class StatusLineTest : public LoadedWindowTest {
 protected:
  void SetUp() override {
    form_test::WriteJobs(drive_, support::QueueDrive::Queue(), {"JOB1", "JOB2", "JOB3"});
  }
  sorvane::grid::FlexGridModel& Model() { return window_->form().MSFlexGrid1; }
  // The status bar's text, as a screen reader reads it.
  std::wstring StatusText() {
    HWND bar = window_->StatusLine();
    EXPECT_NE(bar, nullptr);
    return bar != nullptr ? WindowText(bar) : L"";
  }
  // The Undo item's caption in the Body popup, shortcut included.
  std::wstring UndoCaption() {
    wchar_t caption[128] = {};
    ::GetMenuStringW(window_->Menu("MnuPOPB"), window_->MenuItem("MnuPOPBUndo"), caption, 128,
                     MF_BYCOMMAND);
    return caption;
  }
};

// Every Hold fails (no Wait folder): the line names the first job and
// why, counts the other, and sits below the grid.
TEST_F(StatusLineTest, FailedHoldIsNamedOnTheLineBelowTheGrid) {
  OpenWindow();
  std::filesystem::rename(drive_.Native(support::QueueDrive::Wait()), drive_.Native("Elsewhere"));
  form_test::Select(Model(), {1, 1, 2, 9});

  Command("MnuPOPBHold");

  const std::wstring text = StatusText();
  const std::wstring start = L"Held 0 of 2 jobs; 2 failed: P:\\Mercury\\Queue\\JOB1.QDF: ";
  EXPECT_EQ(text.substr(0, start.size()), start);
  EXPECT_NE(text.find(L"(and 1 other)"), std::wstring::npos);
  wchar_t className[64] = {};
  ::GetClassNameW(window_->StatusLine(), className, 64);
  EXPECT_EQ(std::wstring(className), std::wstring(STATUSCLASSNAMEW));
  RECT grid{}, bar{};
  ::GetWindowRect(window_->MSFlexGrid1().Handle(), &grid);
  ::GetWindowRect(window_->StatusLine(), &bar);
  EXPECT_TRUE(::IsWindowVisible(window_->StatusLine()));
  EXPECT_LE(grid.bottom, bar.top);
}

TEST_F(StatusLineTest, LargeDeleteAsksAndNoTouchesNothing) {
  support::ScopedSettings settings(
      sorvane::platform::SettingsFromText("[Delete]\nConfirmAbove = 2\n"));
  OpenWindow();
  const std::vector<std::string> queue = drive_.List(support::QueueDrive::Queue());
  form_test::Select(Model(), {1, 1, 3, 9});
  answer_ = false;

  Command("MnuPOPBDelete");

  EXPECT_EQ(questions_, std::vector<std::wstring>{L"Delete 3 jobs for good?"});
  EXPECT_EQ(drive_.List(support::QueueDrive::Queue()), queue);

  answer_ = true;
  Command("MnuPOPBDelete");
  EXPECT_EQ(questions_.size(), 2u);
  EXPECT_EQ(drive_.List(support::QueueDrive::Queue()), std::vector<std::string>{});
  EXPECT_EQ(StatusText(), L"Deleted 3 jobs for good");
}

// The caption changes; the shortcut stays after its tab, and so does the
// item's state.
TEST_F(StatusLineTest, UndoItemNamesItsTargetAndKeepsItsShortcut) {
  OpenWindow();
  const std::wstring plain = UndoCaption();
  ASSERT_EQ(plain.substr(0, 4), L"Undo");
  const std::wstring keys = plain.substr(4);  // "\tCtrl+Z", or "" without a key
  form_test::Select(Model(), {1, 1, 2, 9});

  Command("MnuPOPBHold");

  const std::wstring named = UndoCaption();
  const std::wstring head = L"Undo Hold of 2 jobs (";
  EXPECT_EQ(named.substr(0, head.size()), head) << named.size();
  EXPECT_EQ(named.substr(named.size() - keys.size()), keys);
  const UINT state = ::GetMenuState(window_->Menu("MnuPOPB"), window_->MenuItem("MnuPOPBUndo"),
                                    MF_BYCOMMAND);
  EXPECT_EQ(state & MF_GRAYED, 0u);

  Command("MnuPOPBUndo");
  EXPECT_EQ(UndoCaption(), plain);
  EXPECT_EQ(StatusText(), L"Moved back 2 jobs");
}

}  // namespace
}  // namespace win32_test
