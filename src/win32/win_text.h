// Text for the Win32 API: the program's captions and messages are UTF-8 in
// the source; cell texts go through the grid's decoding rule (UTF-8 when
// valid, else Windows-1252), so both windows show the same characters.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::win32 {

// UTF-8 (the inventory's captions) as UTF-16 for the wide API; invalid
// bytes become U+FFFD.
std::wstring Widen(std::string_view utf8);

// A cell's bytes as the grid shows them.
std::wstring CellText(std::string_view bytes);

}  // namespace sorvane::win32
