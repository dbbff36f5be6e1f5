// The window's own accessible interfaces: the hand-drawn grid and the
// shape pane, which Qt's stock interfaces see as unnamed panes.
#pragma once

namespace sorvane::app {

// Installs the factories of the grid's and the shape pane's interfaces;
// later calls do nothing. GUI thread, after QApplication exists.
void InstallAccessibility();

}  // namespace sorvane::app
