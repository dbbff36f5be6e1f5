// Whether a saved window place may be put back on the screens there are
// now: a monitor since removed or a smaller desktop would otherwise open
// the window where nobody can reach it. The front ends only say where
// their screens are (FormView::Screens).
#pragma once

#include <vector>

#include "form/form_view.h"

namespace sorvane::form {

// How much of a place, across and down, must show on one screen: enough
// to grab the title bar and move the window back.
inline constexpr int kVisiblePlacePixels = 50;

// True when at least kVisiblePlacePixels by kVisiblePlacePixels of `place`
// shows on one of `screens`. Parts on two screens side by side do not add
// up. Any values: no sum overflows.
bool OnAScreen(const WindowPlace& place, const std::vector<ScreenRect>& screens);

}  // namespace sorvane::form
