// Whether the system asks programs for high contrast:
//   Windows  SystemParametersInfo(SPI_GETHIGHCONTRAST) has HCF_HIGHCONTRASTON
//   Linux    the GTK_THEME variable names a high-contrast theme: its name
//            holds "HighContrast", letter case ignored (GNOME's
//            "HighContrast" and "HighContrastInverse")
// Any thread; never throws.
#pragma once

#include <string_view>

namespace sorvane::platform {

bool SystemAsksHighContrast();

// True when a GTK theme of this name is a high-contrast one (the Linux rule
// above); here so that it can be tested on any system.
bool IsHighContrastThemeName(std::string_view name);

}  // namespace sorvane::platform
