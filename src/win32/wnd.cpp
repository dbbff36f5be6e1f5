/*
 * Holds the one window procedure shared by the front end's window classes. Create passes the
 * object as the creation parameter, and Proc stores it in GWLP_USERDATA at WM_NCCREATE. Proc then
 * hands each later message to Dispatch, which unpacks wParam and lParam into the typed virtual
 * handlers and falls back to DefWindowProcW when a handler declines. The binding is cleared at
 * WM_NCDESTROY or by DestroyUnbound. Messages with no bound object, such as those a top-level
 * window gets before WM_NCCREATE, take the default procedure.
 */
#include "win32/wnd.h"

#include <utility>

namespace sorvane::win32 {

// By the time this runs the subclass part is gone, so the window is unbound before it is destroyed
// and its last messages reach DefWindowProcW, not the object.
Wnd::~Wnd() { DestroyUnbound(); }

// Clearing the user data first makes Proc find no object, so WM_DESTROY and WM_NCDESTROY call no
// handler; std::exchange nulls hwnd_ before DestroyWindow runs.
void Wnd::DestroyUnbound() {
  if (hwnd_ == nullptr) return;
  ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  ::DestroyWindow(std::exchange(hwnd_, nullptr));
}

bool Wnd::RegisterClass(HINSTANCE instance, const wchar_t* name, UINT style,
                        HBRUSH background, HICON icon, HICON smallIcon) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // A class already registered under this name for the instance counts as success and keeps its
  // first settings; this call's style, brush and icons are then ignored.
  if (::GetClassInfoExW(instance, name, &wc)) return true;
  // Reset so nothing GetClassInfoExW wrote carries into the registration.
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  // No extra window bytes are needed: the object pointer lives in GWLP_USERDATA.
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
  // Passing this as lpParam is what lets Proc bind the object at WM_NCCREATE; the RECT becomes a
  // position and a size, e.g. {10, 20, 110, 70} gives 100 by 50 at (10, 20).
  return ::CreateWindowExW(exStyle, className, title, style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, parent,
                           menuOrId, instance, this);
}

HWND Wnd::Create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                 HWND parent, HINSTANCE instance) {
  // CW_USEDEFAULT in both pairs lets the system choose the place and size.
  return ::CreateWindowExW(exStyle, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, instance, this);
}

LRESULT Wnd::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

namespace {

POINT PointOf(LPARAM lParam) {
  // Casting through short keeps negative coordinates, e.g. a LOWORD of 0xFFF6 gives x = -10, as
  // happens left of the client area under mouse capture.
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// The messages a child control sends its parent; a relaying frame forwards exactly these.
bool IsChildNotification(UINT message) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      return true;
    default:
      return false;
  }
}

}  // namespace

LRESULT Wnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  // The parent's answer becomes this window's answer, so its brushes and owner-draw results stand
  // as if the parent had received the message itself.
  if (relayToParent_ && IsChildNotification(message))
    return ::SendMessageW(::GetParent(hwnd_), message, wParam, lParam);
  bool handled = false;
  switch (message) {
    case WM_PAINT: handled = OnPaint(); break;
    case WM_ERASEBKGND:
      // A nonzero result tells the system the background is done; otherwise DefWindowProcW erases
      // it with the class brush.
      if (OnEraseBackground(reinterpret_cast<HDC>(wParam))) return 1;
      break;
    case WM_SIZE:
      handled = OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_COMMAND:
      // LOWORD is the id, HIWORD the notification code (0 for a menu, 1 for an accelerator),
      // lParam the control or null.
      handled = OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      break;
    case WM_NOTIFY: handled = OnNotify(*reinterpret_cast<NMHDR*>(lParam)); break;
    case WM_DRAWITEM:
      if (OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      // A non-null brush is the message's result; null leaves the colours to DefWindowProcW.
      if (HBRUSH brush =
              OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
        return reinterpret_cast<LRESULT>(brush);
      break;
    // Double-click messages come only to classes registered with CS_DBLCLKS; without that style a
    // second press arrives as a plain button-down.
    case WM_LBUTTONDOWN: handled = OnMouseDown(MouseButton::kLeft, PointOf(lParam), wParam, false); break;
    case WM_RBUTTONDOWN: handled = OnMouseDown(MouseButton::kRight, PointOf(lParam), wParam, false); break;
    case WM_MBUTTONDOWN: handled = OnMouseDown(MouseButton::kMiddle, PointOf(lParam), wParam, false); break;
    case WM_LBUTTONDBLCLK: handled = OnMouseDown(MouseButton::kLeft, PointOf(lParam), wParam, true); break;
    case WM_RBUTTONDBLCLK: handled = OnMouseDown(MouseButton::kRight, PointOf(lParam), wParam, true); break;
    case WM_MBUTTONDBLCLK: handled = OnMouseDown(MouseButton::kMiddle, PointOf(lParam), wParam, true); break;
    case WM_LBUTTONUP: handled = OnMouseUp(MouseButton::kLeft, PointOf(lParam), wParam); break;
    case WM_RBUTTONUP: handled = OnMouseUp(MouseButton::kRight, PointOf(lParam), wParam); break;
    case WM_MBUTTONUP: handled = OnMouseUp(MouseButton::kMiddle, PointOf(lParam), wParam); break;
    case WM_MOUSEMOVE: handled = OnMouseMove(PointOf(lParam), wParam); break;
    case WM_MOUSEWHEEL:
      // The delta is signed: one notch toward the user is -120.
      handled = OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), GET_KEYSTATE_WPARAM(wParam));
      break;
    case WM_KEYDOWN: handled = OnKeyDown(static_cast<int>(wParam)); break;
    case WM_KEYUP: handled = OnKeyUp(static_cast<int>(wParam)); break;
    case WM_SYSKEYDOWN: handled = OnSysKeyDown(static_cast<int>(wParam)); break;
    case WM_GETDLGCODE:
      // Only a present value replaces the default codes; an empty optional falls through to
      // DefWindowProcW, unlike a returned zero.
      if (const std::optional<LRESULT> code = OnGetDlgCode()) return *code;
      break;
    case WM_SETFOCUS: handled = OnFocus(true); break;
    case WM_KILLFOCUS: handled = OnFocus(false); break;
    case WM_VSCROLL: handled = OnScroll(SB_VERT, LOWORD(wParam)); break;
    case WM_HSCROLL: handled = OnScroll(SB_HORZ, LOWORD(wParam)); break;
    case WM_TIMER: handled = OnTimer(static_cast<UINT_PTR>(wParam)); break;
    case WM_SETCURSOR:
      if (OnSetCursor()) return TRUE;
      break;
    case WM_SETFONT:
      handled = OnSetFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
      break;
    case WM_GETFONT:
      if (HFONT font = OnGetFont()) return reinterpret_cast<LRESULT>(font);
      break;
    case WM_DPICHANGED:
      // HIWORD of wParam is the Y DPI, which Windows keeps equal to the X DPI.
      handled = OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      break;
    case WM_GETOBJECT:
      // The id is a DWORD: OBJID_CLIENT arrives as 0xFFFFFFFC, not sign-extended.
      if (const std::optional<LRESULT> object =
              OnGetObject(wParam, static_cast<LONG>(static_cast<DWORD>(lParam))))
        return *object;
      break;
    case WM_CLOSE: handled = OnClose(); break;
    case WM_DESTROY: handled = OnDestroy(); break;
    default: break;
  }
  // A handled bool handler answers 0; handlers needing another result returned it above.
  return handled ? 0 : Default(message, wParam, lParam);
}

LRESULT CALLBACK Wnd::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE is the first message that carries the creation parameter; binding here lets
  // WM_NCCREATE itself and every later message reach Dispatch.
  if (message == WM_NCCREATE) {
    auto* created =
        static_cast<Wnd*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Set before CreateWindowExW returns, so Handle() works in handlers called during creation.
    created->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<Wnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Before binding or after unbinding there is no object; the message gets the default procedure.
  if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  if (message != WM_NCDESTROY) return self->Dispatch(message, wParam, lParam);
  // The last message: the object no longer has a window.
  const LRESULT result = self->Dispatch(message, wParam, lParam);
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  // Clearing both sides after the last dispatch makes Handle() null once the window is gone, so
  // the destructor's DestroyUnbound does nothing.
  self->hwnd_ = nullptr;
  return result;
}

}  // namespace sorvane::win32
