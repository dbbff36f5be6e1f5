/*
 * Builds and drives a real window for a test. MakeWindow wires the window's dependencies to the
 * fixture's own members, so the launcher, the message and question records and answer_ must
 * outlive the window; OpenWindow keeps it in window_. PumpUntil runs the thread's queue for posted
 * work, and the read helpers query a control directly.
 */
#include "window_fixture.h"

#include <chrono>

namespace win32_test {

using sorvane::win32::frm_Sorvane;

std::unique_ptr<frm_Sorvane> LoadedWindowTest::MakeWindow() {
  // Counts the windows made in this process so each gets a name of its own: the second one ends in
  // ".2" after the process id.
  static int windows = 0;
  sorvane::win32::SorvaneDeps deps;
  deps.launcher = &launcher_;
  deps.instanceName = L"Local\\Sorvane.fixture." + std::to_wstring(::GetCurrentProcessId()) +
                      L"." + std::to_wstring(++windows);
  deps.quitOnClose = false;
  deps.showMessage = [this](const std::wstring& text) { messages_.push_back(text); };
  deps.askConfirm = [this](const std::wstring& question) {
    questions_.push_back(question);
    // Read at each question, so a test may change answer_ after the window is made.
    return answer_;
  };
  auto window = std::make_unique<frm_Sorvane>(::GetModuleHandleW(nullptr), deps);
  EXPECT_TRUE(window->Form_Load()) << "another instance holds the name";
  return window;
}

void LoadedWindowTest::OpenWindow() {
  window_ = MakeWindow();
  // A fatal failure here returns from OpenWindow only; it ends the test because SetUp calls
  // OpenWindow last.
  ASSERT_TRUE(window_->form().FormLoaded);
}

void LoadedWindowTest::Command(std::string_view item, int index) {
  const UINT id = window_->MenuItem(item, index);
  ASSERT_NE(id, 0u) << item;
  ::SendMessageW(window_->Handle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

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
  const int length = ::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

bool ShownWithRoom(HWND hwnd) {
  RECT client{};
  return ::IsWindowVisible(hwnd) && ::GetClientRect(hwnd, &client) && client.right > 0 &&
         client.bottom > 0;
}

}  // namespace win32_test
