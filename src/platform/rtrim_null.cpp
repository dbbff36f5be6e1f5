/*
 * Truncates at the first NUL, else drops trailing spaces only.
 */
#include "platform/rtrim_null.h"

namespace sorvane {

std::string RTrimNull(std::string_view s) {
  const std::size_t nul = s.find('\0');
  // With a NUL no blanks are trimmed: "ab \0x" gives "ab ".
  if (nul != std::string_view::npos) return std::string(s.substr(0, nul));
  const std::size_t last = s.find_last_not_of(' ');
  if (last == std::string_view::npos) return std::string();
  return std::string(s.substr(0, last + 1));
}

}  // namespace sorvane
