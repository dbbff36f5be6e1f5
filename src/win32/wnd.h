// The base of every window class of the Win32 front end: one window
// procedure that finds the C++ object of a window (bound at WM_NCCREATE),
// unpacks each message once and calls the typed handler below that names
// it. A subclass registers its class with RegisterClass, creates its window
// with Create and overrides only the handlers it needs. A handler answers
// false (or null, or nothing) to leave its message to DefWindowProc, which
// is also where every message without a handler goes. One thread: the
// window's.
#pragma once

#include <windows.h>

#include <optional>

namespace sorvane::win32 {

enum class MouseButton { kLeft, kRight, kMiddle };

class Wnd {
 public:
  Wnd() = default;
  // Destroys the window if it still exists; no message reaches the object
  // after that.
  virtual ~Wnd();
  Wnd(const Wnd&) = delete;
  Wnd& operator=(const Wnd&) = delete;

  // The window; null before Create and once it has been destroyed.
  HWND Handle() const { return hwnd_; }

 protected:
  // Registers the class `name` with this base's window procedure, once per
  // process, with the class icons `icon` and `smallIcon` (null: none);
  // true when it is registered.
  static bool RegisterClass(HINSTANCE instance, const wchar_t* name, UINT style = 0,
                            HBRUSH background = nullptr, HICON icon = nullptr,
                            HICON smallIcon = nullptr);

  // Creates the window, bound to this object from its first message on.
  // `place` in the parent's client pixels (screen pixels for a top-level
  // window). Null on failure.
  HWND Create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
              const RECT& place, HWND parent, HMENU menuOrId, HINSTANCE instance);
  // The same at the place and size the system chooses.
  HWND Create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
              HWND parent, HINSTANCE instance);

  // Destroys the window now without telling this object: its messages stop
  // first. For a subclass whose windows must go before its members (the
  // fonts and brushes they show). Nothing when there is no window.
  void DestroyUnbound();

  // A window that only holds controls for its parent (a frame): from then
  // on the notifications its children send it (WM_COMMAND, WM_DRAWITEM,
  // WM_CTLCOLOR*, WM_NOTIFY) go to the parent unchanged, and its own
  // handlers of them are never called.
  void RelayChildNotifications() { relayToParent_ = true; }

  // ---- Typed handlers: true when handled, false for DefWindowProc --------
  // WM_PAINT: the handler paints (ScopedPaint).
  virtual bool OnPaint() { return false; }
  // WM_ERASEBKGND: true when the background is erased (or needs none).
  virtual bool OnEraseBackground(HDC) { return false; }
  // WM_SIZE: the new client size in pixels; `type` is SIZE_RESTORED, ...
  virtual bool OnSize(UINT /*type*/, int /*width*/, int /*height*/) { return false; }
  // WM_COMMAND: a menu item or accelerator (`control` null, `code` 0 for a
  // menu, 1 for an accelerator) or a control's notification `code`.
  virtual bool OnCommand(int /*id*/, int /*code*/, HWND /*control*/) { return false; }
  // WM_NOTIFY from a child control.
  virtual bool OnNotify(NMHDR& /*header*/) { return false; }
  // WM_DRAWITEM of an owner-drawn control.
  virtual bool OnDrawItem(const DRAWITEMSTRUCT&) { return false; }
  // WM_CTLCOLOR{STATIC,EDIT,BTN}: the brush `control` fills with (colours
  // set on `dc`); null for the default.
  virtual HBRUSH OnControlColour(HDC /*dc*/, HWND /*control*/) { return nullptr; }
  // Mouse presses, double-click second presses (`doubleClick`), releases
  // and moves at `at`, client pixels; `keys` is the MK_* state.
  virtual bool OnMouseDown(MouseButton, POINT /*at*/, WPARAM /*keys*/, bool /*doubleClick*/) {
    return false;
  }
  virtual bool OnMouseUp(MouseButton, POINT /*at*/, WPARAM /*keys*/) { return false; }
  virtual bool OnMouseMove(POINT /*at*/, WPARAM /*keys*/) { return false; }
  // WM_MOUSEWHEEL: `delta` in WHEEL_DELTA units (120 a notch, up > 0).
  virtual bool OnMouseWheel(int /*delta*/, WPARAM /*keys*/) { return false; }
  // WM_KEYDOWN / WM_KEYUP of virtual key `vk`.
  virtual bool OnKeyDown(int /*vk*/) { return false; }
  virtual bool OnKeyUp(int /*vk*/) { return false; }
  // WM_SYSKEYDOWN (F10, keys with Alt); unhandled, the menu bar takes it.
  virtual bool OnSysKeyDown(int /*vk*/) { return false; }
  // WM_GETDLGCODE: the DLGC_* codes; none for DefWindowProc's.
  virtual std::optional<LRESULT> OnGetDlgCode() { return std::nullopt; }
  // WM_SETFOCUS / WM_KILLFOCUS.
  virtual bool OnFocus(bool /*gained*/) { return false; }
  // WM_VSCROLL (`bar` SB_VERT) and WM_HSCROLL (SB_HORZ) of the window's own
  // scroll bars: `request` is SB_LINEUP, ...
  virtual bool OnScroll(int /*bar*/, int /*request*/) { return false; }
  // WM_TIMER of timer `id`.
  virtual bool OnTimer(UINT_PTR /*id*/) { return false; }
  // WM_SETCURSOR: true when the handler set the cursor.
  virtual bool OnSetCursor() { return false; }
  // WM_SETFONT and WM_GETFONT (null: DefWindowProc's answer).
  virtual bool OnSetFont(HFONT /*font*/, bool /*redraw*/) { return false; }
  virtual HFONT OnGetFont() { return nullptr; }
  // WM_DPICHANGED: the new DPI and the window rectangle Windows suggests.
  virtual bool OnDpiChanged(int /*dpi*/, const RECT& /*suggested*/) { return false; }
  // WM_GETOBJECT: the object `objectId` (OBJID_CLIENT, ...) as
  // LresultFromObject hands it out, `flags` passed on to it; none for
  // DefWindowProc's (the system's own object).
  virtual std::optional<LRESULT> OnGetObject(WPARAM /*flags*/, LONG /*objectId*/) {
    return std::nullopt;
  }
  // WM_CLOSE; DefWindowProc destroys the window.
  virtual bool OnClose() { return false; }
  // WM_DESTROY.
  virtual bool OnDestroy() { return false; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The one place a message meets its handler.
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  bool relayToParent_ = false;
};

}  // namespace sorvane::win32
