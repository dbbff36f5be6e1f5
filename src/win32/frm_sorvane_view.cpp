// What the form asks of the Win32 window: placement, title, the one
// instance, texts and option checks, the busy state of a scan, popups.
#include "win32/frm_sorvane.h"

#include "platform/launcher.h"
#include "win32/win_text.h"

namespace sorvane::win32 {

namespace {

constexpr wchar_t kUnwantedTitle[] = L"Totally Unwanted Instance";

}  // namespace

void FrmSorvane::CentreOnScreen() {
  RECT r;
  ::GetWindowRect(hwnd_, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  ::SetWindowPos(hwnd_, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FrmSorvane::SetCaption(std::string_view caption) {
  ::SetWindowTextW(hwnd_, Widen(caption).c_str());
}

// A named mutex per session: the first start owns it for its life.
bool FrmSorvane::ClaimSingleInstance() {
  instanceMutex_ = ::CreateMutexW(nullptr, FALSE, deps_.instanceName.c_str());
  if (instanceMutex_ == nullptr) return true;  // no mutex: run unfindable
  if (::GetLastError() != ERROR_ALREADY_EXISTS) return true;
  ::CloseHandle(instanceMutex_);
  instanceMutex_ = nullptr;
  return false;
}

// This window steps aside under another title, so that the search finds the
// running instance's window, which is restored if minimised and brought to
// the front. Nothing is reported.
void FrmSorvane::PreviousInstanceActivate() {
  ::SetWindowTextW(hwnd_, kUnwantedTitle);
  HWND first = ::FindWindowW(kClassName, Widen(form::kApplicationTitle).c_str());
  if (first == nullptr || first == hwnd_) return;
  if (::IsIconic(first)) ::OpenIcon(first);
  ::SetForegroundWindow(first);
}

void FrmSorvane::Show() {
  ::ShowWindow(hwnd_, SW_SHOWNORMAL);
  ::UpdateWindow(hwnd_);
}

void FrmSorvane::SetText(form::TextBox box, const std::string& text) {
  static constexpr std::string_view kNames[] = {"txt_Info1", "txt_Info2", "txt_Info3",
                                                "txt_NbSelV", "txt_NbSelH"};
  HWND edit = Control(kNames[static_cast<int>(box)]);
  if (edit == nullptr) return;
  const std::wstring value = Widen(text);
  wchar_t current[64];
  const int n = ::GetWindowTextW(edit, current, 64);
  if (value.size() < 63 && value == std::wstring_view(current, static_cast<std::size_t>(n)))
    return;  // unchanged: no repaint
  ::SetWindowTextW(edit, value.c_str());
}

// Checks Option<group>(index) and clears the other buttons of its array.
void FrmSorvane::SetOptionChecked(int group, int index) {
  static constexpr std::string_view kArrays[] = {"Option1", "Option2", "Option3"};
  if (group < 1 || group > 3) return;
  for (const form::ControlSpec& c : form::Controls()) {
    if (c.name != kArrays[group - 1]) continue;
    ::SendMessageW(Control(c.name, c.index), BM_SETCHECK,
                   c.index == index ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

// The controls and the menu bar ignore input; painting, activation and the
// close box go on, so that closing the window can stop a long scan.
void FrmSorvane::SetBusy(bool busy) {
  busy_ = busy;
  for (HWND child = ::GetWindow(hwnd_, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::EnableWindow(child, busy ? FALSE : TRUE);
  }
  const int items = ::GetMenuItemCount(menuBar_);
  for (int i = 0; i < items; ++i)
    ::EnableMenuItem(menuBar_, static_cast<UINT>(i), MF_BYPOSITION | (busy ? MF_GRAYED : MF_ENABLED));
  ::DrawMenuBar(hwnd_);
  ::SetCursor(::LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
  if (!busy && closePending_) {
    closePending_ = false;
    ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
  }
}

void FrmSorvane::ProcessPendingEvents() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the main loop
      return;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

void FrmSorvane::SetGridRepaintPace(int ms) { grid_->SetRepaintPace(ms); }

void FrmSorvane::ShowPopup(form::Popup popup) {
  HMENU menu = Menu(popup == form::Popup::MnuPOPH ? "MnuPOPH" : "MnuPOPB");
  if (menu == nullptr) return;
  POINT at;
  ::GetCursorPos(&at);
  // The chosen item runs before the popup's caller goes on, as a menu
  // command would.
  UINT chosen = 0;
  if (deps_.showPopup) {
    chosen = deps_.showPopup(menu, at);
  } else {
    chosen = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y,
                                                0, hwnd_, nullptr));
  }
  if (chosen != 0) RunCommand(chosen);
}

std::string FrmSorvane::ExecutableFolder() { return platform::ExecutableFolder(); }

}  // namespace sorvane::win32
