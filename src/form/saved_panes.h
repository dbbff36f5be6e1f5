// The [Panes] section of the window's saved state (window_state.h): one
// key at a time read into SavedPanes, and SavedPanes written back.
#pragma once

#include <string>
#include <string_view>

#include "form/window_state.h"

namespace sorvane::form {

// Reads the [Panes] line `key`=`value` into `panes` (key letters in either
// case). A bad value leaves that pane unset; an unknown key is skipped.
void ReadPanesKey(std::string_view key, std::string_view value, SavedPanes& panes);

// The [Panes] section of `panes` ("" when nothing is set).
std::string FormatPanes(const SavedPanes& panes);

}  // namespace sorvane::form
