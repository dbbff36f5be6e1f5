/*
 * Subclasses an EDIT with comctl32's SetWindowSubclass: its procedure strips the all-keys and Tab
 * bits from the dialog code, turns an Esc key press into an IDCANCEL command to the top-level
 * window, and removes itself on WM_NCDESTROY.
 */
#include "win32/pane_keys.h"

#include <commctrl.h>

namespace sorvane::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 0x504B;  // "PK"

LRESULT CALLBACK PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR) {
  switch (message) {
    case WM_GETDLGCODE:
      // Tab and Esc to the dialog manager; arrows and characters stay.
      return ::DefSubclassProc(hwnd, message, wParam, lParam) & ~DLGC_WANTALLKEYS &
             ~DLGC_WANTTAB;
    case WM_KEYDOWN:
      if (wParam != VK_ESCAPE) break;
      ::SendMessageW(::GetAncestor(hwnd, GA_ROOT), WM_COMMAND, IDCANCEL, 0);
      return 0;
    case WM_CHAR:
      if (wParam == 27) return 0;  // no beep
      break;
    // WM_NCDESTROY is the last message a window gets, so the subclass never outlives its window.
    case WM_NCDESTROY: ::RemoveWindowSubclass(hwnd, PaneProc, kSubclassId); break;
    default: break;
  }
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

void ReadOnlyPaneKeys(HWND pane) {
  if (pane != nullptr) ::SetWindowSubclass(pane, PaneProc, kSubclassId, 0);
}

}  // namespace sorvane::win32
