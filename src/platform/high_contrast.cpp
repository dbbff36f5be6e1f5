/*
 * Looks for "highcontrast" at every position of the name, letter case ignored, so
 * "HighContrastInverse" matches too.
 */
#include "platform/high_contrast.h"

#include "platform/ascii.h"

namespace sorvane::platform {

bool IsHighContrastThemeName(std::string_view name) {
  constexpr std::string_view kWord = "highcontrast";
  for (std::size_t at = 0; at + kWord.size() <= name.size(); ++at)
    if (EqualsIgnoringCase(name.substr(at, kWord.size()), kWord)) return true;
  return false;
}

}  // namespace sorvane::platform
