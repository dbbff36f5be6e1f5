// A loaded Win32 window for a test, over the form's fixtures: the queue
// drive P: with the jobs the test wrote before OpenWindow, a journal home
// of its own, a recording launcher, the messages the window shows kept
// instead of shown, and a close that leaves the thread's message loop
// alone. Each window has an instance name of its own, so that one test may
// open several. Helpers pump the thread's messages and read a control.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "form/form_view.h"
#include "form_fixture.h"
#include "platform/launcher.h"
#include "win32/frm_sorvane.h"

namespace win32_test {

class LoadedWindowTest : public ::testing::Test {
 protected:
  // A new window over the drive, loaded (its first scan has run); a load
  // that fails is the test's failure.
  std::unique_ptr<sorvane::win32::frm_Sorvane> MakeWindow();
  // MakeWindow into window_, the last step of a test's SetUp: a window that
  // did not load ends the test there.
  void OpenWindow();

  // The menu item `item`'s command, as a click on it sends it.
  void Command(std::string_view item, int index = 0);
  // The window of `pane` in window_.
  HWND PaneOf(sorvane::form::Pane pane) const { return window_->Pane(pane); }

  form_test::JournalHome journalHome_;
  support::QueueDrive drive_;
  sorvane::platform::RecordingLauncher launcher_;
  std::vector<std::wstring> messages_;  // what the windows showed, in order
  std::vector<std::wstring> questions_;  // what they asked, answered with answer_
  bool answer_ = true;
  std::unique_ptr<sorvane::win32::frm_Sorvane> window_;
};

// Runs the thread's messages until `done` answers true or 20 s have
// passed; its last answer.
bool PumpUntil(const std::function<bool()>& done);

// The text of `hwnd`, whole.
std::wstring WindowText(HWND hwnd);

// True when `hwnd` is visible with a client area of some width and height:
// a pane shown and given room.
bool ShownWithRoom(HWND hwnd);

}  // namespace win32_test
