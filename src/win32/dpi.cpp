#include "win32/dpi.h"

#include "win32/scoped_win.h"

namespace sorvane::win32 {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

// Looked up at run time: Windows before 10 1607 has no GetDpiForWindow, and
// a program linked to it would not start there.
GetDpiForWindowFn GetDpiForWindowOrNull() {
  static const GetDpiForWindowFn fn = [] {
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    return user32 == nullptr
               ? nullptr
               : reinterpret_cast<GetDpiForWindowFn>(
                     reinterpret_cast<void*>(::GetProcAddress(user32, "GetDpiForWindow")));
  }();
  return fn;
}

}  // namespace

int WindowDpi(HWND window) {
  if (GetDpiForWindowFn fn = GetDpiForWindowOrNull(); fn != nullptr && window != nullptr) {
    if (const UINT dpi = fn(window); dpi != 0) return static_cast<int>(dpi);
  }
  ScopedGetDC screen(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  return dpi > 0 ? dpi : 96;
}

}  // namespace sorvane::win32
