// The Win32 window's part of the alerts: a balloon from the window's icon
// in the notification area (made at the first alert, removed when the
// window goes), or where the shell takes none, the window's caption and
// taskbar button flash until the user brings it to the front; and the
// alert line as the last item of the menu bar, right-justified and
// disabled (it is no command), where it takes no room from the grid.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <string>

#include "win32/frm_sorvane.h"
#include "win32/win_text.h"

namespace sorvane::win32 {
namespace {

// Copies `from` into the fixed field `to`, cut to fit with its terminator.
template <std::size_t N>
void CopyInto(wchar_t (&to)[N], const std::wstring& from) {
  const std::size_t n = std::min(from.size(), N - 1);
  std::copy_n(from.data(), n, to);
  to[n] = L'\0';
}

// A menu item's text shows "&" as a mnemonic mark: doubled, it shows as is.
std::wstring MenuText(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'&') out += L'&';
    out += c;
  }
  return out;
}

}  // namespace

void frm_Sorvane::NotifyUser(const std::string& summary, const std::string& body) {
  const std::wstring title = Utf8ToWide(summary), text = Utf8ToWide(body);
  const bool shown = deps_.notify ? deps_.notify(title, text) : ShowBalloon(title, text);
  if (shown || Handle() == nullptr) return;
  FLASHWINFO flash{};
  flash.cbSize = sizeof(flash);
  flash.hwnd = Handle();
  flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
  ::FlashWindowEx(&flash);
}

bool frm_Sorvane::ShowBalloon(const std::wstring& title, const std::wstring& text) {
  if (Handle() == nullptr) return false;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = Handle();
  data.uID = kAlertIconId;
  data.uFlags = NIF_ICON | NIF_TIP | NIF_INFO;
  data.hIcon = smallIcon_.Get();
  CopyInto(data.szTip, L"Sorvane");
  CopyInto(data.szInfoTitle, title);
  CopyInto(data.szInfo, text);
  data.dwInfoFlags = NIIF_WARNING;
  // The icon stays between alerts: each balloon is a change of it.
  if (alertIcon_ && ::Shell_NotifyIconW(NIM_MODIFY, &data)) return true;
  alertIcon_ = ::Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
  return alertIcon_;
}

void frm_Sorvane::RemoveAlertIcon() {
  if (!alertIcon_) return;
  alertIcon_ = false;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = Handle();
  data.uID = kAlertIconId;
  ::Shell_NotifyIconW(NIM_DELETE, &data);
}

void frm_Sorvane::SetAlertLine(const std::string& text) {
  if (menuBar_ == nullptr) return;
  ::RemoveMenu(menuBar_, kAlertLineId, MF_BYCOMMAND);
  if (!text.empty()) {
    ::AppendMenuW(menuBar_, MF_STRING | MF_RIGHTJUSTIFY | MF_DISABLED, kAlertLineId,
                  MenuText(Utf8ToWide(text)).c_str());
  }
  if (Handle() != nullptr) ::DrawMenuBar(Handle());
}

}  // namespace sorvane::win32
