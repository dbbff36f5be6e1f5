// The dots per inch a window is shown at: its monitor's on Windows 10 1607
// and later (the programs are per-monitor aware by their manifest), the
// system's before.
#pragma once

#include <windows.h>

namespace sorvane::win32 {

// The DPI of `window` (GetDpiForWindow where user32 has it), else the
// system DPI; 96 when neither answers.
int WindowDpi(HWND window);

}  // namespace sorvane::win32
