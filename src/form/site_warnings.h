// The site settings' warnings as the window gives them: the form of the
// files, every layer's keys, and a SORVANE_SCAN_READERS that is not valid.
#pragma once

#include <string>
#include <vector>

#include "form/form_view.h"

namespace sorvane::form {

// The warnings, one line each, in file and line order; the variable last.
std::vector<std::string> SiteSettingsWarnings();

// Shows the warnings in one message, when there are any.
void ShowSiteSettingsWarnings(FormView& view);

}  // namespace sorvane::form
