// The preview pane in the Win32 window: the popup item shows it, and it
// follows the current row with the job's decoded text, read off the
// window's thread and handed back through the window's queue. The rules
// are tested on the form and the queue layer.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "form_fixture.h"
#include "grid_selection.h"
#include "window_fixture.h"

namespace {

using win32_test::PumpUntil;
using win32_test::WindowText;

// Two jobs are written before the window opens so the grid lists both. B64 has an encoded subject
// and a base64 body in a single-byte charset. MIX is a multipart with a quoted-printable text part
// and a PDF attachment.
class PreviewWindowTest : public win32_test::LoadedWindowTest {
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
    OpenWindow();
  }

  HWND Pane() { return PaneOf(sorvane::form::Pane::kPreview); }
  // Scans only the rows below the fixed ones for the file name in column 1 and selects that single
  // cell; FAIL() returns only from this helper, so the test goes on after a missing row.
  void SelectJob(const std::string& file) {
    auto& grid = window_->form().MSFlexGrid1;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
      if (grid.TextMatrix(r, 1) != file) continue;
      grid_test::Select(grid, {r, 1, r, 1});
      return;
    }
    FAIL() << "no row of " << file;
  }
  // The pane's text does not change at once when the row changes, so this pumps messages until the
  // text contains `part` and returns what PumpUntil returns.
  bool PaneShows(const std::wstring& part) {
    return PumpUntil([&] { return WindowText(Pane()).find(part) != std::wstring::npos; });
  }
};

TEST_F(PreviewWindowTest, ItemShowsThePaneFollowingTheRow) {
  ASSERT_NE(Pane(), nullptr);
  // Before the item is used the pane exists but is hidden, and it is a read-only multi-line edit.
  EXPECT_FALSE(::IsWindowVisible(Pane()));
  const LONG style = ::GetWindowLongW(Pane(), GWL_STYLE);
  EXPECT_TRUE(style & ES_READONLY);
  EXPECT_TRUE(style & ES_MULTILINE);

  SelectJob("B64.QDF");
  Command("MnuPOPBPreview");
  ASSERT_TRUE(win32_test::ShownWithRoom(Pane()));
  // On failure only the text's length is printed, not the text itself.
  ASSERT_TRUE(PaneShows(L"Gr\u00fc\u00dfe aus K\u00f6ln")) << WindowText(Pane()).size();
  const std::wstring b64 = WindowText(Pane());
  // The header lines show with the subject decoded and the CRLF before Content-Type kept.
  EXPECT_NE(b64.find(L"Subject: \u00e9t\u00e9 report\r\nContent-Type"), std::wstring::npos);

  // A new row refreshes the shown pane without a second command.
  SelectJob("MIX.QDF");
  ASSERT_TRUE(PaneShows(L"cr\u00e8me"));
  const std::wstring mix = WindowText(Pane());
  EXPECT_NE(mix.find(L"Subject: Caf\u00e9\r\n"), std::wstring::npos);
  // The attachment shows as a summary line; 5 bytes is the length of its "%PDF-" body.
  EXPECT_NE(mix.find(L"[part 2: menu.pdf, application/pdf, 5 bytes]\r\n"), std::wstring::npos);

  // The same item toggles the pane hidden again.
  Command("MnuPOPBPreview");
  EXPECT_FALSE(::IsWindowVisible(Pane()));
}

TEST_F(PreviewWindowTest, PostedTasksRunOnTheWindowsThreadUntilItIsDestroyed) {
  sorvane::form::FormView& view = *window_;
  // The fixture opened the window on this thread, so this id is the window's thread.
  const DWORD windowThread = ::GetCurrentThreadId();
  std::atomic<DWORD> ranOn{0};
  // The task is posted from another thread, and the join makes sure the post happened before
  // pumping starts.
  std::thread poster([&] { view.PostToGuiThread([&] { ranOn = ::GetCurrentThreadId(); }); });
  poster.join();
  ASSERT_TRUE(PumpUntil([&] { return ranOn.load() != 0; }));
  EXPECT_EQ(ranOn.load(), windowThread);

  // Posted before WM_DESTROY, run after it: dropped; posted after: dropped.
  auto ran = std::make_shared<std::atomic<int>>(0);
  // This task is queued while the window is still alive.
  view.PostToGuiThread([ran] { ++*ran; });
  ::DestroyWindow(window_->Handle());
  view.PostToGuiThread([ran] { ++*ran; });
  // With a deadline as its condition, PumpUntil just pumps for 200 ms, which gives both queued
  // tasks the chance to run.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
  // Zero means neither task ran, neither the one queued before DestroyWindow nor the one posted
  // after it.
  EXPECT_EQ(ran->load(), 0);
}

}  // namespace
