// Builds: the grid control may use the platform layer below it.
#include "grid/cell_text.h"
#include "platform/byte_text.h"

int ProbeGridSeesPlatform() {
  return static_cast<int>(sorvane::grid::DecodeCellText("\xe9").size() +
                          sorvane::platform::IsValidUtf8("a"));
}
