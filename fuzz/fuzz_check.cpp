/*
 * Makes byte strings readable for failure messages and ends the fuzz run: Fail prints the check's
 * name and the escaped detail, then aborts.
 */
#include "fuzz_check.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

std::string Escaped(std::string_view bytes) {
  constexpr std::size_t kMost = 300;
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < kMost; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // A backslash is escaped too, so a literal "\x41" in the input stays distinct from an escaped
    // byte.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
      continue;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
  }
  // Example: 400 input bytes give the first 300, escaped, then "...(400 bytes)".
  if (bytes.size() > kMost) out += "...(" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

void Fail(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "\nFUZZ CHECK FAILED: %.*s\n", static_cast<int>(what.size()),
               what.data());
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", Escaped(detail).c_str());
  std::abort();
}

}  // namespace fuzz
