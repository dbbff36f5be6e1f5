// Two remailers in the site settings: the Win32 window builds an Option1
// button per root and "All" inside Frame1; a click on "All" lists both
// queues into the grid with the column "Server", which the widget shows and
// answers clicks in.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "form/control_inventory.h"
#include "form/queue_grid.h"
#include "form_fixture.h"
#include "site_settings.h"
#include "win32/frm_sorvane.h"

namespace {

using form_test::Column;
using form_test::Job;
using form_test::WriteJob;
using sorvane::win32::frm_Sorvane;

// Fixture for a window over two roots, P:\Mercury and Q:\Mercury, each mapped to its own host in
// the settings; the expected pairs below rely on drive_ holding P's queue and second_ holding Q's.
class AllServersWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // second_ starts as a bare temporary drive, so Q's Wait and Errors folders are made here to
    // turn it into a queue like drive_'s.
    for (const char* f : {"Mercury\\Queue\\Wait", "Mercury\\Queue\\Errors"}) second_.MakeDir(f);
    WriteJob(drive_, Job("PJOB"));
    WriteJob(second_, Job("QJOB"));
    sorvane::win32::SorvaneDeps deps;
    deps.launcher = &launcher_;
    deps.instanceName = L"Local\\Sorvane.test.all." + std::to_wstring(::GetCurrentProcessId());
    deps.quitOnClose = false;
    // Message boxes are recorded instead of shown, so a test can check that none were raised.
    deps.showMessage = [this](const std::wstring& text) { messages_.push_back(text); };
    window_ = std::make_unique<frm_Sorvane>(::GetModuleHandleW(nullptr), deps);
    ASSERT_TRUE(window_->Form_Load());
  }
  sorvane::grid::FlexGridModel& Model() { return window_->form().MSFlexGrid1; }
  void Click(std::string_view name, int index = 0) {
    ::SendMessageW(window_->Control(name, index), BM_CLICK, 0, 0);
  }
  LRESULT Checked(int index) {
    return ::SendMessageW(window_->Control("Option1", index), BM_GETCHECK, 0, 0);
  }

  // Declared first, so the settings exist before the window loads and outlive it, since members
  // are destroyed in reverse order.
  support::ScopedSettings settings_{sorvane::platform::SettingsFromText(
      "[Remailers]\nP:\\Mercury = mx1.example.org\nQ:\\Mercury = mx2.example.org\n")};
  form_test::JournalHome journalHome_;
  support::QueueDrive drive_;
  support::TempDrive second_{'Q'};
  sorvane::platform::RecordingLauncher launcher_;
  std::vector<std::wstring> messages_;
  std::unique_ptr<frm_Sorvane> window_;
};

TEST_F(AllServersWindowTest, Frame1HoldsAButtonPerRootAndAll) {
  HWND frame = window_->Control("Frame1");
  RECT inside;
  ::GetClientRect(frame, &inside);
  const wchar_t* captions[] = {L"P:\\Mercury", L"Q:\\Mercury", L"All"};
  LONG lastBottom = 0;
  // Option1 indices start at 1. Captions follow the order of the Remailers section, with All last.
  for (int i = 1; i <= 3; ++i) {
    HWND option = window_->Control("Option1", i);
    ASSERT_NE(option, nullptr) << i;
    EXPECT_EQ(::GetParent(option), frame);
    wchar_t text[64] = {};
    ::GetWindowTextW(option, text, 64);
    EXPECT_STREQ(text, captions[i - 1]);
    RECT r;
    ::GetWindowRect(option, &r);
    ::MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
    // Each button starts at or below the previous one's bottom and ends inside the frame, so none
    // overlap or get clipped.
    EXPECT_GE(r.top, lastBottom) << i;
    EXPECT_LE(r.bottom, inside.bottom) << i;
    lastBottom = r.bottom;
  }
  // After loading, the first root is the one selected.
  EXPECT_EQ(Checked(1), BST_CHECKED);
}

TEST_F(AllServersWindowTest, AllListsBothQueuesWithTheServerColumn) {
  const int server = sorvane::form::kServerCol;
  EXPECT_EQ(Model().Cols(), sorvane::form::kQueueGridCols);
  Click("Option1", 3);
  EXPECT_EQ(Checked(3), BST_CHECKED);
  EXPECT_EQ(Checked(1), BST_UNCHECKED);
  // All appends exactly one column, so the server column is the last one.
  ASSERT_EQ(Model().Cols(), server + 1);
  EXPECT_EQ(Model().TextMatrix(0, server), "Server ");
  std::vector<std::string> names = Column(Model(), 1), hosts = Column(Model(), server);
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < names.size(); ++i) pairs.push_back(names[i] + "@" + hosts[i]);
  // Sorted so the check holds whatever order the two queues are listed in.
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(pairs,
            (std::vector<std::string>{"PJOB.QDF@mx1.example.org", "QJOB.QDF@mx2.example.org"}));
  // The widget shows the column, and a click in it selects that cell.
  window_->MSFlexGrid1().EnsureVisible(2, server);
  const RECT cell = window_->MSFlexGrid1().CellRect(2, server);
  ASSERT_GT(cell.right - cell.left, 0);
  const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  HWND grid = window_->MSFlexGrid1().Handle();
  ::SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageW(grid, WM_LBUTTONUP, 0, at);
  EXPECT_EQ(Model().Col(), server);
  EXPECT_EQ(Model().Row(), 2);
  // Back to one root: its queue alone, without the column.
  Click("Option1", 2);
  EXPECT_EQ(Model().Cols(), sorvane::form::kQueueGridCols);
  EXPECT_EQ(Column(Model(), 1), std::vector<std::string>{"QJOB.QDF"});
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
