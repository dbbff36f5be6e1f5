// The base of every window class of the Win32 front end: one window
// procedure that finds the C++ object of a window (bound at WM_NCCREATE)
// and hands it each message. A subclass registers its class with
// RegisterClass, creates its window with Create and overrides OnMessage;
// what it does not handle goes to DefWindowProc. One thread: the window's.
#pragma once

#include <windows.h>

namespace sorvane::win32 {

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
  // window).
  HWND Create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
              const RECT& place, HWND parent, HMENU menuOrId, HINSTANCE instance);
  // The same at the place and size the system chooses.
  HWND Create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
              HWND parent, HINSTANCE instance);

  // A message of this window. The default passes it to DefWindowProc.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
};

}  // namespace sorvane::win32
