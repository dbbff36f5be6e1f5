// The UTF-8 text of `bytes` read in the charset named `charset`, or
// "<unknown charset>" when no charset has that name: one call for the
// charset tests of either system. Header only: the support library itself
// does not link the mail text.
#pragma once

#include <string>
#include <string_view>

#include "mailtext/charsets.h"

namespace support {

inline std::string CharsetText(const char* charset, std::string_view bytes) {
  const sorvane::mailtext::Charset* found = sorvane::mailtext::FindCharset(charset);
  if (found == nullptr) return "<unknown charset>";
  std::string out;
  sorvane::mailtext::AppendCharsetUtf8(*found, bytes, out);
  return out;
}

}  // namespace support
