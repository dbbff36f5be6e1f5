// The Wnd base: each message reaches the typed handler that names it with
// its arguments unpacked, what a handler declines goes to DefWindowProc,
// and a frame's children's notifications reach the window above it. Then
// the scoped owners: every handle freed once, none freed early.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "win32/icons.h"
#include "win32/scoped_win.h"
#include "win32/wnd.h"

namespace {

using sorvane::win32::MouseButton;
using sorvane::win32::Wnd;

constexpr wchar_t kTestClass[] = L"SorvaneTestWnd";

// A window that records what its handlers saw; `handle` says whether they
// handle it or leave it to DefWindowProc.
class Probe : public Wnd {
 public:
  explicit Probe(HWND parent = nullptr, bool relay = false) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    RegisterClass(instance, kTestClass, CS_DBLCLKS);
    if (relay) RelayChildNotifications();
    const DWORD style = parent != nullptr ? WS_CHILD : WS_OVERLAPPEDWINDOW;
    Create(0, kTestClass, L"probe", style, RECT{0, 0, 200, 100}, parent,
           parent != nullptr ? reinterpret_cast<HMENU>(INT_PTR{7}) : nullptr, instance);
  }

  bool handle = true;
  HBRUSH brush = nullptr;
  std::vector<std::string> seen;

 protected:
  bool OnMouseDown(MouseButton b, POINT at, WPARAM keys, bool dbl) override {
    return Record("down " + Name(b) + At(at) + " keys " + std::to_string(keys) +
                  (dbl ? " double" : ""));
  }
  bool OnMouseUp(MouseButton b, POINT at, WPARAM) override { return Record("up " + Name(b) + At(at)); }
  bool OnMouseMove(POINT at, WPARAM) override { return Record("move" + At(at)); }
  bool OnMouseWheel(int delta, WPARAM) override { return Record("wheel " + std::to_string(delta)); }
  bool OnKeyDown(int vk) override { return Record("keydown " + std::to_string(vk)); }
  bool OnCommand(int id, int code, HWND control) override {
    return Record("command " + std::to_string(id) + " " + std::to_string(code) +
                  (control != nullptr ? " control" : ""));
  }
  bool OnScroll(int bar, int request) override {
    return Record(std::string(bar == SB_VERT ? "vscroll " : "hscroll ") + std::to_string(request));
  }
  bool OnSize(UINT, int w, int h) override {
    return Record("size " + std::to_string(w) + "x" + std::to_string(h));
  }
  HBRUSH OnControlColour(HDC, HWND) override {
    seen.push_back("colour");
    return brush;
  }
  bool OnClose() override { return Record("close"); }
  bool OnDestroy() override { return Record("destroy"); }

 private:
  static std::string Name(MouseButton b) {
    return b == MouseButton::kLeft ? "left" : b == MouseButton::kRight ? "right" : "middle";
  }
  static std::string At(POINT p) { return " " + std::to_string(p.x) + "," + std::to_string(p.y); }
  bool Record(std::string what) {
    seen.push_back(std::move(what));
    return handle;
  }
};

LPARAM Xy(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Each mouse message names its button and whether it is the second press of
// a double-click; coordinates keep their sign (a captured drag left of or
// above the window reports negative ones).
TEST(Wnd, MouseMessagesReachTheirHandlersWithSignedPoints) {
  Probe probe;
  struct Case {
    UINT message;
    WPARAM keys;
    LPARAM at;
    std::string seen;
  };
  const Case cases[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, Xy(5, 6), "down left 5,6 keys 1"},
      {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, Xy(7, 8), "down right 7,8 keys 6"},
      {WM_MBUTTONDOWN, MK_MBUTTON, Xy(0, 0), "down middle 0,0 keys 16"},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, Xy(1, 2), "down left 1,2 keys 1 double"},
      {WM_RBUTTONDBLCLK, MK_RBUTTON, Xy(1, 2), "down right 1,2 keys 2 double"},
      {WM_MBUTTONDBLCLK, MK_MBUTTON, Xy(1, 2), "down middle 1,2 keys 16 double"},
      {WM_LBUTTONUP, 0, Xy(-3, 4), "up left -3,4"},
      {WM_RBUTTONUP, 0, Xy(3, -4), "up right 3,-4"},
      {WM_MBUTTONUP, 0, Xy(9, 9), "up middle 9,9"},
      {WM_MOUSEMOVE, MK_LBUTTON, Xy(-20, -30000), "move -20,-30000"},
  };
  for (const Case& c : cases) {
    probe.seen.clear();
    EXPECT_EQ(::SendMessageW(probe.Handle(), c.message, c.keys, c.at), 0);
    EXPECT_EQ(probe.seen, std::vector<std::string>{c.seen}) << c.seen;
  }
}

TEST(Wnd, OtherMessagesUnpackTheirArguments) {
  Probe probe;
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string seen;
  };
  const Case cases[] = {
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 0, "wheel -240"},
      {WM_KEYDOWN, VK_NEXT, 0, "keydown 34"},
      {WM_COMMAND, MAKEWPARAM(2005, 0), 0, "command 2005 0"},
      {WM_COMMAND, MAKEWPARAM(2005, 1), 0, "command 2005 1"},
      {WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0, "vscroll 3"},
      {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0, "hscroll 5"},
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480), "size 640x480"},
  };
  for (const Case& c : cases) {
    probe.seen.clear();
    ::SendMessageW(probe.Handle(), c.message, c.wParam, c.lParam);
    EXPECT_EQ(probe.seen, std::vector<std::string>{c.seen}) << c.seen;
  }
}

// A declined WM_CLOSE reaches DefWindowProc, which destroys the window (and
// the object hears of it); a handled one keeps it.
TEST(Wnd, WhatAHandlerDeclinesGoesToDefWindowProc) {
  Probe kept;
  ::SendMessageW(kept.Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(kept.Handle()));

  Probe closed;
  closed.handle = false;
  HWND hwnd = closed.Handle();
  ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(closed.Handle(), nullptr);
  EXPECT_EQ(closed.seen, (std::vector<std::string>{"close", "destroy"}));

  // A message without a handler: DefWindowProc keeps the window's text.
  Probe titled;
  ::SendMessageW(titled.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"renamed"));
  wchar_t text[16] = {};
  ::GetWindowTextW(titled.Handle(), text, 16);
  EXPECT_EQ(std::wstring(text), L"renamed");
}

// The handler's brush colours the control; without one the control gets
// DefWindowProc's, never a null brush.
TEST(Wnd, ControlColourIsTheHandlersBrushElseTheDefault) {
  Probe probe;
  HWND label = ::CreateWindowExW(0, L"STATIC", L"x", WS_CHILD, 0, 0, 10, 10, probe.Handle(),
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
  HDC dc = ::GetDC(label);
  const sorvane::win32::OwnedBrush red(::CreateSolidBrush(RGB(255, 0, 0)));
  probe.brush = red;
  EXPECT_EQ(::SendMessageW(probe.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(label)),
            reinterpret_cast<LRESULT>(red.Get()));
  probe.brush = nullptr;
  EXPECT_NE(::SendMessageW(probe.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(label)),
            0);
  ::ReleaseDC(label, dc);
}

// A button in a relaying frame: its click (and its colour requests as it
// repaints) reach the frame's parent as the button's own; the frame's
// handlers never see them.
TEST(Wnd, ARelayingFramePassesItsChildrensNotificationsUp) {
  Probe top;
  Probe frame(top.Handle(), /*relay=*/true);
  ::ShowWindow(top.Handle(), SW_SHOWNOACTIVATE);
  ::ShowWindow(frame.Handle(), SW_SHOWNOACTIVATE);
  HWND button = ::CreateWindowExW(0, L"BUTTON", L"b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0,
                                  0, 20, 20, frame.Handle(), reinterpret_cast<HMENU>(INT_PTR{42}),
                                  ::GetModuleHandleW(nullptr), nullptr);
  top.seen.clear();
  frame.seen.clear();
  ::SendMessageW(button, BM_CLICK, 0, 0);
  std::vector<std::string> commands;
  for (const std::string& s : top.seen) {
    if (s.rfind("command", 0) == 0) commands.push_back(s);
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"command 42 0 control"}));
  EXPECT_EQ(frame.seen, std::vector<std::string>{});
}

// A window destroyed from outside leaves the object without one, and the
// object's end does not touch the handle again.
TEST(Wnd, AWindowDestroyedFromOutsideUnbindsItsObject) {
  auto probe = std::make_unique<Probe>();
  HWND hwnd = probe->Handle();
  ASSERT_NE(hwnd, nullptr);
  ::DestroyWindow(hwnd);
  EXPECT_EQ(probe->Handle(), nullptr);
  probe->seen.clear();
  probe.reset();  // no second DestroyWindow, no message to a gone object
  EXPECT_FALSE(::IsWindow(hwnd));
}

// ---- Scoped owners -------------------------------------------------------

bool Alive(HGDIOBJ object) { return ::GetObjectType(object) != 0; }

TEST(Owned, FreesItsHandleOnceAtTheEndOfEveryPath) {
  HBRUSH first = ::CreateSolidBrush(RGB(1, 2, 3));
  HBRUSH second = ::CreateSolidBrush(RGB(4, 5, 6));
  {
    sorvane::win32::OwnedBrush a(first);
    sorvane::win32::OwnedBrush b(std::move(a));
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_TRUE(Alive(first));
    b.Reset(b.Get());  // the same handle again: kept, not freed
    EXPECT_TRUE(Alive(first));
    sorvane::win32::OwnedBrush c(second);
    c = std::move(b);  // c's brush goes, b's moves in
    EXPECT_FALSE(Alive(second));
    EXPECT_TRUE(Alive(first));
  }
  EXPECT_FALSE(Alive(first));

  HBRUSH kept = ::CreateSolidBrush(RGB(7, 8, 9));
  {
    sorvane::win32::OwnedBrush d(kept);
    EXPECT_EQ(d.Release(), kept);
  }
  EXPECT_TRUE(Alive(kept));
  ::DeleteObject(kept);
}

// A named mutex held by its owner: the name exists while it lives and is
// gone with it (nobody else holds it).
TEST(Owned, ClosesAKernelHandle) {
  const std::wstring name = L"Local\\Sorvane.test.owned." + std::to_wstring(::GetCurrentProcessId());
  {
    sorvane::win32::OwnedHandle mutex(::CreateMutexW(nullptr, FALSE, name.c_str()));
    ASSERT_NE(mutex.Get(), nullptr);
    sorvane::win32::OwnedHandle again(::OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()));
    EXPECT_NE(again.Get(), nullptr);
  }
  EXPECT_EQ(::OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
}

TEST(Owned, DestroysWindowsAndIcons) {
  HWND popup = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
  { sorvane::win32::OwnedWindow owned(popup); }
  EXPECT_FALSE(::IsWindow(popup));

  HICON made = nullptr;
  ICONINFO info{};
  {
    const sorvane::win32::OwnedIcon icon = sorvane::win32::MakeIcon(sorvane::win32::Icon::kEnvelope, 16);
    made = icon.Get();
    ASSERT_TRUE(::GetIconInfo(made, &info));
    ::DeleteObject(info.hbmMask);
    ::DeleteObject(info.hbmColor);
  }
  EXPECT_FALSE(::GetIconInfo(made, &info));
}

}  // namespace
