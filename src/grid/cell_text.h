// The text of a cell's bytes, as the grid paints it: valid UTF-8 as UTF-8,
// else Windows-1252 (platform/byte_text.h), in UTF-16 so that every front
// end can take it as it is (QString::fromUtf16, wchar_t on Windows).
// Pure functions, usable from any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/byte_text.h"

namespace sorvane::grid {

using platform::IsValidUtf8;

inline std::u16string DecodeCellText(std::string_view bytes) {
  return platform::DecodeByteText(bytes);
}

// Into `out` (replaced), reusing its memory; for painting loops.
inline void DecodeCellText(std::string_view bytes, std::u16string& out) {
  platform::DecodeByteText(bytes, out);
}

}  // namespace sorvane::grid
