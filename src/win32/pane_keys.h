// The keys of a read-only text pane (the preview, the story): a multi-line
// EDIT asks the dialog manager for every key, so Tab would never leave it
// and Esc would close the window. Made one, the pane takes the arrows and
// page keys (it scrolls), Tab goes on to the next control, and Esc asks the
// window for IDCANCEL, which puts the focus back in the grid.
#pragma once

#include <windows.h>

namespace sorvane::win32 {

// Subclasses the EDIT `pane` for the life of its window.
void ReadOnlyPaneKeys(HWND pane);

}  // namespace sorvane::win32
