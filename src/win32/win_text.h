// Cell texts for the Win32 API: a cell's bytes go through the grid's
// decoding rule (UTF-8 when valid, else Windows-1252), so both windows show
// the same characters. The program's own texts are UTF-8 and widen with
// platform::internal::Utf8ToWide.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_win32.h"

namespace sorvane::win32 {

using platform::internal::Utf8ToWide;

// The form's UTF-8 "\n" lines as an EDIT control shows them: CR LF.
std::wstring EditText(const std::string& text);

// A cell's bytes as the grid shows them.
std::wstring CellText(std::string_view bytes);

}  // namespace sorvane::win32
