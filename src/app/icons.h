// The window's pictures, drawn in code so that no image files ship: the
// arrows of the navigation buttons, the faces of the command buttons and the
// window's own icon (also the flag mark of a grid row). The shapes come from
// form/icon_shapes.h, which the Win32 window draws too; this file only
// paints them with Qt, antialiased, on a transparent square.
#pragma once

#include <QIcon>
#include <QPixmap>

#include "form/icon_shapes.h"

namespace sorvane::app::icons {

enum class Direction { kUp, kDown, kLeft, kRight };

// `icon` as a `size` x `size` picture; transparent for kNone.
QPixmap Draw(sorvane::form::Icon icon, int size);

// A blue arrow with a purple outline pointing in `direction`.
QPixmap Arrow(Direction direction, int size);
// Concentric coloured squares (the "Magic" viewing buttons).
QPixmap ConcentricSquares(int size);
// A red warning triangle with a white "!" (Delete).
QPixmap WarningTriangle(int size);
// Yellow faces, smiling (Flag) and frowning (UnFlag).
QPixmap SmilingFace(int size);
QPixmap FrowningFace(int size);
// The window's icon: a sealed envelope.
QPixmap Envelope(int size);

// An icon holding the 16 x 16 and 32 x 32 pictures of `draw`.
QIcon BothSizes(QPixmap (*draw)(int size));
QIcon ArrowIcon(Direction direction);
// The window's icon at 16 x 16 and 32 x 32.
QIcon WindowIcon();

}  // namespace sorvane::app::icons
