#include "win32/wnd.h"

namespace sorvane::win32 {

Wnd::~Wnd() {
  if (hwnd_ == nullptr) return;
  ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);  // the object is going
  ::DestroyWindow(hwnd_);
}

bool Wnd::RegisterClass(HINSTANCE instance, const wchar_t* name, UINT style,
                        HBRUSH background, HICON icon, HICON smallIcon) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (::GetClassInfoExW(instance, name, &wc)) return true;
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = &Wnd::Proc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.hIconSm = smallIcon;
  wc.lpszClassName = name;
  return ::RegisterClassExW(&wc) != 0;
}

HWND Wnd::Create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                 const RECT& place, HWND parent, HMENU menuOrId, HINSTANCE instance) {
  return ::CreateWindowExW(exStyle, className, title, style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, parent,
                           menuOrId, instance, this);
}

HWND Wnd::Create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                 HWND parent, HINSTANCE instance) {
  return ::CreateWindowExW(exStyle, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, instance, this);
}

LRESULT Wnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Wnd::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created =
        static_cast<Wnd*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    created->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<Wnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  if (message != WM_NCDESTROY) return self->OnMessage(message, wParam, lParam);
  // The last message: the object no longer has a window.
  const LRESULT result = self->OnMessage(message, wParam, lParam);
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  self->hwnd_ = nullptr;
  return result;
}

}  // namespace sorvane::win32
