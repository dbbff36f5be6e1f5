// Alerts in the Win32 window: the user is told once per alert coming on,
// the line shows as the menu bar's last, right-justified item while the
// alert holds, and the notification-area icon of the balloon leaves with
// the window. The rule itself is tested on the form.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "form/alert.h"
#include "form_fixture.h"
#include "window_fixture.h"

namespace {

using form_test::Job;
using form_test::WriteJob;
using sorvane::win32::frm_Sorvane;

const std::wstring kTold = L"\\Errors gained 1 job since 14:00";

class AlertWindowTest : public win32_test::LoadedWindowTest {
 protected:
  void SetUp() override {
    WriteJob(drive_, Job("A"));
    WriteErrorsJob("E1");
  }
  void WriteErrorsJob(const std::string& base) {
    support::JobSpec job = Job(base);
    job.folder = support::QueueDrive::Errors();
    WriteJob(drive_, job);
  }
  // Watch on at 14:00 UTC, one tick; a second job in \Errors, one tick.
  void RaiseErrorsAlert(frm_Sorvane& window) {
    window.form().SetAlertClock(
        sorvane::form::AlertClock{[] { return std::int64_t{14 * 3600}; },
                                  [](std::int64_t t) { return static_cast<int>(t / 60 % 1440); }});
    window.form().MnuPOPBWatch_Click();
    window.form().tmr_Watch_Timer();
    WriteErrorsJob("E2");
    window.form().tmr_Watch_Timer();
  }
  // The text of the menu bar's right-justified item; "" when there is none.
  static std::wstring AlertLine(HWND window) {
    HMENU bar = ::GetMenu(window);
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
      wchar_t text[256] = {};
      MENUITEMINFOW info{};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
      info.dwTypeData = text;
      info.cch = 255;
      if (!::GetMenuItemInfoW(bar, static_cast<UINT>(i), TRUE, &info)) continue;
      if ((info.fType & MFT_RIGHTJUSTIFY) == 0) continue;
      EXPECT_NE(info.fState & MFS_DISABLED, 0u) << "the line is no command";
      return text;
    }
    return L"";
  }
};

TEST_F(AlertWindowTest, ToldOnceAndTheLineHoldsWhileTheAlertDoes) {
  std::vector<std::wstring> told;
  // A window as the fixture's, with the notifications recorded.
  sorvane::win32::SorvaneDeps deps;
  deps.launcher = &launcher_;
  deps.instanceName = L"Local\\Sorvane.alert." + std::to_wstring(::GetCurrentProcessId());
  deps.quitOnClose = false;
  deps.notify = [&told](const std::wstring& title, const std::wstring& text) {
    told.push_back(title + L" | " + text);
    return true;
  };
  window_ = std::make_unique<frm_Sorvane>(::GetModuleHandleW(nullptr), deps);
  ASSERT_TRUE(window_->Form_Load());
  RaiseErrorsAlert(*window_);
  EXPECT_EQ(told, (std::vector<std::wstring>{kTold + L" | P:\\Mercury\\Queue"}));
  EXPECT_EQ(AlertLine(window_->Handle()), kTold);
  window_->form().tmr_Watch_Timer();
  EXPECT_EQ(told.size(), 1u);
  window_->form().MnuPOPBWatch_Click();  // Watch off: the line goes
  EXPECT_EQ(AlertLine(window_->Handle()), L"");
}

// The real balloon: where the shell has a notification area, the window's
// icon is there after the alert and gone once the window is.
TEST_F(AlertWindowTest, TheBalloonsIconLeavesWithTheWindow) {
  OpenWindow();
  RaiseErrorsAlert(*window_);
  EXPECT_EQ(AlertLine(window_->Handle()), kTold);
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window_->Handle();
  data.uID = frm_Sorvane::kAlertIconId;
  data.uFlags = NIF_TIP;
  wcscpy(data.szTip, L"probe");
  if (!::Shell_NotifyIconW(NIM_MODIFY, &data))
    GTEST_SKIP() << "no notification area here: the window flashed instead";
  ::DestroyWindow(window_->Handle());
  EXPECT_FALSE(::Shell_NotifyIconW(NIM_MODIFY, &data));
}

}  // namespace
