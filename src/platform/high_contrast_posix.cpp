/*
 * Reads GTK_THEME on each call; unset gives false.
 */
#include <cstdlib>

#include "platform/high_contrast.h"

namespace sorvane::platform {

bool SystemAsksHighContrast() {
  const char* theme = std::getenv("GTK_THEME");
  return theme != nullptr && IsHighContrastThemeName(theme);
}

}  // namespace sorvane::platform
