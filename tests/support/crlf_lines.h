// Lines joined with CR LF, each ended by it, as the server writes them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace support {

inline std::string Crlf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace support
