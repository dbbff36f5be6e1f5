// The preview pane in the Win32 window: the popup item shows it, and it
// follows the current row with the job's decoded text, read off the
// window's thread and handed back through the window's queue. The rules
// are tested on the form and the queue layer.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "form_fixture.h"
#include "grid_selection.h"
#include "platform/launcher.h"
#include "win32/frm_sorvane.h"

namespace {

using sorvane::win32::frm_Sorvane;
using support::QueueDrive;

// Runs the thread's messages until `done` or 20 s; its last answer.
bool PumpUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(5);
  }
  return true;
}

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(hwnd, text.data(),
                                                        static_cast<int>(text.size()))));
  return text;
}

class PreviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_test::WriteJob(drive_, form_test::Job("B64"));
    drive_.Write(form_test::QueueFile("B64.QDF"),
                 "Subject: =?utf-8?B?w6l0w6k=?= report\r\n"
                 "Content-Type: text/plain; charset=iso-8859-1\r\n"
                 "Content-Transfer-Encoding: base64\r\n"
                 "\r\n"
                 "R3L832UgYXVzIEv2bG4NCg==\r\n");
    form_test::WriteJob(drive_, form_test::Job("MIX"));
    drive_.Write(form_test::QueueFile("MIX.QDF"),
                 "Subject: =?iso-8859-1?Q?Caf=E9?=\r\n"
                 "Content-Type: multipart/mixed; boundary=xx\r\n"
                 "\r\n"
                 "--xx\r\n"
                 "Content-Type: text/plain; charset=utf-8\r\n"
                 "Content-Transfer-Encoding: quoted-printable\r\n"
                 "\r\n"
                 "cr=C3=A8me\r\n"
                 "--xx\r\n"
                 "Content-Type: application/pdf; name=menu.pdf\r\n"
                 "\r\n"
                 "%PDF-\r\n"
                 "--xx--\r\n");
    sorvane::win32::SorvaneDeps deps;
    deps.launcher = &launcher_;
    deps.instanceName = L"Local\\Sorvane.preview." + std::to_wstring(::GetCurrentProcessId()) +
                        L"." + std::to_wstring(++windows_);
    deps.quitOnClose = false;
    deps.showMessage = [](const std::wstring&) {};
    window_ = std::make_unique<frm_Sorvane>(::GetModuleHandleW(nullptr), deps);
    ASSERT_TRUE(window_->Form_Load());
  }

  void Command(std::string_view item) {
    const UINT id = window_->MenuItem(item);
    ASSERT_NE(id, 0u) << item;
    ::SendMessageW(window_->Handle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
  }
  HWND Pane() { return window_->Pane(sorvane::form::Pane::kPreview); }
  void SelectJob(const std::string& file) {
    auto& grid = window_->form().MSFlexGrid1;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
      if (grid.TextMatrix(r, 1) != file) continue;
      grid_test::Select(grid, {r, 1, r, 1});
      return;
    }
    FAIL() << "no row of " << file;
  }
  bool PaneShows(const std::wstring& part) {
    return PumpUntil([&] { return WindowText(Pane()).find(part) != std::wstring::npos; });
  }

  static inline int windows_ = 0;
  form_test::JournalHome journalHome_;
  QueueDrive drive_;
  sorvane::platform::RecordingLauncher launcher_;
  std::unique_ptr<frm_Sorvane> window_;
};

TEST_F(PreviewWindowTest, ItemShowsThePaneFollowingTheRow) {
  ASSERT_NE(Pane(), nullptr);
  EXPECT_FALSE(::IsWindowVisible(Pane()));
  const LONG style = ::GetWindowLongW(Pane(), GWL_STYLE);
  EXPECT_TRUE(style & ES_READONLY);
  EXPECT_TRUE(style & ES_MULTILINE);

  SelectJob("B64.QDF");
  Command("MnuPOPBPreview");
  ASSERT_TRUE(::IsWindowVisible(Pane()));
  RECT client{};
  ::GetClientRect(Pane(), &client);
  EXPECT_GT(client.right, 0);
  EXPECT_GT(client.bottom, 0);
  ASSERT_TRUE(PaneShows(L"Gr\u00fc\u00dfe aus K\u00f6ln")) << WindowText(Pane()).size();
  const std::wstring b64 = WindowText(Pane());
  EXPECT_NE(b64.find(L"Subject: \u00e9t\u00e9 report\r\nContent-Type"), std::wstring::npos);

  SelectJob("MIX.QDF");
  ASSERT_TRUE(PaneShows(L"cr\u00e8me"));
  const std::wstring mix = WindowText(Pane());
  EXPECT_NE(mix.find(L"Subject: Caf\u00e9\r\n"), std::wstring::npos);
  EXPECT_NE(mix.find(L"[part 2: menu.pdf, application/pdf, 5 bytes]\r\n"), std::wstring::npos);

  Command("MnuPOPBPreview");
  EXPECT_FALSE(::IsWindowVisible(Pane()));
}

TEST_F(PreviewWindowTest, PostedTasksRunOnTheWindowsThreadUntilItIsDestroyed) {
  sorvane::form::FormView& view = *window_;
  const DWORD windowThread = ::GetCurrentThreadId();
  std::atomic<DWORD> ranOn{0};
  std::thread poster([&] { view.PostToGuiThread([&] { ranOn = ::GetCurrentThreadId(); }); });
  poster.join();
  ASSERT_TRUE(PumpUntil([&] { return ranOn.load() != 0; }));
  EXPECT_EQ(ranOn.load(), windowThread);

  // Posted before WM_DESTROY, run after it: dropped; posted after: dropped.
  auto ran = std::make_shared<std::atomic<int>>(0);
  view.PostToGuiThread([ran] { ++*ran; });
  ::DestroyWindow(window_->Handle());
  view.PostToGuiThread([ran] { ++*ran; });
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(ran->load(), 0);
}

}  // namespace
