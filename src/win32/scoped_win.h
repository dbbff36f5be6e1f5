// Small owners of GDI, window-manager and kernel handles, so that every
// object selected into a DC is restored and every handle made is freed on
// each path out of a function or object. One thread: the one that made the
// handle.
#pragma once

#include <windows.h>

#include <utility>

namespace sorvane::win32 {

// An owned handle of type H, given back with `Free` at the end (and on
// Reset). Null is "none"; a moved-from owner holds none.
template <typename H, auto Free>
class Owned {
 public:
  Owned() = default;
  explicit Owned(H handle) : handle_(handle) {}
  ~Owned() { Reset(); }
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  H Get() const { return handle_; }
  operator H() const { return handle_; }
  // Frees the handle held, if any, and takes `handle`.
  void Reset(H handle = nullptr) {
    if (handle_ != nullptr && handle_ != handle) Free(handle_);
    handle_ = handle;
  }
  // Gives the handle up without freeing it.
  [[nodiscard]] H Release() { return std::exchange(handle_, nullptr); }

 private:
  H handle_ = nullptr;
};

// GDI objects (brush, pen, font, bitmap): DeleteObject. One that is still
// selected into a DC is not freed by the system, so the ScopedSelect of it
// must end first (declare the owner before the selection).
using OwnedBrush = Owned<HBRUSH, &::DeleteObject>;
using OwnedPen = Owned<HPEN, &::DeleteObject>;
using OwnedFont = Owned<HFONT, &::DeleteObject>;
using OwnedBitmap = Owned<HBITMAP, &::DeleteObject>;
// A window made for this object alone (a tooltip): DestroyWindow.
using OwnedWindow = Owned<HWND, &::DestroyWindow>;
using OwnedAccelerators = Owned<HACCEL, &::DestroyAcceleratorTable>;
// An icon this program made (CreateIconIndirect); never a shared one of
// LoadImage's LR_SHARED.
using OwnedIcon = Owned<HICON, &::DestroyIcon>;
// A kernel object (mutex, event, file) whose creator answers null on
// failure: CloseHandle.
using OwnedHandle = Owned<HANDLE, &::CloseHandle>;

// Selects `object` into `dc` and puts the previous one back at the end.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
  ~ScopedSelect() {
    if (old_ != nullptr && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
  }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The DC's whole state (clip, colours, selected objects) saved and restored.
class ScopedSaveDC {
 public:
  explicit ScopedSaveDC(HDC dc) : dc_(dc), saved_(::SaveDC(dc)) {}
  ~ScopedSaveDC() { ::RestoreDC(dc_, saved_); }
  ScopedSaveDC(const ScopedSaveDC&) = delete;
  ScopedSaveDC& operator=(const ScopedSaveDC&) = delete;

 private:
  HDC dc_;
  int saved_;
};

// A memory DC compatible with `dc`: DeleteDC at the end.
class ScopedMemoryDC {
 public:
  explicit ScopedMemoryDC(HDC dc) : dc_(::CreateCompatibleDC(dc)) {}
  ~ScopedMemoryDC() {
    if (dc_ != nullptr) ::DeleteDC(dc_);
  }
  ScopedMemoryDC(const ScopedMemoryDC&) = delete;
  ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
};

// A window's (or with null the screen's) DC: ReleaseDC at the end.
class ScopedGetDC {
 public:
  explicit ScopedGetDC(HWND hwnd) : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
  ~ScopedGetDC() {
    if (dc_ != nullptr) ::ReleaseDC(hwnd_, dc_);
  }
  ScopedGetDC(const ScopedGetDC&) = delete;
  ScopedGetDC& operator=(const ScopedGetDC&) = delete;
  operator HDC() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// BeginPaint .. EndPaint of a WM_PAINT.
class ScopedPaint {
 public:
  explicit ScopedPaint(HWND hwnd) : hwnd_(hwnd), dc_(::BeginPaint(hwnd, &ps_)) {}
  ~ScopedPaint() { ::EndPaint(hwnd_, &ps_); }
  ScopedPaint(const ScopedPaint&) = delete;
  ScopedPaint& operator=(const ScopedPaint&) = delete;
  operator HDC() const { return dc_; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

}  // namespace sorvane::win32
