// What the form asks of the Win32 window: placement, title, the one
// instance, texts and option checks, the busy state of a scan, popups and
// the state of their items, messages.
#include "win32/frm_sorvane.h"

#include <commctrl.h>

#include <algorithm>

#include "form/window_texts.h"
#include "platform/launcher.h"
#include "win32/win_text.h"

namespace sorvane::win32 {

void frm_Sorvane::CentreOnScreen() {
  RECT r;
  ::GetWindowRect(Handle(), &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  ::SetWindowPos(Handle(), nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void frm_Sorvane::SetCaption(std::string_view caption) {
  ::SetWindowTextW(Handle(), Utf8ToWide(caption).c_str());
}

// A named mutex per session: the first start owns it for its life.
bool frm_Sorvane::ClaimSingleInstance() {
  instanceMutex_.Reset(::CreateMutexW(nullptr, FALSE, deps_.instanceName.c_str()));
  if (instanceMutex_ == nullptr) return true;  // no mutex: run unfindable
  if (::GetLastError() != ERROR_ALREADY_EXISTS) return true;
  instanceMutex_.Reset();
  return false;
}

// This window steps aside under another title, so that the search finds the
// running instance's window, which is restored if minimised and brought to
// the front. Nothing is reported.
void frm_Sorvane::PreviousInstanceActivate() {
  ::SetWindowTextW(Handle(), Utf8ToWide(form::kUnwantedInstanceTitle).c_str());
  HWND first = ::FindWindowW(kClassName, Utf8ToWide(form::kApplicationTitle).c_str());
  if (first == nullptr || first == Handle()) return;
  if (::IsIconic(first)) ::OpenIcon(first);
  ::SetForegroundWindow(first);
}

// The keys start in the grid.
void frm_Sorvane::Show() {
  ::ShowWindow(Handle(), showMaximised_ ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  ::UpdateWindow(Handle());
  if (grid_) ::SetFocus(grid_->Handle());
}

// Posted: the close runs its QueryUnload once the caller has returned.
void frm_Sorvane::Close() { ::PostMessageW(Handle(), WM_CLOSE, 0, 0); }

void frm_Sorvane::SetText(form::TextBox box, const std::string& text) {
  BuiltControl* built = Find(Control(form::NameOf(box)));
  if (built == nullptr) return;
  HWND edit = built->hwnd;
  const std::wstring value = Utf8ToWide(text);
  wchar_t current[64];
  const int n = ::GetWindowTextW(edit, current, 64);
  if (value.size() < 63 && value == std::wstring_view(current, static_cast<std::size_t>(n)))
    return;  // unchanged: no repaint
  ::SetWindowTextW(edit, value.c_str());
  ShowWhole(*built);
}

// A count wider than its box gets a smaller font, and the box shows the
// text from its start.
void frm_Sorvane::ShowWhole(BuiltControl& box) {
  HWND edit = box.hwnd;
  RECT format{};
  ::SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  wchar_t text[64];
  const int n = ::GetWindowTextW(edit, text, 64);
  ScopedGetDC dc(edit);
  const double points =
      form::FittingPoints(format.right - format.left - 1, [&](double size) {  // - the caret
        OwnedFont font(DialogFont(size, dpi_));
        ScopedSelect in(dc, font);
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, text, n, &extent);
        return static_cast<int>(extent.cx);
      });
  if (points != box.fittedPoints) {
    // The box lets go of a font before it is freed.
    OwnedFont fitted(points != form::kDialogFontPoints ? DialogFont(points, dpi_) : nullptr);
    const HFONT shown = fitted != nullptr ? fitted.Get() : font_.Get();
    ::SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(shown), TRUE);
    box.fittedFont = std::move(fitted);
    box.fittedPoints = points;
  }
  ::SendMessageW(edit, EM_SETSEL, 0, 0);
  ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

// Checks Option<group>(index) and clears the other buttons of its array.
void frm_Sorvane::SetOptionChecked(int group, int index) {
  const std::string_view array = form::OptionArray(group);
  if (array.empty()) return;
  for (const form::ControlSpec& c : form::Controls()) {
    if (c.name != array) continue;
    ::SendMessageW(Control(c.name, c.index), BM_SETCHECK,
                   c.index == index ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

// The controls and the menu bar ignore input; painting, activation and the
// close box go on, so that closing the window can stop a long scan.
// The control that had the keys gets them back (disabling took them away).
void frm_Sorvane::SetBusy(bool busy) {
  busy_ = busy;
  if (busy) focusBeforeBusy_ = ::GetFocus();
  for (HWND child = ::GetWindow(Handle(), GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::EnableWindow(child, busy ? FALSE : TRUE);
  }
  const int items = ::GetMenuItemCount(menuBar_);
  for (int i = 0; i < items; ++i)
    ::EnableMenuItem(menuBar_, static_cast<UINT>(i), MF_BYPOSITION | (busy ? MF_GRAYED : MF_ENABLED));
  ::DrawMenuBar(Handle());
  ::SetCursor(::LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
  if (busy || ::GetFocus() != nullptr) return;
  HWND back = ::IsWindow(focusBeforeBusy_) && ::IsWindowVisible(focusBeforeBusy_)
                  ? focusBeforeBusy_
                  : (grid_ ? grid_->Handle() : nullptr);
  if (back != nullptr) ::SetFocus(back);
}

void frm_Sorvane::ProcessPendingEvents() {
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

void frm_Sorvane::SetGridRepaintPace(int ms) { grid_->SetRepaintPace(ms); }

void frm_Sorvane::ShowPopup(form::Popup popup, form::PopupPlace place) {
  HMENU menu = Menu(form::NameOf(popup));
  if (menu == nullptr) return;
  POINT at;
  ::GetCursorPos(&at);
  if (place == form::PopupPlace::kCurrentCell) {
    at = CurrentCellPoint();
    // Read by the menu's own loop once it runs: its first item is lit, so
    // that arrows and Enter go on from there.
    ::PostMessageW(Handle(), WM_KEYDOWN, VK_DOWN, 0);
  }
  // The chosen item runs before the popup's caller goes on, as a menu
  // command would.
  UINT chosen = 0;
  if (deps_.showPopup) {
    chosen = deps_.showPopup(menu, at);
  } else {
    chosen = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y,
                                                0, Handle(), nullptr));
  }
  if (chosen != 0) RunCommand(chosen);
}

// In the grid's current cell (scrolled into sight), near its lower left
// corner, so that the menu opens just under the cell's text.
POINT frm_Sorvane::CurrentCellPoint() {
  const int row = form_.MSFlexGrid1.Row(), col = form_.MSFlexGrid1.Col();
  grid_->EnsureVisible(row, col);
  const RECT cell = grid_->CellRect(row, col);
  POINT at{cell.left + std::min<LONG>((cell.right - cell.left) / 2, 8),
           std::max<LONG>(cell.top, cell.bottom - 3)};
  ::ClientToScreen(grid_->Handle(), &at);
  return at;
}

// By command id from the menu bar down: the popup MnuPOPB is also the menu
// bar's "Body", one item serving both.
void frm_Sorvane::SetMenuItemEnabled(std::string_view name, bool enabled) {
  const UINT id = MenuItem(name);
  if (id == 0) return;
  ::EnableMenuItem(menuBar_, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void frm_Sorvane::ShowMessage(const std::string& text) {
  const std::wstring message = Utf8ToWide(text);
  if (deps_.showMessage) {
    deps_.showMessage(message);
    return;
  }
  ::MessageBoxW(Handle(), message.c_str(), Utf8ToWide(form::kApplicationTitle).c_str(),
                MB_OK | MB_ICONINFORMATION);
}

bool frm_Sorvane::AskConfirm(const std::string& question) {
  const std::wstring text = Utf8ToWide(question);
  if (deps_.askConfirm) return deps_.askConfirm(text);
  return ::MessageBoxW(Handle(), text.c_str(), Utf8ToWide(form::kApplicationTitle).c_str(),
                       MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

// One simple part: the bar's window text is the line, which is what a
// screen reader reads of a status bar.
void frm_Sorvane::CreateStatusLine() {
  statusLine_ = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP,
                                  0, 0, 0, 0, Handle(), nullptr, instance_, nullptr);
  if (statusLine_ == nullptr) return;
  ::SendMessageW(statusLine_, SB_SIMPLE, TRUE, 0);
  ::SendMessageW(statusLine_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  ::SendMessageW(statusLine_, WM_SIZE, 0, 0);  // its own height, at the foot
}

int frm_Sorvane::StatusLineHeight() const {
  // Its own style, not IsWindowVisible: the window is hidden while it is built.
  if (statusLine_ == nullptr || (::GetWindowLongW(statusLine_, GWL_STYLE) & WS_VISIBLE) == 0)
    return 0;
  RECT r{};
  ::GetWindowRect(statusLine_, &r);
  return r.bottom - r.top;
}

void frm_Sorvane::SetStatusLine(const std::string& text) {
  if (statusLine_ == nullptr) return;
  const std::wstring line = Utf8ToWide(text);
  ::SendMessageW(statusLine_, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(line.c_str()));
  ::SetWindowTextW(statusLine_, line.c_str());
}

// The text only (MIIM_STRING): the item keeps its state. The shortcut
// follows a tab, as BuildMenu writes it.
void frm_Sorvane::SetMenuItemText(std::string_view name, const std::string& text) {
  const UINT id = MenuItem(name);
  const form::MenuSpec* spec = form::FindMenu(name);
  if (id == 0 || spec == nullptr) return;
  std::wstring caption = Utf8ToWide(text);
  if (!spec->shortcut.empty()) caption += L"\t" + Utf8ToWide(spec->shortcut);
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = caption.data();
  ::SetMenuItemInfoW(menuBar_, id, FALSE, &info);
}

std::string frm_Sorvane::ExecutableFolder() { return platform::ExecutableFolder(); }

}  // namespace sorvane::win32
