/*
 * Asks the system on each call; when SystemParametersInfoW fails, high contrast counts as off.
 */
#include <windows.h>

#include "platform/high_contrast.h"

namespace sorvane::platform {

bool SystemAsksHighContrast() {
  HIGHCONTRASTW hc{};
  hc.cbSize = sizeof hc;
  if (!::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0)) return false;
  return (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace sorvane::platform
