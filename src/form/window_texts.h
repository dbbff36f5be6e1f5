// Texts the window shows that are not a control's caption (those live in
// the control inventory). Both front ends take them from here.
#pragma once

#include <string_view>

namespace sorvane::form {

// The title of a second start while it hands its command line to the
// running window and closes: any window manager, task list or test that
// sees it knows the start was turned away.
inline constexpr std::string_view kUnwantedInstanceTitle = "Totally Unwanted Instance";

}  // namespace sorvane::form
