// The window's pictures drawn with GDI from the form's icon shapes, the
// same the Qt window draws: the arrows of the navigation buttons, the faces
// of the command buttons and the window's own icon (also the flag of a grid
// row).
#pragma once

#include <windows.h>

#include "form/icon_shapes.h"
#include "win32/scoped_win.h"

namespace sorvane::win32 {

using form::Icon;
// The picture a picture button of the inventory shows.
using form::IconOf;

// Draws `icon` scaled into the square `box` of `dc`, leaving the rest of
// the box as it was. Restores the DC's state.
void DrawIcon(HDC dc, const RECT& box, Icon icon);

// `icon` as an icon of `size` x `size` pixels with transparent corners;
// null on failure.
OwnedIcon MakeIcon(Icon icon, int size);

}  // namespace sorvane::win32
