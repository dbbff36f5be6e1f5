// Watch in the Win32 window: F9 checks the item in the menu bar and starts
// the timer that ticks the form; a tick brings a new job's row and takes a
// gone job's row away with the selection kept. The tick's rules are tested
// on the form.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "window_fixture.h"

namespace {

using form_test::Column;
using form_test::Job;
using form_test::Selection;
using form_test::SelectionOf;
using form_test::WriteJob;
using sorvane::win32::frm_Sorvane;

class WatchWindowTest : public win32_test::LoadedWindowTest {
 protected:
  void SetUp() override {
    for (const char* base : {"A", "B", "C", "D"}) WriteJob(drive_, Job(base));
    OpenWindow();
  }
  // F9 as its accelerator delivers it: the item's command.
  void PressF9(frm_Sorvane& window) {
    const UINT id = window.MenuItem("MnuPOPBWatch");
    ASSERT_NE(id, 0u);
    ::SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(id, 1), 0);
  }
  void PressF9() { PressF9(*window_); }
  bool ItemChecked() {
    const UINT id = window_->MenuItem("MnuPOPBWatch");
    return (::GetMenuState(::GetMenu(window_->Handle()), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  sorvane::grid::FlexGridModel& Model() { return window_->form().MSFlexGrid1; }
};

TEST_F(WatchWindowTest, F9ChecksTheItemAndTheTimerTicksTheForm) {
  PressF9();
  EXPECT_TRUE(window_->form().Watching());
  EXPECT_TRUE(ItemChecked());
  WriteJob(drive_, Job("E"));
  // The timer ticks every 5 s by default: its message arrives in time.
  const DWORD end = ::GetTickCount() + 15000;
  MSG msg;
  while (Column(Model(), 1).size() < 5 && ::GetTickCount() < end) {
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(20);
  }
  EXPECT_EQ(Column(Model(), 1),
            (std::vector<std::string>{"A.QDF", "B.QDF", "C.QDF", "D.QDF", "E.QDF"}));
  PressF9();
  EXPECT_FALSE(window_->form().Watching());
  EXPECT_FALSE(ItemChecked());
}

TEST_F(WatchWindowTest, ATickBringsAndTakesRowsKeepingTheSelection) {
  PressF9();
  window_->form().tmr_Watch_Timer();
  form_test::Select(Model(), {2, 1, 3, 9});  // B and C
  WriteJob(drive_, Job("E"));
  std::filesystem::remove(drive_.Native(support::QueueFile("A.QDF")));
  window_->form().tmr_Watch_Timer();
  EXPECT_EQ(Column(Model(), 1), (std::vector<std::string>{"B.QDF", "C.QDF", "D.QDF", "E.QDF"}));
  EXPECT_EQ(SelectionOf(Model()), (Selection{1, 1, 2, 9}));
}

// The tick comes as the window's own WM_TIMER: it reaches the form of that
// window only, and a timer of another id ticks nothing.
TEST_F(WatchWindowTest, TheWatchTimersMessageTicksItsOwnWindowsForm) {
  std::unique_ptr<frm_Sorvane> other = MakeWindow();
  PressF9();
  PressF9(*other);
  WriteJob(drive_, Job("E"));
  const std::vector<std::string> before{"A.QDF", "B.QDF", "C.QDF", "D.QDF"};

  ::SendMessageW(window_->Handle(), WM_TIMER, frm_Sorvane::kWatchTimerId + 1, 0);
  EXPECT_EQ(Column(Model(), 1), before);

  ::SendMessageW(window_->Handle(), WM_TIMER, frm_Sorvane::kWatchTimerId, 0);
  EXPECT_EQ(Column(Model(), 1),
            (std::vector<std::string>{"A.QDF", "B.QDF", "C.QDF", "D.QDF", "E.QDF"}));
  EXPECT_EQ(Column(other->form().MSFlexGrid1, 1), before);
}

}  // namespace
