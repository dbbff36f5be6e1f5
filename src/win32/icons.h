// The window's pictures drawn with GDI, after the same 32 x 32 designs as
// the Qt window's: the arrows of the navigation buttons, the faces of the
// command buttons and the window's own icon (also the flag of a grid row).
#pragma once

#include <windows.h>

#include "form/control_inventory.h"
#include "win32/scoped_win.h"

namespace sorvane::win32 {

enum class Icon {
  kNone,
  kArrowUp,
  kArrowDown,
  kArrowLeft,
  kArrowRight,
  kConcentricSquares,
  kWarningTriangle,
  kSmilingFace,
  kFrowningFace,
  kEnvelope,
};

// The picture a picture button of the inventory shows.
Icon IconOf(form::Face face);

// Draws `icon` scaled into the square `box` of `dc`, leaving the rest of
// the box as it was. Restores the DC's state.
void DrawIcon(HDC dc, const RECT& box, Icon icon);

// `icon` as an icon of `size` x `size` pixels with transparent corners;
// null on failure.
OwnedIcon MakeIcon(Icon icon, int size);

}  // namespace sorvane::win32
